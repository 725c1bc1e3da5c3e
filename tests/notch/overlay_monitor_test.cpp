// Which monitor the overlay goes on: the laptop's built-in panel first where the compositor
// places the overlay, the primary one otherwise, and the designed figures with none at all.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "src/overlay_monitor.hpp"

namespace vellumbar {
namespace {

// Only name, left edge, width and scale vary; the top edge is fixed at 0 and the height at 1080,
// as no expectation here turns on them.
shell::Monitor monitor(std::string name, int32_t x, uint32_t width, double scale) {
  return {.name = std::move(name), .position = {x, 0}, .size = {width, 1080}, .scale_factor = scale};
}

// Calls the chooser with three arguments, leaving the show-on setting and the monitor name at
// their defaults. The flag built_in_first stands for the platform: true in the Wayland cases,
// false in the X11 ones.
TEST(OverlayMonitor, TheBuiltInPanelComesFirstOnlyWhereTheCompositorPlacesTheOverlay) {
  const auto external = monitor("HDMI-A-1", 0, 3840, 1);
  const auto laptop = monitor("eDP-1", 3840, 3024, 2);
  const auto second_laptop = monitor("eDP-2", 6864, 2560, 1.5);
  struct Case {
    const char* what;
    std::vector<shell::Monitor> all;
    std::optional<shell::Monitor> primary;
    bool built_in_first;
    std::optional<std::string> chosen;
  };
  // The list and the primary are separate inputs, and two rows rely on that. With an empty list
  // the primary laptop is still chosen, and with "DP-eDP" as the one listed monitor the answer is
  // HDMI-A-1, which is not in the list at all: the fallback is the primary, not the first entry.
  const std::vector<Case> cases{
      {"Wayland: the panel, though an external monitor is listed first", {external, laptop}, external, true, "eDP-1"},
      {"Wayland: the first of two panels", {external, laptop, second_laptop}, external, true, "eDP-1"},
      {"Wayland: no panel, so the first monitor", {external}, external, true, "HDMI-A-1"},
      {"X11: the primary, even with a panel beside it", {external, laptop}, external, false, "HDMI-A-1"},
      {"X11: a panel made primary", {}, laptop, false, "eDP-1"},
      {"no monitor at all", {}, std::nullopt, true, std::nullopt},
      {"a name that only contains eDP is no panel", {monitor("DP-eDP", 0, 1920, 1)}, external, true, "HDMI-A-1"},
  };
  for (const Case& c : cases) {
    const auto chosen = choose_overlay_monitor(c.all, c.primary, c.built_in_first);
    // Stops the test on a mismatch, so that inside the branch below c.chosen is known to hold a
    // name and can be dereferenced.
    ASSERT_EQ(chosen.has_value(), c.chosen.has_value()) << c.what;
    if (chosen) {
      EXPECT_EQ(chosen->name, *c.chosen) << c.what;
    }
  }
}

TEST(OverlayMonitor, ShowOnPicksTheUsersMonitorAndFallsBackToTheBuiltInRuleWhileItIsAway) {
  const auto external = monitor("HDMI-A-1", 0, 3840, 1);
  const auto laptop = monitor("eDP-1", 3840, 3024, 2);
  const auto side = monitor("DP-2", 6864, 2560, 1);
  struct Case {
    const char* what;
    std::vector<shell::Monitor> all;
    std::optional<shell::Monitor> primary;
    bool built_in_first;
    // The user's setting; the name after it matters for MONITOR, and the rows for the other two
    // settings leave it empty.
    ShowOn show_on;
    std::string name;
    std::optional<std::string> chosen;
  };
  // Rows are built so that a wrong rule gives a different monitor. For PRIMARY on X11 the primary,
  // DP-2, stands second in the list, so taking the first entry would give eDP-1. For the empty
  // name a nameless monitor stands first, so a plain comparison of names would pick it instead of
  // falling back to eDP-1.
  const std::vector<Case> cases{
      {"built-in on Wayland: the panel", {external, laptop}, external, true, ShowOn::BUILT_IN, "", "eDP-1"},
      {"built-in on X11: as it always was, the primary", {external, laptop}, external, false, ShowOn::BUILT_IN, "", "HDMI-A-1"},
      {"primary on Wayland: the first monitor, not the panel", {external, laptop}, external, true, ShowOn::PRIMARY, "", "HDMI-A-1"},
      {"primary on X11: the primary", {laptop, side}, side, false, ShowOn::PRIMARY, "", "DP-2"},
      {"a named monitor on Wayland", {external, laptop, side}, external, true, ShowOn::MONITOR, "DP-2", "DP-2"},
      {"a named monitor on X11, not the primary", {external, laptop, side}, external, false, ShowOn::MONITOR, "eDP-1", "eDP-1"},
      {"a named monitor away, Wayland: the panel", {external, laptop}, external, true, ShowOn::MONITOR, "DP-2", "eDP-1"},
      {"a named monitor away, X11: the primary", {external, laptop}, external, false, ShowOn::MONITOR, "DP-2", "HDMI-A-1"},
      {"a name is matched whole, not by its start", {external, laptop}, external, true, ShowOn::MONITOR, "eDP", "eDP-1"},
      {"an empty name matches no nameless monitor", {monitor("", 0, 1920, 1), laptop}, external, true, ShowOn::MONITOR, "", "eDP-1"},
      {"no monitor at all", {}, std::nullopt, true, ShowOn::MONITOR, "DP-2", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto chosen = choose_overlay_monitor(c.all, c.primary, c.built_in_first, c.show_on, c.name);
    ASSERT_EQ(chosen.has_value(), c.chosen.has_value()) << c.what;
    if (chosen) {
      EXPECT_EQ(chosen->name, *c.chosen) << c.what;
    }
  }
  // The named monitor's own area, not the primary's, is what the overlay and the tracker get.
  const auto named = choose_overlay_monitor({external, side}, external, false, ShowOn::MONITOR, "DP-2");
  ASSERT_TRUE(named);
  // The origin 6864 is 3840 + 3024, the right edge of the laptop in the layout above. Taking the
  // primary's area by mistake would give origin 0 and width 3840.
  EXPECT_EQ(named->area, (MonitorArea{.origin_x = 6864, .origin_y = 0, .physical_width = 2560, .scale = 1}));
}

// No primary is given, so the panel has to be found from the list alone.
TEST(OverlayMonitor, TheChosenMonitorsAreaIsWhatTheTrackerAndThePlacementUse) {
  const auto chosen = choose_overlay_monitor({monitor("eDP-1", 3840, 3024, 2)}, std::nullopt, true);
  ASSERT_TRUE(chosen);
  // The width stays in device pixels: 3024 at scale 2 is not halved to 1512 here, and the scale
  // travels beside it for whoever needs points.
  EXPECT_EQ(chosen->area, (MonitorArea{.origin_x = 3840, .origin_y = 0, .physical_width = 3024, .scale = 2}));
  // With no monitor the placement falls back to the designed scale.
  EXPECT_EQ(OverlayMonitor{}.area.scale, 2);
}

}  // namespace
}  // namespace vellumbar
