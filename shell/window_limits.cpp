/*
 * Checks a window's size and position before they are used; the first width, height or coordinate
 * out of bounds is refused with a text that names it and its value.
 */
#include "shell/window_limits.hpp"

#include <cmath>
#include <string>

namespace shell {
namespace {

std::string number_text(double value) {
  if (std::isnan(value)) return "not a number";
  if (std::isinf(value)) return value > 0 ? "infinity" : "minus infinity";
  std::string text = std::to_string(value);
  // std::to_string gives six decimals: 1.250000 becomes 1.25, while 800.000000 becomes "800." and
  // then loses its point as well.
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

platform::Result<LogicalSize> checked_window_size(double width, double height, double scale) {
  for (auto [name, value] : {std::pair{"width", width}, std::pair{"height", height}}) {
    if (!std::isfinite(value) || value < 1)
      return platform::fail(std::string("the window's ") + name + " must be at least 1, not " + number_text(value));
    // At scale 2 a width of 16383.5 gives 32767 pixels and passes, while 16384 gives 32768 and is
    // refused.
    if (value * scale > largest_window_extent)
      return platform::fail(std::string("the window's ") + name + " of " + number_text(value) +
                            " points is more than the windowing system accepts (" +
                            number_text(largest_window_extent) + " pixels at scale " + number_text(scale) + ")");
  }
  return LogicalSize{width, height};
}

platform::Result<PhysicalPosition> checked_window_position(double x, double y) {
  for (auto [name, value] : {std::pair{"x", x}, std::pair{"y", y}}) {
    if (!std::isfinite(value) || value < smallest_window_coordinate || value > largest_window_coordinate)
      return platform::fail(std::string("the window's ") + name + " of " + number_text(value) +
                            " is outside what the windowing system accepts (" + number_text(smallest_window_coordinate) +
                            " to " + number_text(largest_window_coordinate) + ")");
  }
  // The range check above keeps both casts in bounds; they cut toward zero, so 10.9 becomes 10 and
  // -0.5 becomes 0.
  return PhysicalPosition{static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

}  // namespace shell
