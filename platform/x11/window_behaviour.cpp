#include "platform/linux/window_backends.hpp"
#include "platform/log.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace platform::x11 {

namespace {

// The X11 toplevel behind a GtkWindow*, once it exists.
struct X11Target {
  GtkWindow* gtk = nullptr;
  GdkWindow* gdk = nullptr;  // null until the window is realised
};

Result<X11Target> x11_target(void* native_window) {
  if (!native_window || !GTK_IS_WINDOW(native_window)) return fail("not a GTK window");
  X11Target target{GTK_WINDOW(native_window), gtk_widget_get_window(GTK_WIDGET(native_window))};
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(target.gtk));
  if (!GDK_IS_X11_DISPLAY(display)) return not_supported("the window is not on an X11 display");
  return target;
}

bool is_mapped(const X11Target& target) {
  return target.gdk && gdk_window_is_visible(target.gdk);
}

Display* xdisplay(const X11Target& target) {
  return GDK_DISPLAY_XDISPLAY(gdk_window_get_display(target.gdk));
}

Atom atom(const X11Target& target, const char* name) {
  return gdk_x11_get_xatom_by_name_for_display(gdk_window_get_display(target.gdk), name);
}

// GTK asks the window manager to change a mapped window's state and does nothing
// more. Without a window manager nobody would, so the window then keeps the
// properties itself; a window manager that starts later reads them as the window's
// initial state.
bool window_manager_running(const X11Target& target) {
  return gdk_x11_screen_supports_net_wm_hint(gdk_window_get_screen(target.gdk),
                                             gdk_atom_intern_static_string("_NET_WM_STATE"));
}

std::vector<Atom> read_atoms(const X11Target& target, const char* property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  std::vector<Atom> atoms;
  if (XGetWindowProperty(xdisplay(target), GDK_WINDOW_XID(target.gdk), atom(target, property), 0,
                         1024, False, XA_ATOM, &type, &format, &count, &remaining,
                         &data) == Success &&
      data) {
    if (type == XA_ATOM && format == 32) {
      auto* values = reinterpret_cast<Atom*>(data);
      atoms.assign(values, values + count);
    }
    XFree(data);
  }
  return atoms;
}

void write_state_without_window_manager(const X11Target& target, const char* state, bool on) {
  if (!is_mapped(target) || window_manager_running(target)) return;
  std::vector<Atom> states = read_atoms(target, "_NET_WM_STATE");
  const Atom wanted = atom(target, state);
  std::erase(states, wanted);
  if (on) states.push_back(wanted);
  XChangeProperty(xdisplay(target), GDK_WINDOW_XID(target.gdk), atom(target, "_NET_WM_STATE"),
                  XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(states.data()),
                  static_cast<int>(states.size()));
}

void write_desktop_without_window_manager(const X11Target& target, unsigned long desktop) {
  if (!is_mapped(target) || window_manager_running(target)) return;
  XChangeProperty(xdisplay(target), GDK_WINDOW_XID(target.gdk), atom(target, "_NET_WM_DESKTOP"),
                  XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&desktop), 1);
}

// Sent to X at once, so a caller that reads the properties next sees them.
Result<void> flushed(const X11Target& target) {
  if (target.gdk) gdk_display_flush(gdk_window_get_display(target.gdk));
  return {};
}

constexpr unsigned long all_desktops = 0xFFFFFFFF;

// Above full-screen windows. EWMH window managers put a focused full-screen window above
// every layer a client can ask for (docks and keep-above included), so the overlay leaves
// the window manager's stacking altogether: it is override-redirect, and it raises itself
// again whenever another top-level window is mapped or restacked over it.

// Whether a viewable top-level window other than `own` lies above `own`. Another client's
// window may be destroyed between the listing and the look at it: the X error that gives is
// trapped (GDK's own handler would end the program) and the window counts as not there.
bool covered(Display* display, ::Window root, ::Window own) {
  ::Window root_return = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, root, &root_return, &parent, &children, &count)) return false;
  GdkDisplay* gdk = gdk_x11_lookup_xdisplay(display);
  if (gdk) gdk_x11_display_error_trap_push(gdk);
  bool found_above = false;
  for (unsigned int i = count; i-- > 0;) {
    if (children[i] == own) break;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
        attributes.c_class == InputOutput) {
      found_above = true;
      break;
    }
  }
  if (gdk) gdk_x11_display_error_trap_pop_ignored(gdk);
  if (children) XFree(children);
  return found_above;
}

struct OnTop {
  GtkWindow* window = nullptr;
  // Two programs that both insist on the top would raise each other for ever; past this
  // many raises within a second the overlay lets the other one be.
  std::chrono::steady_clock::time_point second_start{};
  int raises_this_second = 0;
  bool said_so = false;
};
constexpr int max_raises_per_second = 20;

GdkFilterReturn raise_when_covered(GdkXEvent* native_event, GdkEvent*, gpointer data) {
  auto* on_top = static_cast<OnTop*>(data);
  auto* event = static_cast<XEvent*>(native_event);
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(on_top->window));
  if (!gdk || !gdk_window_is_visible(gdk)) return GDK_FILTER_CONTINUE;
  const ::Window own = GDK_WINDOW_XID(gdk);
  ::Window subject = 0;
  if (event->type == MapNotify) subject = event->xmap.window;
  else if (event->type == ConfigureNotify) subject = event->xconfigure.window;
  else if (event->type == CirculateNotify) subject = event->xcirculate.window;
  else return GDK_FILTER_CONTINUE;
  if (subject == own) return GDK_FILTER_CONTINUE;
  Display* display = GDK_WINDOW_XDISPLAY(gdk);
  if (!covered(display, DefaultRootWindow(display), own)) return GDK_FILTER_CONTINUE;

  const auto now = std::chrono::steady_clock::now();
  if (now - on_top->second_start >= std::chrono::seconds(1)) {
    on_top->second_start = now;
    on_top->raises_this_second = 0;
  }
  if (++on_top->raises_this_second > max_raises_per_second) {
    if (!on_top->said_so) {
      // Said once: a fight with another program would otherwise fill the log.
      log_error("Another window keeps raising itself over the overlay; the overlay stops raising itself for a second");
      on_top->said_so = true;
    }
    return GDK_FILTER_CONTINUE;
  }
  XRaiseWindow(display, own);
  return GDK_FILTER_CONTINUE;
}

constexpr const char* on_top_key = "vellumbar-on-top";

void stop_raising(gpointer data) {
  auto* on_top = static_cast<OnTop*>(data);
  gdk_window_remove_filter(gdk_get_default_root_window(), raise_when_covered, on_top);
  delete on_top;
}

// The window manager acts on a window's requests in its own time, and X has no event one
// client could wait on for another's work: the window's state is read again (bounded at 2 s)
// until `reached` holds. A window that is gone ends the wait.
template <typename Reached>
void wait_for_window_manager(Display* display, ::Window window, Reached reached) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < deadline) {
    XSync(display, False);
    if (reached(display, window)) return;
    g_usleep(5'000);
  }
}

// Mapped by the window manager: a window shown just before may still have its map request
// waiting in the window manager, which would frame the window whenever it gets to it, even
// after the window became override-redirect, and then the window stays in that frame, at
// the frame's place, and our moves no longer reach the screen.
bool viewable(Display* display, ::Window window) {
  XWindowAttributes attributes;
  return !XGetWindowAttributes(display, window, &attributes) || attributes.map_state == IsViewable;
}

// A child of the root again after a withdrawal, so that mapping it next is not caught in the
// frame being torn down.
bool child_of_root(Display* display, ::Window window) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return true;
  if (children) XFree(children);
  return parent == root;
}

// Makes the window override-redirect (or managed again). X reads the attribute when a
// window is mapped, so a mapped window is withdrawn and mapped again.
void set_override_redirect(const X11Target& target, bool on) {
  GtkWidget* widget = GTK_WIDGET(target.gtk);
  gtk_widget_realize(widget);
  GdkWindow* gdk = gtk_widget_get_window(widget);
  XWindowAttributes attributes;
  if (XGetWindowAttributes(GDK_WINDOW_XDISPLAY(gdk), GDK_WINDOW_XID(gdk), &attributes) &&
      static_cast<bool>(attributes.override_redirect) == on) {
    return;
  }
  const bool shown = gtk_widget_get_visible(widget);
  Display* display = GDK_WINDOW_XDISPLAY(gdk);
  const ::Window window = GDK_WINDOW_XID(gdk);
  if (shown) {
    wait_for_window_manager(display, window, viewable);
    gtk_widget_hide(widget);
    wait_for_window_manager(display, window, child_of_root);
  }
  gdk_window_set_override_redirect(gdk, on);
  if (shown) gtk_widget_show(widget);
}

void keep_over_full_screen(const X11Target& target, bool on) {
  set_override_redirect(target, on);
  GObject* object = G_OBJECT(target.gtk);
  const bool watching = g_object_get_data(object, on_top_key) != nullptr;
  if (on && !watching) {
    GdkWindow* root = gdk_get_default_root_window();
    gdk_window_set_events(root, static_cast<GdkEventMask>(gdk_window_get_events(root) | GDK_SUBSTRUCTURE_MASK));
    auto* on_top = new OnTop{.window = target.gtk};
    gdk_window_add_filter(root, raise_when_covered, on_top);
    g_object_set_data_full(object, on_top_key, on_top, stop_raising);
  } else if (!on && watching) {
    g_object_set_data(object, on_top_key, nullptr);
  }
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(target.gtk));
  if (on && gdk && gdk_window_is_visible(gdk)) gdk_window_raise(gdk);
}

}  // namespace

Result<void> set_collection_behaviour(void* native_window, uint32_t flags) {
  const uint32_t unsupported = flags & ~(can_join_all_spaces | full_screen_auxiliary);
  if (unsupported) {
    char flags_text[16];
    std::snprintf(flags_text, sizeof flags_text, "%#x", unsupported);
    return not_supported(std::string("collection behaviour ") + flags_text + " has no X11 equivalent");
  }
  auto target = x11_target(native_window);
  if (!target) return fail(target.error());

  const bool sticky = flags & can_join_all_spaces;
  if (sticky) {
    gtk_window_stick(target->gtk);
  } else {
    gtk_window_unstick(target->gtk);
  }
  write_state_without_window_manager(*target, "_NET_WM_STATE_STICKY", sticky);
  if (sticky) write_desktop_without_window_manager(*target, all_desktops);

  if (flags & full_screen_auxiliary) {
    gtk_window_set_keep_above(target->gtk, TRUE);
    write_state_without_window_manager(*target, "_NET_WM_STATE_ABOVE", true);
  }
  keep_over_full_screen(*target, flags & full_screen_auxiliary);
  target->gdk = gtk_widget_get_window(GTK_WIDGET(target->gtk));
  return flushed(*target);
}

Result<void> set_has_shadow(void* native_window, bool has_shadow) {
  auto target = x11_target(native_window);
  if (!target) return fail(target.error());
  // The toolkit's own shadow is gone already (the caller's style class); an undecorated
  // window that announced frame extents earlier would still make room for one.
  if (!has_shadow && target->gdk && !gtk_window_get_decorated(target->gtk)) {
    XDeleteProperty(xdisplay(*target), GDK_WINDOW_XID(target->gdk), atom(*target, "_GTK_FRAME_EXTENTS"));
  }
  return flushed(*target);
}

Result<void> center_window(void* native_window) {
  auto target = x11_target(native_window);
  if (!target) return fail(target.error());
  if (!target->gdk) {
    gtk_window_set_position(target->gtk, GTK_WIN_POS_CENTER);
    return {};
  }
  GdkMonitor* monitor =
      gdk_display_get_monitor_at_window(gdk_window_get_display(target->gdk), target->gdk);
  if (!monitor) return fail("the window is on no monitor");
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  int width = 0, height = 0;
  gtk_window_get_size(target->gtk, &width, &height);
  gtk_window_move(target->gtk, area.x + (area.width - width) / 2,
                  area.y + (area.height - height) / 2);
  return flushed(*target);
}

Result<void> set_window_level(void* native_window, int level) {
  auto target = x11_target(native_window);
  if (!target) return fail(target.error());

  const bool above = level > normal_window_level;
  const bool below = level < normal_window_level;
  const bool panel = level >= main_menu_window_level;
  gtk_window_set_type_hint(target->gtk,
                           panel ? GDK_WINDOW_TYPE_HINT_DOCK : GDK_WINDOW_TYPE_HINT_NORMAL);
  gtk_window_set_keep_above(target->gtk, above);
  gtk_window_set_keep_below(target->gtk, below);
  write_state_without_window_manager(*target, "_NET_WM_STATE_ABOVE", above);
  write_state_without_window_manager(*target, "_NET_WM_STATE_BELOW", below);
  if (is_mapped(*target) && !below) gdk_window_raise(target->gdk);
  return flushed(*target);
}

Result<void> set_activation_policy(void* native_window, ActivationPolicy policy) {
  auto target = x11_target(native_window);
  if (!target) return fail(target.error());

  const bool hidden_from_task_bar = policy != ActivationPolicy::Regular;
  const bool focusable = policy != ActivationPolicy::Prohibited;
  gtk_window_set_skip_taskbar_hint(target->gtk, hidden_from_task_bar);
  gtk_window_set_skip_pager_hint(target->gtk, hidden_from_task_bar);
  write_state_without_window_manager(*target, "_NET_WM_STATE_SKIP_TASKBAR", hidden_from_task_bar);
  write_state_without_window_manager(*target, "_NET_WM_STATE_SKIP_PAGER", hidden_from_task_bar);
  gtk_window_set_accept_focus(target->gtk, focusable);
  gtk_window_set_focus_on_map(target->gtk, focusable);
  return flushed(*target);
}

}  // namespace platform::x11
