/*
 * Tests the centre of the focused full-screen window against the monitor's bounds, in doubled
 * 64-bit coordinates.
 */
#include "src/full_screen_rule.hpp"

#include <cstdint>

namespace vellumbar {

bool notch_steps_aside(bool hide_over_full_screen, const std::optional<platform::FocusedWindow>& focused,
                       const platform::ScreenRect& monitor) {
  if (!hide_over_full_screen || !focused || !focused->full_screen) return false;
  if (monitor.width <= 0 || monitor.height <= 0) return false;
  // Twice the centre, so odd sizes need no rounding.
  const int64_t centre_x = 2 * int64_t{focused->area.x} + focused->area.width;
  const int64_t centre_y = 2 * int64_t{focused->area.y} + focused->area.height;
  // The right and bottom edges are excluded, so a centre on the border between two adjoining
  // monitors belongs to one of them only.
  return centre_x >= 2 * int64_t{monitor.x} && centre_x < 2 * (int64_t{monitor.x} + monitor.width) &&
         centre_y >= 2 * int64_t{monitor.y} && centre_y < 2 * (int64_t{monitor.y} + monitor.height);
}

}  // namespace vellumbar
