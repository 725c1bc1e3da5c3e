// Which monitor the overlay goes on: the laptop's built-in panel first where the compositor
// places the overlay, the primary one otherwise, and the designed figures with none at all.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "src/overlay_monitor.hpp"

namespace vellumbar {
namespace {

shell::Monitor monitor(std::string name, int32_t x, uint32_t width, double scale) {
  return {.name = std::move(name), .position = {x, 0}, .size = {width, 1080}, .scale_factor = scale};
}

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
    ASSERT_EQ(chosen.has_value(), c.chosen.has_value()) << c.what;
    if (chosen) {
      EXPECT_EQ(chosen->name, *c.chosen) << c.what;
    }
  }
}

TEST(OverlayMonitor, TheChosenMonitorsAreaIsWhatTheTrackerAndThePlacementUse) {
  const auto chosen = choose_overlay_monitor({monitor("eDP-1", 3840, 3024, 2)}, std::nullopt, true);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->area, (MonitorArea{.origin_x = 3840, .origin_y = 0, .physical_width = 3024, .scale = 2}));
  // With no monitor the placement falls back to the designed scale.
  EXPECT_EQ(OverlayMonitor{}.area.scale, 2);
}

}  // namespace
}  // namespace vellumbar
