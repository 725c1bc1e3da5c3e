// When the battery peeks: charging starting and stopping, full, and each low threshold once per
// discharge, with a wobbling level shown once.
#include "src/activities/battery_peeks.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vellumbar {
namespace {

using platform::BatteryStatus;
using platform::PowerState;

// Short names for the power states fed in, as the table pairs them with the separate BatteryState
// values expected out.
constexpr auto Charging = PowerState::Charging;
constexpr auto Discharging = PowerState::Discharging;
constexpr auto Full = PowerState::FullyCharged;

// One reading and what it must cause. Steps of a case build on each other, because the rules
// remember earlier readings.
struct Step {
  BatteryStatus status;
  std::optional<BatteryState> peek;  // the state shown, or nothing
  // Zero is a real level, so a negative number marks the steps that leave the percentage
  // unchecked.
  double shown_percentage = -1;      // checked when not negative
};

// Sets present, which the default-constructed status below leaves at its default; that one stands
// for a machine without a battery.
BatteryStatus battery(double percentage, PowerState state) { return {.present = true, .percentage = percentage, .state = state}; }
const BatteryStatus no_battery{};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

// Each case starts with fresh rules, so its first reading is only a baseline. The numbers pin the
// edges: 19.6 is shown as 20, and after a peek at 20 a rise to 22.9 keeps that threshold spent
// while 23 arms it again. A change of charging state peeks by itself, so in the case that unplugs
// at 21 the first peek is for the unplugging and the next, at 20, is for the threshold. Unplugging
// at 15 uses up the 20 % threshold, so 14 is silent and 10 peeks.
const Case cases[] = {
    {"the first reading shows nothing, even low", {{battery(15, Discharging), std::nullopt}}},
    {"plugging in and out peeks each time",
     {{battery(50, Discharging), std::nullopt},
      {battery(50, Charging), BatteryState::CHARGING, 50},
      {battery(51, Charging), std::nullopt},
      {battery(51, Discharging), BatteryState::DISCHARGING, 51}}},
    {"full peeks once, and unplugging a full battery peeks",
     {{battery(98, Charging), std::nullopt},
      {battery(100, Full), BatteryState::FULL, 100},
      {battery(100, Full), std::nullopt},
      {battery(100, Discharging), BatteryState::DISCHARGING}}},
    {"falling through 20 % and 10 % peeks once each, rounded",
     {{battery(25, Discharging), std::nullopt},
      {battery(21, Discharging), std::nullopt},
      {battery(19.6, Discharging), BatteryState::DISCHARGING, 20},
      {battery(15, Discharging), std::nullopt},
      {battery(10, Discharging), BatteryState::DISCHARGING, 10},
      {battery(5, Discharging), std::nullopt}}},
    {"a level that wobbles around 20 % peeks once",
     {{battery(22, Discharging), std::nullopt},
      {battery(20, Discharging), BatteryState::DISCHARGING},
      {battery(21, Discharging), std::nullopt},
      {battery(20, Discharging), std::nullopt},
      {battery(22.9, Discharging), std::nullopt},
      {battery(19, Discharging), std::nullopt}}},
    {"rising clearly above a threshold arms it again",
     {{battery(22, Discharging), std::nullopt},
      {battery(20, Discharging), BatteryState::DISCHARGING},
      {battery(23, Discharging), std::nullopt},
      {battery(20, Discharging), BatteryState::DISCHARGING}}},
    {"charging arms the thresholds again for the next discharge",
     {{battery(22, Discharging), std::nullopt},
      {battery(20, Discharging), BatteryState::DISCHARGING},
      {battery(20, Charging), BatteryState::CHARGING},
      {battery(21, Discharging), BatteryState::DISCHARGING},
      {battery(20, Discharging), BatteryState::DISCHARGING}}},
    {"unplugging below a threshold peeks once, not again for that threshold",
     {{battery(15, Charging), std::nullopt},
      {battery(15, Discharging), BatteryState::DISCHARGING},
      {battery(14, Discharging), std::nullopt},
      {battery(10, Discharging), BatteryState::DISCHARGING}}},
    {"a fall through both thresholds at once peeks once",
     {{battery(30, Discharging), std::nullopt}, {battery(8, Discharging), BatteryState::DISCHARGING}, {battery(7, Discharging), std::nullopt}}},
    {"a battery removed and put back starts from a new baseline",
     {{battery(50, Discharging), std::nullopt},
      {no_battery, std::nullopt},
      {battery(50, Charging), std::nullopt},
      {battery(50, Discharging), BatteryState::DISCHARGING}}},
    {"no battery at all shows nothing", {{no_battery, std::nullopt}, {no_battery, std::nullopt}}},
};

TEST(BatteryPeeks, FollowsTheTable) {
  for (const auto& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    BatteryPeeks rules;
    for (std::size_t i = 0; i < test_case.steps.size(); ++i) {
      // Adds the step's index to the case name in a failure message, since the steps of a case
      // often look alike.
      SCOPED_TRACE(i);
      const auto& step = test_case.steps[i];
      const auto peek = rules.read(step.status);
      // Stops the test at the first mismatch, as later steps depend on the state reached here. It
      // also guarantees that the expected state read below holds a value.
      ASSERT_EQ(peek.has_value(), step.peek.has_value());
      if (!peek) continue;
      EXPECT_EQ(peek->state, *step.peek);
      if (step.shown_percentage >= 0) {
        EXPECT_EQ(peek->percentage, step.shown_percentage);
      }
    }
  }
}

TEST(BatteryPeeks, UPowerComingBackIsABaseline) {
  BatteryPeeks rules;
  ASSERT_FALSE(rules.read(battery(50, Discharging)));
  // Without this call the next reading would be a change from discharging to charging, which peeks
  // in the table above.
  rules.restart();
  // UPower restarted while the charger was plugged in: no "charging" peek for what was not seen.
  EXPECT_FALSE(rules.read(battery(50, Charging)));
  // The reading after the restart has become the new baseline, so a change from it peeks again.
  EXPECT_TRUE(rules.read(battery(50, Discharging)));
}

// The pending states count as the direction they lead to, and an empty battery counts as
// discharging. Raw numbers are converted separately: 4 is fully charged, and 99, which names no
// state, becomes Unknown.
TEST(BatteryPeeks, StatesMapToThePagesWords) {
  EXPECT_EQ(battery_state_of(PowerState::PendingCharge), BatteryState::CHARGING);
  EXPECT_EQ(battery_state_of(PowerState::FullyCharged), BatteryState::FULL);
  EXPECT_EQ(battery_state_of(PowerState::PendingDischarge), BatteryState::DISCHARGING);
  EXPECT_EQ(battery_state_of(PowerState::Empty), BatteryState::DISCHARGING);
  EXPECT_EQ(platform::power_state_of(4), PowerState::FullyCharged);
  EXPECT_EQ(platform::power_state_of(99), PowerState::Unknown);
}

}  // namespace
}  // namespace vellumbar
