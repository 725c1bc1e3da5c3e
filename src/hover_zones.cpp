/*
 * Turns a pointer position and the time since the last expansion into a hover decision, and
 * converts between device pixels and points. A device position goes through to_points first, then
 * decide_hover tests it against the two zones. The window rectangles drop fractions the same way
 * as those tests, so both agree on the zones' edges. Nothing here keeps state.
 */
#include "src/hover_zones.hpp"

#include <cmath>

namespace vellumbar {

namespace {

// Fractional part dropped; the zone sizes are small positive figures.
int64_t whole(double value) { return static_cast<int64_t>(std::trunc(value)); }

bool inside(int32_t centre, double width, double height, PointerPoints pointer) {
  const int64_t half = whole(width * 0.5);
  return centre - half <= pointer.x && pointer.x <= centre + half && pointer.y <= whole(height);
}

WindowRect in_window(double window_width, double width, double height) {
  const auto half = static_cast<int32_t>(whole(width * 0.5));
  const auto middle = static_cast<int32_t>(whole(window_width * 0.5));
  // Both bounds count, hence the added ones: a width of 200 gives a half of 100 and 201 columns, a
  // height of 32.5 gives rows 0 to 32, so 33.
  return {middle - half, 0, 2 * half + 1, static_cast<int32_t>(whole(height)) + 1};
}

}  // namespace

WindowRect notch_zone_in_window(const HoverZones& zones, double window_width) {
  return in_window(window_width, zones.notch_width, zones.notch_height);
}

WindowRect panel_zone_in_window(const HoverZones& zones, double window_width) {
  return in_window(window_width, zones.focused_width, zones.focused_height);
}

bool over_notch_zone(const HoverZones& zones, PointerPoints pointer) {
  return inside(zones.centre, zones.notch_width, zones.notch_height, pointer);
}

bool inside_panel_zone(const HoverZones& zones, PointerPoints pointer) {
  return inside(zones.centre, zones.focused_width, zones.focused_height, pointer);
}

HoverAction decide_hover(const HoverZones& zones, PointerPoints pointer, bool enlarged,
                         int64_t ms_since_expansion) {
  const bool over_notch = over_notch_zone(zones, pointer);
  const bool in_panel = inside_panel_zone(zones, pointer);
  if (!enlarged) return over_notch ? HoverAction::Expand : HoverAction::Nothing;
  // Comes before the panel test: off the notch but inside the panel, 799 ms collapses and 800 ms
  // stays open.
  if (!over_notch && ms_since_expansion < brush_past_ms) return HoverAction::Collapse;
  return in_panel ? HoverAction::Nothing : HoverAction::Collapse;
}

int64_t whole_milliseconds(std::chrono::nanoseconds elapsed) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

int32_t screen_centre_points(uint32_t physical_width, double scale) {
  return static_cast<int32_t>(std::trunc(physical_width / (2.0 * scale)));
}

int32_t overlay_x(uint32_t physical_width, double window_width, double scale) {
  const auto half_width = static_cast<int32_t>(physical_width / 2);
  // With 1511 pixels, a 300-point window and scale 1.5 this is 755 - 225 = 530.
  return half_width - static_cast<int32_t>(std::trunc(window_width * scale / 2.0));
}

PointerPoints to_points(int32_t x_device, int32_t y_device, double scale) {
  // Rounding toward zero puts device pixel -1 at scale 2 on point 0, not -1.
  return {static_cast<int32_t>(std::trunc(x_device / scale)),
          static_cast<int32_t>(std::trunc(y_device / scale))};
}

}  // namespace vellumbar
