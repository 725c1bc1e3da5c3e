// The X server's own screen saver (its blanking), followed by the MIT-SCREEN-SAVER extension's
// notify events on GDK's connection, on the UI thread.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "platform/screen_visibility.hpp"

namespace platform {
namespace {

struct BlankingWatch {
  int event_base = 0;
  std::function<void(bool)> blanked;
};

GdkFilterReturn on_screen_saver_event(GdkXEvent* native_event, GdkEvent*, gpointer data) {
  auto* watch = static_cast<BlankingWatch*>(data);
  auto* event = static_cast<XEvent*>(native_event);
  if (event->type != watch->event_base + ScreenSaverNotify) return GDK_FILTER_CONTINUE;
  const auto* notify = reinterpret_cast<const XScreenSaverNotifyEvent*>(event);
  // ScreenSaverCycle is a running saver changing its picture: still blanked.
  watch->blanked(notify->state != ScreenSaverOff);
  return GDK_FILTER_CONTINUE;
}

}  // namespace

Result<void> follow_server_blanking(std::function<void(bool blanked)> blanked) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return not_supported("not on an X11 display");
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  int event_base = 0;
  int error_base = 0;
  if (!XScreenSaverQueryExtension(xdisplay, &event_base, &error_base)) {
    return not_supported("the X server has no MIT-SCREEN-SAVER extension");
  }
  GdkWindow* root = gdk_get_default_root_window();
  // Lives as long as the display: GDK's filter keeps the pointer.
  auto* watch = new BlankingWatch{event_base, std::move(blanked)};
  // A filter on every event: a filter on the root window alone never received the
  // extension's notify events (GDK routes only the events it knows to a window's filters).
  gdk_window_add_filter(nullptr, on_screen_saver_event, watch);
  XScreenSaverSelectInput(xdisplay, GDK_WINDOW_XID(root), ScreenSaverNotifyMask);
  // A screen blanked before we started shows in the current state.
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  if (info != nullptr) {
    if (XScreenSaverQueryInfo(xdisplay, GDK_WINDOW_XID(root), info)) {
      if (info->state == ScreenSaverOn) watch->blanked(true);
    }
    XFree(info);
  }
  return {};
}

}  // namespace platform
