// Run-time changes of the display's monitors, as GDK reports them from RandR.
#include <gtk/gtk.h>

#include <functional>
#include <utility>

#include "shell/app.hpp"
#include "shell/guard.hpp"
#include "shell/main_thread.hpp"

namespace shell {

namespace {

using Handler = std::function<void()>;

void on_screen_changed(GdkScreen*, gpointer data) {
  guarded("A monitor-change handler", [&] { (*static_cast<Handler*>(data))(); });
}

void free_handler(gpointer data, GClosure*) { delete static_cast<Handler*>(data); }

}  // namespace

Result<void> App::on_monitors_changed(std::function<void()> handler) {
  return run_on_main([&]() -> Result<void> {
    if (!live_state()) return fail(ended_error());
    GdkScreen* screen = gdk_screen_get_default();
    if (!screen) return fail("there is no display to follow");
    // "monitors-changed" covers monitors added, removed, moved, resized, rescaled and a new
    // primary one; "size-changed" a new size of the whole screen, which may come alone. The
    // handler lives as long as the screen's connection, which is the program's run.
    auto* own = new Handler(std::move(handler));
    g_signal_connect_data(screen, "monitors-changed", G_CALLBACK(on_screen_changed), own, free_handler,
                          GConnectFlags{});
    g_signal_connect_data(screen, "size-changed", G_CALLBACK(on_screen_changed), new Handler(*own),
                          free_handler, GConnectFlags{});
    return {};
  });
}

}  // namespace shell
