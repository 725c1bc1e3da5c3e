// The end of the display, said before the process ends.
#include "platform/display_loss.hpp"

#include <X11/Xlib.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// Set once and never freed: the I/O error may come while the process is ending.
std::function<void(const std::string&)>* lost_handler = nullptr;
std::atomic<bool> reported{false};

[[noreturn]] void report_lost(const std::string& reason) {
  // Several connections (GDK's, the pointer reader's) break at once: the first to notice
  // ends the process, the others wait for that.
  if (reported.exchange(true)) {
    for (;;) ::pause();
  }
  if (lost_handler) (*lost_handler)(reason);
  ::_exit(1);
}

int on_x_io_error(Display* display) {
  const int reason = errno;
  const std::string name = display ? DisplayString(display) : "";
  // A server that ended leaves the socket closed (no error, or EPIPE/ECONNRESET on the next write).
  if (reason == 0 || reason == EPIPE || reason == ECONNRESET || reason == EAGAIN)
    report_lost("the X server " + name + " closed the connection");
  report_lost("the connection to the X server " + name + " failed: " + std::strerror(reason));
}

void on_closed(GdkDisplay* display, gboolean is_error, gpointer) {
  const std::string name = gdk_display_get_name(display);
  report_lost(is_error ? "the display " + name + " closed the connection" : "the display " + name + " was closed");
}

}  // namespace

void on_display_lost(std::function<void(const std::string& reason)> lost) {
  if (lost_handler) return;
  lost_handler = new std::function<void(const std::string&)>(std::move(lost));
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return;
  // Process-wide, for every Xlib connection; set after GDK's own, which it replaces.
  if (GDK_IS_X11_DISPLAY(display)) XSetIOErrorHandler(on_x_io_error);
  g_signal_connect(display, "closed", G_CALLBACK(on_closed), nullptr);
}

}  // namespace platform
