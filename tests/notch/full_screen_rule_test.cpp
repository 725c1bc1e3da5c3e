// When the notch steps aside: only with the option on, only for a focused full-screen window,
// and only when that window is on the overlay's monitor.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "src/full_screen_rule.hpp"

namespace vellumbar {
namespace {

using platform::FocusedWindow;
using platform::ScreenRect;

TEST(FullScreenRule, StepsAsideOnlyForAFocusedFullScreenWindowOnTheOverlaysMonitor) {
  // The overlay's monitor, right of a 1920-pixel one.
  const ScreenRect monitor{.x = 1920, .y = 0, .width = 2560, .height = 1600};
  const FocusedWindow full_here{.full_screen = true, .area = monitor};
  const FocusedWindow full_elsewhere{.full_screen = true, .area = {.x = 0, .y = 0, .width = 1920, .height = 1080}};
  const FocusedWindow windowed_here{.full_screen = false, .area = {.x = 2000, .y = 40, .width = 800, .height = 600}};
  struct Case {
    const char* what;
    bool option;
    std::optional<FocusedWindow> focused;
    ScreenRect monitor;
    bool hidden;
  };
  const std::vector<Case> cases{
      {"full screen on the overlay's monitor", true, full_here, monitor, true},
      {"the same with the option off", false, full_here, monitor, false},
      {"full screen on the other monitor", true, full_elsewhere, monitor, false},
      {"a window that is not full screen", true, windowed_here, monitor, false},
      {"no focused window", true, std::nullopt, monitor, false},
      {"a monitor of no known size", true, full_here, ScreenRect{}, false},
      // A window manager may leave a full-screen window a pixel off, or span a border.
      {"full screen, a pixel larger than the monitor",
       true, FocusedWindow{.full_screen = true, .area = {.x = 1919, .y = -1, .width = 2562, .height = 1602}}, monitor, true},
      {"full screen, its centre on the monitor's last column",
       true, FocusedWindow{.full_screen = true, .area = {.x = 4478, .y = 0, .width = 3, .height = 10}}, monitor, true},
      {"full screen, its centre just past the monitor's right edge",
       true, FocusedWindow{.full_screen = true, .area = {.x = 4479, .y = 0, .width = 3, .height = 10}}, monitor, false},
      {"full screen on a monitor below",
       true, FocusedWindow{.full_screen = true, .area = {.x = 1920, .y = 1600, .width = 2560, .height = 1600}}, monitor, false},
  };
  for (const Case& c : cases) EXPECT_EQ(notch_steps_aside(c.option, c.focused, c.monitor), c.hidden) << c.what;
}

}  // namespace
}  // namespace vellumbar
