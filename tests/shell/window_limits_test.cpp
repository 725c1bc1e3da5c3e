// Window sizes and positions are checked against what X11 and GTK accept.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shell/window_limits.hpp"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
// Comparisons with this value are false, so a limit written as a plain "less than" test would let
// it through; the cases below make sure it is refused.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(WindowLimits, SizesWithinSixteenBitsAtTheScaleAreAccepted) {
  struct Case {
    double width, height, scale;
    const char* error;  // nullptr: accepted
  };
  // The upper limit applies to points times scale: 16383.5 at scale 2 is exactly 32767 pixels and
  // passes, while 16384 gives 32768 and fails. The lower limit of 1 is what the message cites for
  // infinity and for not a number as well.
  for (const auto& c : {
           Case{520, 146, 2, nullptr},
           Case{1, 1, 1, nullptr},
           Case{32767, 32767, 1, nullptr},
           Case{16383.5, 10, 2, nullptr},
           Case{16384, 10, 2, "the window's width of 16384 points is more than the windowing system accepts (32767 pixels at scale 2)"},
           Case{1e9, 100, 1, "the window's width of 1000000000 points is more than the windowing system accepts (32767 pixels at scale 1)"},
           Case{100, 32768, 1, "the window's height of 32768 points is more than the windowing system accepts (32767 pixels at scale 1)"},
           Case{0, 100, 1, "the window's width must be at least 1, not 0"},
           Case{100, -5, 1, "the window's height must be at least 1, not -5"},
           Case{0.5, 100, 1, "the window's width must be at least 1, not 0.5"},
           Case{inf, 100, 1, "the window's width must be at least 1, not infinity"},
           Case{100, nan, 1, "the window's height must be at least 1, not not a number"},
       }) {
    auto checked = shell::checked_window_size(c.width, c.height, c.scale);
    if (!c.error) {
      ASSERT_TRUE(checked) << c.width << "×" << c.height << ": " << checked.error();
      // The accepted width comes back unrounded, so 16383.5 stays 16383.5.
      EXPECT_EQ(checked->width, c.width);
    } else {
      ASSERT_FALSE(checked) << c.width << "×" << c.height;
      EXPECT_EQ(checked.error().text, c.error);
    }
  }
}

TEST(WindowLimits, PositionsWithinSixteenBitCoordinatesAreAccepted) {
  struct Case {
    double x, y;
    const char* error;
  };
  // Positions take no scale, and their range is that of a signed 16-bit number, so -32768 passes
  // while 32768 does not. Large values are spelled out in the message without an exponent.
  for (const auto& c : {
           Case{0, 0, nullptr},
           Case{-32768, 32767, nullptr},
           Case{992.7, -10, nullptr},
           Case{32768, 0, "the window's x of 32768 is outside what the windowing system accepts (-32768 to 32767)"},
           Case{0, -1e12, "the window's y of -1000000000000 is outside what the windowing system accepts (-32768 to 32767)"},
           Case{-inf, 0, "the window's x of minus infinity is outside what the windowing system accepts (-32768 to 32767)"},
           Case{0, nan, "the window's y of not a number is outside what the windowing system accepts (-32768 to 32767)"},
       }) {
    auto checked = shell::checked_window_position(c.x, c.y);
    if (!c.error) {
      ASSERT_TRUE(checked) << c.x << "," << c.y << ": " << checked.error();
      // Fractions are cut toward zero, so 992.7 becomes 992. The cast is made only for accepted
      // values, because converting infinity, not a number or an out-of-range double to an integer
      // is undefined.
      EXPECT_EQ(checked->x, static_cast<int32_t>(c.x));
      EXPECT_EQ(checked->y, static_cast<int32_t>(c.y));
    } else {
      ASSERT_FALSE(checked) << c.x << "," << c.y;
      EXPECT_EQ(checked.error().text, c.error);
    }
  }
}

}  // namespace
