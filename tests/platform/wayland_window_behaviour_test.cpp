// The window behaviour and the monitors' names on a real Wayland compositor (a headless sway,
// started by run_on_sway.mjs): what a layer surface becomes, what a toplevel refuses, and that
// the overlay outlives the compositor closing its surface, as it does when the output goes.
#include <gtest/gtest.h>

#include <gdk/gdkwayland.h>
#include <gtk-layer-shell/gtk-layer-shell.h>
#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/monitor_names.hpp"
#include "platform/window_behaviour.hpp"
#include "tests/platform/gtk_pump.hpp"

namespace {

using namespace std::chrono_literals;

using testing_gtk::pump_until;

// Gives each test a new toplevel that is not yet shown, so a test can choose whether it becomes a
// layer surface before or after it is mapped. The window's "destroy" signal sets destroyed_, which
// both the teardown and the tests read.
class WaylandWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default())) << "not on a Wayland display";
    window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_default_size(window_, 520, 146);
    // The plus turns the lambda into a plain function pointer, which G_CALLBACK needs. It can
    // capture nothing, so the flag's address travels as the user data.
    g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer destroyed) { *static_cast<bool*>(destroyed) = true; }),
                     &destroyed_);
  }
  void TearDown() override {
    // Once the window has been destroyed, window_ must not be used again, so the flag is checked
    // first.
    if (!destroyed_) gtk_widget_destroy(GTK_WIDGET(window_));
    // The condition never holds, so this runs GTK's loop for the whole 50 ms and lets the
    // destruction be handled before the next test.
    pump_until([] { return false; }, 50ms);
  }
  void* native() { return window_; }
  bool mapped() { return gtk_widget_get_mapped(GTK_WIDGET(window_)); }

  GtkWindow* window_ = nullptr;
  bool destroyed_ = false;
};

TEST_F(WaylandWindow, AToplevelSaysWhatWaylandCannotDo) {
  using platform::ErrorKind;
  struct Case {
    const char* what;
    platform::Result<void> result;
    bool supported;
  };
  // The calls run here, in row order and on the same window, before the loop looks at a result. A
  // request that asks for nothing beyond an ordinary toplevel succeeds, such as the normal level;
  // the others must report NotSupported.
  const Case cases[] = {
      {"no collection behaviour", platform::set_collection_behaviour(native(), 0), true},
      {"every workspace", platform::set_collection_behaviour(native(), platform::can_join_all_spaces), false},
      {"centre", platform::center_window(native()), false},
      {"normal level", platform::set_window_level(native(), platform::normal_window_level), true},
      {"main menu level", platform::set_window_level(native(), platform::main_menu_window_level + 1), false},
      {"regular policy", platform::set_activation_policy(native(), platform::ActivationPolicy::Regular), true},
      {"prohibited policy", platform::set_activation_policy(native(), platform::ActivationPolicy::Prohibited), false},
      {"pinned to an edge", platform::pin_to_top_centre(native(), "HEADLESS-1"), false},
      {"no shadow", platform::set_has_shadow(native(), false), true},
  };
  for (const auto& c : cases) {
    if (c.supported) {
      EXPECT_TRUE(c.result.has_value()) << c.what << ": " << c.result.error();
    } else {
      ASSERT_FALSE(c.result.has_value()) << c.what;
      EXPECT_EQ(c.result.error().kind, ErrorKind::NotSupported) << c.what << ": " << c.result.error();
    }
  }
  // None of the calls, refused or accepted, may have turned the window into a layer surface on the
  // way.
  EXPECT_FALSE(gtk_layer_is_layer_window(window_));
}

TEST_F(WaylandWindow, TheOverlayIsALayerSurfaceAboveEverythingThatTakesNoKeysAndPushesNothingAside) {
  ASSERT_TRUE(platform::set_collection_behaviour(native(), platform::can_join_all_spaces | platform::full_screen_auxiliary));
  ASSERT_TRUE(gtk_layer_is_layer_window(window_));
  EXPECT_EQ(gtk_layer_get_layer(window_), GTK_LAYER_SHELL_LAYER_OVERLAY);
  // A zone of 0 reserves no screen space, so other windows are not moved to make room.
  EXPECT_EQ(gtk_layer_get_exclusive_zone(window_), 0);
  EXPECT_EQ(gtk_layer_get_keyboard_mode(window_), GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);

  struct Level {
    int level;
    GtkLayerShellLayer layer;
  };
  // From the second row on, each level expects another layer than the row before, so a call that
  // changed nothing would be noticed. Levels 24 and 25 both map to the overlay layer.
  for (const Level& c : {Level{25, GTK_LAYER_SHELL_LAYER_OVERLAY}, Level{3, GTK_LAYER_SHELL_LAYER_TOP},
                         Level{0, GTK_LAYER_SHELL_LAYER_BOTTOM}, Level{-1, GTK_LAYER_SHELL_LAYER_BACKGROUND},
                         Level{24, GTK_LAYER_SHELL_LAYER_OVERLAY}}) {
    ASSERT_TRUE(platform::set_window_level(native(), c.level));
    EXPECT_EQ(gtk_layer_get_layer(window_), c.layer) << "level " << c.level;
  }
  ASSERT_TRUE(platform::set_activation_policy(native(), platform::ActivationPolicy::Accessory));
  EXPECT_EQ(gtk_layer_get_keyboard_mode(window_), GTK_LAYER_SHELL_KEYBOARD_MODE_ON_DEMAND);
  // Going back from Accessory shows that the policy takes the keyboard mode away again, not merely
  // that it starts out as none.
  ASSERT_TRUE(platform::set_activation_policy(native(), platform::ActivationPolicy::Prohibited));
  EXPECT_EQ(gtk_layer_get_keyboard_mode(window_), GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);

  // Once a layer surface, it cannot be a toplevel again.
  auto back = platform::set_collection_behaviour(native(), 0);
  // The same call with 0 succeeds on a plain toplevel; it is the earlier conversion that makes it
  // fail here.
  ASSERT_FALSE(back);
  EXPECT_EQ(back.error().kind, platform::ErrorKind::NotSupported);
}

TEST_F(WaylandWindow, PinnedToTheTopCentreOfTheNamedOutput) {
  // This must come first: centring and pinning are refused while the window is an ordinary
  // toplevel.
  ASSERT_TRUE(platform::set_collection_behaviour(native(), platform::full_screen_auxiliary));
  ASSERT_TRUE(platform::center_window(native()));
  for (auto edge : {GTK_LAYER_SHELL_EDGE_TOP, GTK_LAYER_SHELL_EDGE_BOTTOM, GTK_LAYER_SHELL_EDGE_LEFT, GTK_LAYER_SHELL_EDGE_RIGHT})
    EXPECT_FALSE(gtk_layer_get_anchor(window_, edge)) << "centred: anchored to no edge";

  GdkDisplay* display = gdk_display_get_default();
  ASSERT_GE(gdk_display_get_n_monitors(display), 1);
  GdkMonitor* first = gdk_display_get_monitor(display, 0);
  EXPECT_EQ(platform::monitor_connector(first), "HEADLESS-1");

  ASSERT_TRUE(platform::pin_to_top_centre(native(), "HEADLESS-1"));
  // With the top as its only anchor, the layer-shell protocol centres the surface horizontally.
  // Anchoring left and right as well would tie it to both sides.
  EXPECT_TRUE(gtk_layer_get_anchor(window_, GTK_LAYER_SHELL_EDGE_TOP));
  EXPECT_FALSE(gtk_layer_get_anchor(window_, GTK_LAYER_SHELL_EDGE_LEFT));
  EXPECT_FALSE(gtk_layer_get_anchor(window_, GTK_LAYER_SHELL_EDGE_RIGHT));
  EXPECT_FALSE(gtk_layer_get_anchor(window_, GTK_LAYER_SHELL_EDGE_BOTTOM));
  EXPECT_EQ(gtk_layer_get_monitor(window_), first);
  // A name no output has leaves the choice to the compositor.
  ASSERT_TRUE(platform::pin_to_top_centre(native(), "eDP-9"));
  // The call still succeeds, and it clears the monitor set by the pin before it instead of leaving
  // the window on the old output.
  EXPECT_EQ(gtk_layer_get_monitor(window_), nullptr);
}

TEST_F(WaylandWindow, AShownWindowBecomesALayerSurfaceAndStaysShown) {
  gtk_widget_show(GTK_WIDGET(window_));
  ASSERT_TRUE(pump_until([&] { return mapped(); }));
  ASSERT_TRUE(platform::set_collection_behaviour(native(), platform::full_screen_auxiliary));
  EXPECT_TRUE(gtk_layer_is_layer_window(window_));
  // Waits again instead of reading the state once, since GTK's loop has to run before the
  // converted window's state settles.
  EXPECT_TRUE(pump_until([&] { return mapped(); }));
}

// gtk-layer-shell answers the compositor's closing of the surface (its output gone) by asking
// the window to close, as gtk_window_close() does here.
TEST_F(WaylandWindow, TheCompositorClosingTheSurfaceMapsItAgainInsteadOfEndingTheWindow) {
  bool shell_closed = false;
  // A handler like the shell's, which closes the window on any close request.
  g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget* widget, GdkEvent*, gpointer closed) -> gboolean {
                     *static_cast<bool*>(closed) = true;
                     gtk_widget_destroy(widget);
                     // TRUE stops GTK's default handling of the close request, which would destroy
                     // the window itself.
                     return TRUE;
                   }),
                   &shell_closed);
  // The closing handler is already connected when the window becomes a layer surface, so the close
  // request has to be kept even from a handler that was there first.
  ASSERT_TRUE(platform::set_collection_behaviour(native(), platform::full_screen_auxiliary));
  ASSERT_TRUE(platform::pin_to_top_centre(native(), "HEADLESS-1"));
  gtk_widget_show(GTK_WIDGET(window_));
  ASSERT_TRUE(pump_until([&] { return mapped(); }));

  bool unmapped = false;
  g_signal_connect(window_, "unmap", G_CALLBACK(+[](GtkWidget*, gpointer seen) { *static_cast<bool*>(seen) = true; }),
                   &unmapped);
  // This only queues the close request, and only for a realized window, hence the wait for mapping
  // above. The request is delivered while the next wait runs the loop.
  gtk_window_close(window_);
  // Being mapped is not enough, because the window still is before the request is handled; the
  // unmap must have been seen as well.
  ASSERT_TRUE(pump_until([&] { return unmapped && mapped(); })) << "the surface was not mapped again";
  EXPECT_FALSE(destroyed_);
  // The window surviving could also mean that the handler ran without effect; this shows that the
  // request did not reach it.
  EXPECT_FALSE(shell_closed);
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(window_)));
}

}  // namespace

// GTK has to be initialised before the first test creates a window, so the tests bring their own
// main. gtest goes first and removes its own flags from argv before GTK reads the rest.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Unlike gtk_init(), this returns on failure instead of ending the process, so the message and
  // the exit code are set here. That the display is a Wayland one is checked in SetUp().
  if (!gtk_init_check(&argc, &argv)) {
    fprintf(stderr, "cannot open the Wayland display\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
