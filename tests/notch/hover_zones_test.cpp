// The hover tracker's decision, one table per rule.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "src/hover_zones.hpp"

namespace vellumbar {
namespace {

// A 254-ppi notch on a 3024-pixel-wide screen at scale 2.
constexpr HoverZones zones{.centre = 756,
                           .notch_width = 210,
                           .notch_height = 37.2,
                           .focused_width = 434,
                           .focused_height = 126};

const char* name(HoverAction action) {
  switch (action) {
    case HoverAction::Nothing: return "nothing";
    case HoverAction::Expand: return "expand";
    case HoverAction::Collapse: return "collapse";
  }
  return "?";
}

struct ZoneCase {
  PointerPoints pointer;
  bool over_notch;
  bool in_panel;
};

TEST(HoverZones, BoundsAreInclusiveWithFractionsDroppedAndNoLowerY) {
  const std::vector<ZoneCase> cases = {
      {{756, 0}, true, true},
      {{651, 10}, true, true},     // 756 − 105
      {{861, 10}, true, true},     // 756 + 105
      {{650, 10}, false, true},
      {{862, 10}, false, true},
      {{756, 37}, true, true},     // 37.2 drops to 37
      {{756, 38}, false, true},
      {{756, -500}, true, true},   // above the screen still counts
      {{539, 126}, false, true},   // 756 − 217, 126
      {{973, 126}, false, true},   // 756 + 217
      {{538, 50}, false, false},
      {{974, 50}, false, false},
      {{756, 127}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("pointer " + std::to_string(c.pointer.x) + "," + std::to_string(c.pointer.y));
    EXPECT_EQ(over_notch_zone(zones, c.pointer), c.over_notch);
    EXPECT_EQ(inside_panel_zone(zones, c.pointer), c.in_panel);
  }
}

TEST(HoverZones, HalfWidthDropsItsFraction) {
  // 190.33 ÷ 2 = 95.16 → 95: x from 661 to 851.
  HoverZones narrow = zones;
  narrow.notch_width = 190.33;
  EXPECT_TRUE(over_notch_zone(narrow, {661, 0}));
  EXPECT_TRUE(over_notch_zone(narrow, {851, 0}));
  EXPECT_FALSE(over_notch_zone(narrow, {660, 0}));
  EXPECT_FALSE(over_notch_zone(narrow, {852, 0}));
}

// Where only the overlay's own input area sees the pointer, that area must be exactly the
// zone: a column too few and the notch cannot be reached there, one too many and the tracker
// hears of a pointer it then ignores. Every window point is checked against the zone rules
// for the 520-point window centred on the screen (its left edge at 756 − 260).
TEST(HoverZones, InputAreasInTheWindowAreExactlyTheZones) {
  for (double notch_width : {210.0, 190.33, 185.0}) {
    HoverZones sized = zones;
    sized.notch_width = notch_width;
    const WindowRect notch = notch_zone_in_window(sized, 520);
    const WindowRect panel = panel_zone_in_window(sized, 520);
    const auto contains = [](const WindowRect& r, int32_t x, int32_t y) {
      return r.x <= x && x < r.x + r.width && r.y <= y && y < r.y + r.height;
    };
    for (int32_t y = 0; y < 146; ++y) {
      for (int32_t x = -3; x < 523; ++x) {
        const PointerPoints on_screen{756 - 260 + x, y};
        ASSERT_EQ(contains(notch, x, y), over_notch_zone(sized, on_screen))
            << "notch " << notch_width << " at window point " << x << "," << y;
        ASSERT_EQ(contains(panel, x, y), inside_panel_zone(sized, on_screen)) << "panel at " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(notch_zone_in_window(zones, 520), (WindowRect{155, 0, 211, 38}));
  EXPECT_EQ(panel_zone_in_window(zones, 520), (WindowRect{43, 0, 435, 127}));
}

struct DecisionCase {
  std::string what;
  PointerPoints pointer;
  bool enlarged;
  int64_t ms_since_expansion;
  HoverAction expected;
};

TEST(HoverDecision, Table) {
  const PointerPoints on_notch{756, 20};
  const PointerPoints in_panel_only{756, 100};
  const PointerPoints outside{756, 300};
  const PointerPoints beside_panel{1000, 20};
  const std::vector<DecisionCase> cases = {
      {"collapsed, pointer arrives on the notch", on_notch, false, 5000, HoverAction::Expand},
      {"collapsed, pointer arrives right after an expansion", on_notch, false, 0, HoverAction::Expand},
      {"collapsed, pointer in the panel zone only", in_panel_only, false, 5000, HoverAction::Nothing},
      {"collapsed, pointer elsewhere", outside, false, 5000, HoverAction::Nothing},
      {"expanded, pointer rests on the notch", on_notch, true, 100, HoverAction::Nothing},
      {"expanded, pointer rests on the notch for long", on_notch, true, 5000, HoverAction::Nothing},
      {"brushed past: off the notch 799 ms after", in_panel_only, true, 799, HoverAction::Collapse},
      {"brushed past: off the notch at once", in_panel_only, true, 0, HoverAction::Collapse},
      {"rested: inside the panel at 800 ms", in_panel_only, true, 800, HoverAction::Nothing},
      {"rested: inside the panel long after", in_panel_only, true, 60'000, HoverAction::Nothing},
      {"rested: below the panel", outside, true, 5000, HoverAction::Collapse},
      {"rested: beside the panel", beside_panel, true, 5000, HoverAction::Collapse},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_STREQ(name(decide_hover(zones, c.pointer, c.enlarged, c.ms_since_expansion)),
                 name(c.expected));
  }
}

TEST(HoverDecision, OverTheNotchButOutsideAWiderNotchsPanelCollapses) {
  // A notch zone wider than the panel: on the notch yet outside the panel.
  HoverZones wide = zones;
  wide.notch_width = 600;
  EXPECT_EQ(decide_hover(wide, {1000, 10}, true, 5000), HoverAction::Collapse);
  EXPECT_EQ(decide_hover(wide, {1000, 10}, false, 5000), HoverAction::Expand);
}

TEST(HoverDecision, ElapsedTimeIsRoundedDownToWholeMilliseconds) {
  using namespace std::chrono_literals;
  EXPECT_EQ(whole_milliseconds(799'999'999ns), 799);
  EXPECT_EQ(whole_milliseconds(800ms), 800);
  EXPECT_EQ(whole_milliseconds(2s + 5'500'000ns), 2005);
}

struct ScaleCase {
  double scale;
  uint32_t physical_width;
  int32_t centre;
  int32_t window_x;
};

TEST(ScaleFactor, PlacementAndCentre) {
  const std::vector<ScaleCase> cases = {
      {2, 3024, 756, 992},     // the designed figures: 1512 − 520
      {2, 3025, 756, 992},     // odd widths round toward zero
      {1, 3024, 1512, 1252},   // 520 device pixels centred on 1512
      {1, 1920, 960, 700},
      {1.5, 2880, 960, 1050},  // 520 × 1.5 = 780 device pixels
      {2, 0, 0, -520},         // no monitor: the left edge at −520, centre 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale) + " width " + std::to_string(c.physical_width));
    EXPECT_EQ(screen_centre_points(c.physical_width, c.scale), c.centre);
    EXPECT_EQ(overlay_x(c.physical_width, 520, c.scale), c.window_x);
  }
}

TEST(ScaleFactor, PointerInPoints) {
  EXPECT_EQ(to_points(1513, 75, 2).x, 756);
  EXPECT_EQ(to_points(1513, 75, 2).y, 37);
  EXPECT_EQ(to_points(1513, 75, 1).x, 1513);
  EXPECT_EQ(to_points(-3, -3, 2).x, -1);  // toward zero
}

TEST(ScaleFactor, SameZonesAtScaleOne) {
  // At scale 1 the centre is 1512 points and one point is one device pixel.
  HoverZones at_one = zones;
  at_one.centre = screen_centre_points(3024, 1);
  EXPECT_TRUE(over_notch_zone(at_one, to_points(1512 - 105, 37, 1)));
  EXPECT_FALSE(over_notch_zone(at_one, to_points(1512 - 106, 37, 1)));
  EXPECT_FALSE(over_notch_zone(at_one, to_points(1512, 38, 1)));
  // At scale 2 the same zone spans twice as many device pixels.
  EXPECT_TRUE(over_notch_zone(zones, to_points(1512 - 210, 75, 2)));
  EXPECT_FALSE(over_notch_zone(zones, to_points(1512 - 211, 75, 2)));
}

}  // namespace
}  // namespace vellumbar
