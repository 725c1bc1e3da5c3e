// The overlay's window behaviour on a real X server, read back the way other X
// clients (window managers, task bars, xprop) see it. Runs with and without a window
// manager (see CMakeLists.txt); the checks of what the window manager does skip
// themselves when none is running.
// gtest first: Xlib's macros (None, Bool, Status) break its templates.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_behaviour.hpp"
#include "tests/platform/gtk_pump.hpp"

namespace {

using namespace std::chrono_literals;

using testing_gtk::pump_until;

// Another client's view of the server.
class Observer {
 public:
  // Opens a connection of its own, apart from GTK's, so the answers come from the server and not
  // from what GTK remembers about its windows.
  Observer() : display_(XOpenDisplay(nullptr)) {}
  ~Observer() { XCloseDisplay(display_); }

  // False makes the server create a name it does not know yet, so a lookup yields a usable atom
  // even before another client has used the name.
  Atom atom(const char* name) { return XInternAtom(display_, name, False); }
  ::Window root() { return DefaultRootWindow(display_); }

  // Reads a property of 32-bit items whatever its type. A missing property, one of another format
  // and an empty one all give an empty vector. At most 1024 items are read; a longer list is cut
  // there.
  std::vector<unsigned long> property(::Window window, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display_, window, atom(name), 0, 1024, False, AnyPropertyType, &type,
                           &format, &count, &remaining, &data) == Success &&
        data) {
      if (format == 32) {
        // Xlib hands 32-bit items over in longs, sign-extended on 64-bit machines.
        auto* longs = reinterpret_cast<unsigned long*>(data);
        // Undoes the sign extension so that values compare equal to plain 32-bit numbers:
        // 0xFFFFFFFF, the EWMH value for all desktops, would otherwise read as 0xFFFFFFFFFFFFFFFF.
        for (unsigned long i = 0; i < count; ++i) values.push_back(longs[i] & 0xFFFFFFFFul);
      }
      // Outside the format check, because Xlib allocates the buffer for 8- and 16-bit data too.
      XFree(data);
    }
    return values;
  }

  bool has_property(::Window window, const char* name) {
    int count = 0;
    Atom* names = XListProperties(display_, window, &count);
    // With no properties the list is null and the count 0, so the search runs over an empty range
    // and answers false.
    const bool found = std::find(names, names + count, atom(name)) != names + count;
    if (names) XFree(names);
    return found;
  }

  bool has_state(::Window window, const char* state) {
    auto states = property(window, "_NET_WM_STATE");
    return std::ranges::find(states, atom(state)) != states.end();
  }

  // Tells three states apart: nothing means the window has no hints or leaves the input field
  // unset, since that field counts only when its flag is there.
  std::optional<bool> input_hint(::Window window) {
    XWMHints* hints = XGetWMHints(display_, window);
    if (!hints) return std::nullopt;
    std::optional<bool> input;
    if (hints->flags & InputHint) input = hints->input != 0;
    XFree(hints);
    return input;
  }

  bool override_redirect(::Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) && attributes.override_redirect;
  }
  // An EWMH window manager announces itself through this property on the root window.
  bool window_manager_running() { return !property(root(), "_NET_SUPPORTING_WM_CHECK").empty(); }

  // Viewable means the window and all its ancestors are mapped, so a window whose frame has been
  // unmapped, as on a desktop not shown, does not count.
  bool viewable(::Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) &&
           attributes.map_state == IsViewable;
  }

  // The child of the root that holds `window` (its frame, under a window manager).
  ::Window toplevel_of(::Window window) {
    // Climbs one parent at a time until the parent is the root. A window without a frame is
    // returned as it is; a failed query gives 0.
    for (;;) {
      ::Window root_return = 0, parent = 0, *children = nullptr;
      unsigned int count = 0;
      if (!XQueryTree(display_, window, &root_return, &parent, &children, &count)) return 0;
      if (children) XFree(children);
      if (parent == root_return) return window;
      window = parent;
    }
  }

  // Position among the root's children, bottom first.
  int stacking_index(::Window window) {
    // Stacking is compared between siblings, and under a window manager the root's child is the
    // frame, not the client window itself.
    const ::Window top = toplevel_of(window);
    ::Window root_return = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(display_, root(), &root_return, &parent, &children, &count);
    // Stays at -1 when the window is not found, which sorts below every real position.
    int index = -1;
    for (unsigned int i = 0; i < count; ++i) {
      if (children[i] == top) index = static_cast<int>(i);
    }
    if (children) XFree(children);
    return index;
  }

  // What a pager sends; window managers honour it without focus-stealing checks.
  void send_to_window_manager(::Window window, const char* message, long first, long second = 0) {
    // The message names the window it is about but is sent to the root, where the two substructure
    // masks deliver it to the window manager. For _NET_ACTIVE_WINDOW the first value 2 marks the
    // sender as a pager; for _NET_CURRENT_DESKTOP it is the desktop, counted from 0.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom(message);
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    XSendEvent(display_, root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Pushes the request out without waiting for an answer, so callers pump until they see its
    // effect.
    XFlush(display_);
  }

 private:
  Display* display_;
};

::Window xid(GtkWidget* window) { return GDK_WINDOW_XID(gtk_widget_get_window(window)); }

// Showing the window also realizes it, so its X identifier can be read on return. The server may
// map it later, hence the waits for viewable in the callers.
GtkWidget* shown_window(const char* title, int width, int height, bool decorated) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), title);
  gtk_window_set_decorated(GTK_WINDOW(window), decorated);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  gtk_widget_show_all(window);
  return window;
}

class WindowBehaviour : public ::testing::Test {
 protected:
  void SetUp() override {
    // The centring test repeats this size, 520 by 146, in its arithmetic.
    overlay_ = shown_window("overlay", 520, 146, false);
    ASSERT_TRUE(pump_until([&] { return observer_.viewable(xid(overlay_)); }));
    if (observer_.window_manager_running()) {
      // Managed once the window manager has put it on a desktop.
      ASSERT_TRUE(pump_until(
          [&] { return !observer_.property(xid(overlay_), "_NET_WM_DESKTOP").empty(); }));
    }
  }
  void TearDown() override {
    for (GtkWidget* window : others_) gtk_widget_destroy(window);
    gtk_widget_destroy(overlay_);
    // The condition is never true, so this runs GTK for the full 50 ms and lets the destruction
    // take effect before the next test.
    pump_until([] { return false; }, 50ms);
  }

  // The overlay as the set-up hook makes it.
  void make_overlay() {
    void* native = overlay_;
    ASSERT_TRUE(platform::set_collection_behaviour(
        native, platform::can_join_all_spaces | platform::full_screen_auxiliary));
    ASSERT_TRUE(platform::set_has_shadow(native, false));
    ASSERT_TRUE(platform::center_window(native));
    ASSERT_TRUE(platform::set_activation_policy(native, platform::ActivationPolicy::Prohibited));
    ASSERT_TRUE(platform::set_window_level(native, platform::main_menu_window_level + 1));
  }

  GtkWidget* other(const char* title, int width, int height) {
    // Recorded before the wait, so that TearDown destroys the window even if it never becomes
    // viewable.
    others_.push_back(shown_window(title, width, height, true));
    GtkWidget* window = others_.back();
    EXPECT_TRUE(pump_until([&] { return observer_.viewable(xid(window)); }));
    return window;
  }

  Observer observer_;
  GtkWidget* overlay_ = nullptr;
  std::vector<GtkWidget*> others_;
};

// The overlay leaves the window manager's stacking (override-redirect), so no layer a
// client can ask for, not even a focused full-screen window's, goes above it.
TEST_F(WindowBehaviour, OverlayIsOutsideTheWindowManagersStacking) {
  make_overlay();
  const ::Window window = xid(overlay_);
  EXPECT_TRUE(pump_until([&] { return observer_.viewable(window); }));
  EXPECT_TRUE(observer_.override_redirect(window));
  EXPECT_EQ(observer_.toplevel_of(window), window) << "no frame around it";
  const auto clients = observer_.property(observer_.root(), "_NET_CLIENT_LIST");
  // Without a window manager the list is empty and this holds trivially; under one it shows that
  // the overlay is not managed.
  EXPECT_EQ(std::ranges::find(clients, window), clients.end()) << "not among the managed windows";
  EXPECT_EQ(observer_.property(window, "_NET_WM_WINDOW_TYPE"),
            std::vector<unsigned long>{observer_.atom("_NET_WM_WINDOW_TYPE_DOCK")});
  // A false hint asks the window manager not to hand the window the keyboard focus; a missing hint
  // would fail here too.
  EXPECT_EQ(observer_.input_hint(window), std::optional<bool>(false));
  // GTK uses this property to announce the margin of a shadow it draws itself, so its absence goes
  // with the shadow being off.
  EXPECT_FALSE(observer_.has_property(window, "_GTK_FRAME_EXTENTS"));
}

// Reverses the behaviour, the level and the activation policy, but not the shadow or the position.
TEST_F(WindowBehaviour, UndoingTheSettingsClearsTheState) {
  make_overlay();
  void* native = overlay_;
  ASSERT_TRUE(platform::set_collection_behaviour(native, 0));
  ASSERT_TRUE(platform::set_window_level(native, platform::normal_window_level));
  ASSERT_TRUE(platform::set_activation_policy(native, platform::ActivationPolicy::Regular));
  const ::Window window = xid(overlay_);
  EXPECT_TRUE(pump_until([&] { return observer_.viewable(window); }));
  EXPECT_FALSE(observer_.override_redirect(window)) << "managed again";
  // Polled, because a window manager updates this property in its own time once it manages the
  // window again.
  EXPECT_TRUE(pump_until([&] { return observer_.property(window, "_NET_WM_STATE").empty(); }));
  EXPECT_EQ(observer_.property(window, "_NET_WM_WINDOW_TYPE"),
            std::vector<unsigned long>{observer_.atom("_NET_WM_WINDOW_TYPE_NORMAL")});
  EXPECT_EQ(observer_.input_hint(window), std::optional<bool>(true));
}

// Uses the window as first shown, without make_overlay, so centring is tested alone.
TEST_F(WindowBehaviour, CentresOnTheMonitor) {
  ASSERT_TRUE(platform::center_window(overlay_));
  GdkRectangle monitor;
  gdk_monitor_get_geometry(gdk_display_get_primary_monitor(gdk_display_get_default()), &monitor);
  int x = 0, y = 0;
  EXPECT_TRUE(pump_until([&] {
    gdk_window_get_root_origin(gtk_widget_get_window(overlay_), &x, &y);
    // On a 1920 by 1080 monitor this expects 700 and 467. The monitor's own offset is not added,
    // so the primary monitor has to start at 0,0.
    return x == (monitor.width - 520) / 2 && y == (monitor.height - 146) / 2;
  })) << "at " << x << "," << y;
}

TEST_F(WindowBehaviour, RefusesWhatHasNoX11Equivalent) {
  // Bit 1 is the value 2, which the error text prints in hex as 0x2.
  auto moved = platform::set_collection_behaviour(overlay_, 1u << 1);
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.error(), (platform::Error{platform::ErrorKind::NotSupported,
                                            "collection behaviour 0x2 has no X11 equivalent"}));
  // A null handle must come back as an error value with its own kind, distinct from the
  // unsupported request above.
  auto not_a_window = platform::set_window_level(nullptr, 25);
  ASSERT_FALSE(not_a_window);
  EXPECT_EQ(not_a_window.error(), (platform::Error{platform::ErrorKind::Failed, "not a GTK window"}));
}

TEST_F(WindowBehaviour, StaysOnEveryDesktop) {
  if (!observer_.window_manager_running()) GTEST_SKIP() << "no window manager, no desktops";
  make_overlay();
  // An ordinary window serves as the control: its vanishing proves that the desktop really
  // changed, without which the overlay still being viewable would say nothing.
  GtkWidget* plain = other("plain", 300, 200);
  observer_.send_to_window_manager(observer_.root(), "_NET_CURRENT_DESKTOP", 1);
  ASSERT_TRUE(pump_until([&] { return !observer_.viewable(xid(plain)); }))
      << "the window manager did not switch desktops";
  EXPECT_TRUE(observer_.viewable(xid(overlay_)));
  // The current desktop belongs to the server and outlives this test, so it is switched back, and
  // the wait gives the change time to land before the next test.
  observer_.send_to_window_manager(observer_.root(), "_NET_CURRENT_DESKTOP", 0);
  pump_until([&] { return observer_.viewable(xid(plain)); });
}

TEST_F(WindowBehaviour, StaysAboveWindowsOpenedLater) {
  if (!observer_.window_manager_running()) GTEST_SKIP() << "stacking layers need a window manager";
  make_overlay();
  GtkWidget* later = other("later", 800, 600);
  // Activation is asked for so that the later window is also the focused one, the case in which a
  // window manager is most likely to raise it.
  observer_.send_to_window_manager(xid(later), "_NET_ACTIVE_WINDOW", 2);
  ASSERT_TRUE(pump_until([&] { return gtk_window_is_active(GTK_WINDOW(later)); }));
  // Positions count from the bottom, so the greater index is the higher window.
  EXPECT_GT(observer_.stacking_index(xid(overlay_)), observer_.stacking_index(xid(later)));
}

TEST_F(WindowBehaviour, NeverTakesTheKeyboardFocus) {
  if (!observer_.window_manager_running()) GTEST_SKIP() << "focus is given by the window manager";
  make_overlay();
  // Counts focus arrivals rather than looking just at the end state, so a focus given and then
  // taken away again is caught as well.
  int overlay_focus_ins = 0;
  g_signal_connect(overlay_, "focus-in-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer count) -> gboolean {
                     ++*static_cast<int*>(count);
                     return FALSE;
                   }),
                   &overlay_focus_ins);
  GtkWidget* marker = other("marker", 200, 100);
  // Window managers handle requests in order: once the marker has the focus, a focus
  // given to the overlay before it would have arrived already.
  observer_.send_to_window_manager(xid(overlay_), "_NET_ACTIVE_WINDOW", 2);
  // Has to come after the overlay's request, since the marker's focus is the sign that the earlier
  // request has been dealt with.
  observer_.send_to_window_manager(xid(marker), "_NET_ACTIVE_WINDOW", 2);
  ASSERT_TRUE(pump_until([&] { return gtk_window_is_active(GTK_WINDOW(marker)); }));
  EXPECT_EQ(overlay_focus_ins, 0);
  EXPECT_FALSE(gtk_window_is_active(GTK_WINDOW(overlay_)));
}

// Window managers following the EWMH stacking order put a focused full-screen window
// above every managed window, panels and keep-above windows included; the overlay is
// outside that order and raises itself back over it.
TEST_F(WindowBehaviour, StaysAboveAFocusedFullScreenWindow) {
  if (!observer_.window_manager_running()) GTEST_SKIP() << "stacking layers need a window manager";
  make_overlay();
  GtkWidget* full = other("full", 400, 300);
  gtk_window_fullscreen(GTK_WINDOW(full));
  observer_.send_to_window_manager(xid(full), "_NET_ACTIVE_WINDOW", 2);
  // Both conditions must hold together before stacking is compared; a window that is full-screen
  // but not yet focused would not be the hard case.
  ASSERT_TRUE(pump_until([&] {
    return gtk_window_is_active(GTK_WINDOW(full)) &&
           observer_.has_state(xid(full), "_NET_WM_STATE_FULLSCREEN");
  }));
  // Polled rather than checked once, since the overlay may be covered for a moment before it
  // raises itself.
  EXPECT_TRUE(pump_until([&] {
    return observer_.stacking_index(xid(overlay_)) > observer_.stacking_index(xid(full));
  }));
  EXPECT_TRUE(observer_.viewable(xid(overlay_)));
  EXPECT_TRUE(gtk_window_is_active(GTK_WINDOW(full))) << "the full-screen window keeps the focus";
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Runs after gtest has taken its own flags out of the arguments. The checking variant returns
  // false when no display opens, so the program can report that and exit with 1 instead of being
  // ended by GTK.
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "no X display to test on\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
