// The focused window on X11, as an EWMH window manager announces it: `_NET_ACTIVE_WINDOW` on
// the root window names it, its `_NET_WM_STATE` says whether it is full screen. Both are
// followed through property events (and the window's structure events for its place), never
// by polling.
#include "platform/linux/window_backends.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <vector>

namespace platform::x11 {

namespace {

// Interned once in the constructor, so the event filter compares plain numbers instead of looking
// names up for each event.
struct Atoms {
  Atom active_window;
  Atom wm_state;
  Atom full_screen;
};

// The atoms a property of `window` holds, or nothing when it has none (or the window is gone).
std::vector<Atom> atom_list(GdkDisplay* gdk, ::Window window, Atom property, Atom type) {
  Display* display = GDK_DISPLAY_XDISPLAY(gdk);
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The window may belong to another client and vanish at any moment. Without the trap, GDK's own
  // handler would end the program on the resulting X error.
  gdk_x11_display_error_trap_push(gdk);
  // The length counts 32-bit units, so at most 1024 atoms are read. A property of another type
  // than `type` succeeds with a count of 0 and gives an empty list.
  const int status = XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual_type, &format, &count,
                                        &after, &data);
  const bool failed = gdk_x11_display_error_trap_pop(gdk) != 0;
  std::vector<Atom> atoms;
  if (!failed && status == Success && data && format == 32) {
    const auto* values = reinterpret_cast<const long*>(data);  // format 32 is held in longs
    for (unsigned long i = 0; i < count; ++i) atoms.push_back(static_cast<Atom>(values[i]));
  }
  if (data) XFree(data);
  return atoms;
}

// Keeps an event selection on one foreign window at a time, the one in `active_`, and moves it
// whenever the root window names another.
class X11FocusedWindowWatch final : public FocusedWindowWatch {
 public:
  X11FocusedWindowWatch(GdkDisplay* display, FocusedWindowListener listener)
      : display_(GDK_DISPLAY(g_object_ref(display))), listener_(std::move(listener)) {
    atoms_ = {gdk_x11_get_xatom_by_name_for_display(display, "_NET_ACTIVE_WINDOW"),
              gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE"),
              gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE_FULLSCREEN")};
    root_ = GDK_ROOT_WINDOW();
    GdkWindow* root = gdk_get_default_root_window();
    // Added to the mask already there: setting only the new bit would drop the root events GDK or
    // other code relies on.
    gdk_window_set_events(root, static_cast<GdkEventMask>(gdk_window_get_events(root) | GDK_PROPERTY_CHANGE_MASK));
    // Every event, as the active window is another client's and unknown to GDK.
    gdk_window_add_filter(nullptr, &X11FocusedWindowWatch::filter, this);
    // Comes after the filter and the mask, so a change made after this first read still arrives as
    // an event. The listener therefore runs once before the constructor returns, even when no
    // window is focused.
    follow_active_window();
  }

  ~X11FocusedWindowWatch() override {
    gdk_window_remove_filter(nullptr, &X11FocusedWindowWatch::filter, this);
    // At the program's end the display may be closed before the watch goes.
    if (!gdk_display_is_closed(display_) && !ours(active_)) select_on(active_, NoEventMask);
    g_object_unref(display_);
  }

 private:
  static GdkFilterReturn filter(GdkXEvent* native, GdkEvent*, gpointer data) {
    auto* self = static_cast<X11FocusedWindowWatch*>(data);
    const XEvent* event = static_cast<const XEvent*>(native);
    if (event->type == PropertyNotify) {
      const XPropertyEvent& property = event->xproperty;
      if (property.window == self->root_ && property.atom == self->atoms_.active_window) {
        self->follow_active_window();
      } else if (property.window == self->active_ && property.atom == self->atoms_.wm_state) {
        self->report();
      }
    } else if (event->type == ConfigureNotify && event->xconfigure.window == self->active_) {
      // The event's own coordinates may be relative to a window manager's frame, so the place is
      // asked for again.
      self->report();
    } else if (event->type == DestroyNotify && event->xdestroywindow.window == self->active_) {
      // Cleared first, so that report() tells of no window and nothing more is selected on the
      // dead id.
      self->active_ = None;
      self->report();
    }
    return GDK_FILTER_CONTINUE;
  }

  // XSelectInput replaces this client's whole mask on the window, so NoEventMask ends the
  // following.
  void select_on(::Window window, long mask) {
    if (window == None) return;
    gdk_x11_display_error_trap_push(display_);
    XSelectInput(GDK_DISPLAY_XDISPLAY(display_), window, mask);
    gdk_x11_display_error_trap_pop_ignored(display_);
  }

  void follow_active_window() {
    const auto named = atom_list(display_, root_, atoms_.active_window, XA_WINDOW);
    const ::Window now = named.empty() ? None : static_cast<::Window>(named.front());
    if (now != active_) {
      // Our own windows are GDK's: their event mask is left as GDK set it.
      if (!ours(active_)) select_on(active_, NoEventMask);
      active_ = now;
      // Property changes bring the full-screen state, structure events the moves, resizes and
      // destruction. Selected before report() reads them, so no later change is missed.
      if (!ours(active_)) select_on(active_, PropertyChangeMask | StructureNotifyMask);
    }
    report();
  }

  bool ours(::Window window) const {
    return window != None && gdk_x11_window_lookup_for_display(display_, window) != nullptr;
  }

  std::optional<FocusedWindow> describe() const {
    if (active_ == None) return std::nullopt;
    Display* display = GDK_DISPLAY_XDISPLAY(display_);
    FocusedWindow focused;
    for (Atom state : atom_list(display_, active_, atoms_.wm_state, XA_ATOM)) {
      if (state == atoms_.full_screen) focused.full_screen = true;
    }
    gdk_x11_display_error_trap_push(display_);
    ::Window root = None, child = None;
    int x = 0, y = 0, screen_x = 0, screen_y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    // XGetGeometry's x and y are relative to the parent, often a frame, so only its size and root
    // are used. With a frame at (100, 50) and the client at (1, 30) inside it, translating (0, 0)
    // gives (101, 80), borders aside.
    const bool known = XGetGeometry(display, active_, &root, &x, &y, &width, &height, &border, &depth) &&
                       XTranslateCoordinates(display, active_, root, 0, 0, &screen_x, &screen_y, &child);
    // The pop stands first in the condition, so the trap is released whether or not the calls
    // succeeded.
    if (gdk_x11_display_error_trap_pop(display_) != 0 || !known) return std::nullopt;  // gone meanwhile
    focused.area = {screen_x, screen_y, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    return focused;
  }

  void report() {
    const auto now = describe();
    if (reported_ && *reported_ == now) return;
    // Stored before the call, so a report() reached from within the listener compares against the
    // new value.
    reported_ = now;
    listener_(now);
  }

  GdkDisplay* display_;
  FocusedWindowListener listener_;
  Atoms atoms_{};
  ::Window root_ = None;
  ::Window active_ = None;
  // Outer empty: nothing told yet. Inner empty: the listener was told that no window is focused.
  std::optional<std::optional<FocusedWindow>> reported_;
};

}  // namespace

Result<void> focused_window_watch_supported(GdkDisplay* display) {
  if (!gdk_x11_screen_supports_net_wm_hint(gdk_display_get_default_screen(display),
                                           gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW"))) {
    return not_supported("the window manager does not announce the focused window (_NET_ACTIVE_WINDOW)");
  }
  return {};
}

Result<std::unique_ptr<FocusedWindowWatch>> watch_focused_window(GdkDisplay* display, FocusedWindowListener listener) {
  // Checked before anything is built, so a refusal leaves no filter installed and never calls the
  // listener.
  if (auto supported = focused_window_watch_supported(display); !supported) return fail(supported.error());
  return std::unique_ptr<FocusedWindowWatch>(new X11FocusedWindowWatch(display, std::move(listener)));
}

}  // namespace platform::x11
