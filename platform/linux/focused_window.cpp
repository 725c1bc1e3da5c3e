// The focused-window watch on Linux: the X11 one (platform/x11/focused_window.cpp), or none
// on Wayland, by the display the window is on.
#include "platform/focused_window.hpp"

#include "platform/display_session.hpp"
#include "platform/linux/window_backends.hpp"

namespace platform {

namespace {

Result<GdkDisplay*> x11_display_of(void* native_window) {
  if (!native_window || !GTK_IS_WINDOW(native_window)) return fail("not a GTK window");
  if (wayland::is_wayland_window(GTK_WINDOW(native_window))) {
    // A layer surface learns nothing of other clients' windows; wlroots' foreign-toplevel
    // protocol would tell, and is not followed yet.
    return not_supported("the Wayland compositor does not tell other programs which window is full screen");
  }
  if (pointer_seen_only_over_own_windows()) {
    // XWayland's window manager (mutter) names only X11 programs' windows as active: a native
    // Wayland window in full screen would go unseen, so the answer would be wrong, not absent.
    return not_supported("XWayland shows only X11 programs' windows, not which window is full screen");
  }
  return gtk_widget_get_display(GTK_WIDGET(native_window));
}

}  // namespace

Result<void> focused_window_watch_supported(void* native_window) {
  auto display = x11_display_of(native_window);
  if (!display) return fail(display.error());
  return x11::focused_window_watch_supported(*display);
}

Result<std::unique_ptr<FocusedWindowWatch>> watch_focused_window(void* native_window, FocusedWindowListener listener) {
  auto display = x11_display_of(native_window);
  if (!display) return fail(display.error());
  return x11::watch_focused_window(*display, std::move(listener));
}

}  // namespace platform
