#pragma once
// What the windowing system accepts for a window's size and position. X11 carries both
// as 16-bit numbers, and GTK ends the program on a size past them, so every number a
// page or the core gives is checked here first and refused with a readable error.
#include <cstdint>

#include "platform/result.hpp"
#include "shell/window.hpp"

namespace shell {

inline constexpr double largest_window_extent = 32767;     // device pixels
inline constexpr double smallest_window_coordinate = -32768;
inline constexpr double largest_window_coordinate = 32767;

// A size in logical points at `scale` device pixels per point: finite, at least one
// point, and at most largest_window_extent device pixels each way.
platform::Result<LogicalSize> checked_window_size(double width, double height, double scale);

// A position in device pixels: finite and within the 16-bit coordinates.
platform::Result<PhysicalPosition> checked_window_position(double x, double y);

}  // namespace shell
