#pragma once
// Where the pointer has to be for the notch to open and to stay open, and what the
// hover tracker does about it at each poll. Pure functions: no clock, no display.
#include <chrono>
#include <cstdint>

namespace vellumbar {

// The two hover zones, in points, hanging from the top edge of the screen and
// centred on its middle.
struct HoverZones {
  int32_t centre = 0;           // the screen's horizontal middle
  double notch_width = 0;       // the resting notch's zone
  double notch_height = 0;
  double focused_width = 0;     // the expanded panel's zone
  double focused_height = 0;
};

// A pointer position in points, origin at the top-left corner of the main display.
struct PointerPoints {
  int32_t x = 0;
  int32_t y = 0;
};

enum class HoverAction { Nothing, Expand, Collapse };

// Right after an expansion the notch stays open only while the pointer stays on the
// notch itself, so brushing past it does not leave the panel open.
inline constexpr int64_t brush_past_ms = 800;

// Both zones have inclusive bounds with the fractional part of each half width and
// of each height dropped, and no lower bound on y (the menu bar counts too).
bool over_notch_zone(const HoverZones& zones, PointerPoints pointer);
bool inside_panel_zone(const HoverZones& zones, PointerPoints pointer);

// A zone as a rectangle of the overlay window, in points from its top-left corner, for a
// window `window_width` points wide centred on the screen's middle: each zone's columns and
// rows, its bounds included, from the window's top edge down.
struct WindowRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;

  bool operator==(const WindowRect&) const = default;
};
WindowRect notch_zone_in_window(const HoverZones& zones, double window_width);
WindowRect panel_zone_in_window(const HoverZones& zones, double window_width);

// The tracker's decision for one poll; `enlarged` is the flag's current value.
HoverAction decide_hover(const HoverZones& zones, PointerPoints pointer, bool enlarged,
                         int64_t ms_since_expansion);

// Elapsed time in whole milliseconds, rounded down.
int64_t whole_milliseconds(std::chrono::nanoseconds elapsed);

// The geometry was designed for scale factor 2; these take the monitor's real scale,
// and give the designed figures at 2.

// The screen's middle in points: the physical width ÷ (2 × scale), rounded toward zero.
int32_t screen_centre_points(uint32_t physical_width, double scale);

// The overlay's left edge in device pixels, centring a window `window_width` points
// wide: half the physical width − window_width × scale ÷ 2, each rounded toward zero.
int32_t overlay_x(uint32_t physical_width, double window_width, double scale);

// A device-pixel position in points, each coordinate rounded toward zero.
PointerPoints to_points(int32_t x_device, int32_t y_device, double scale);

}  // namespace vellumbar
