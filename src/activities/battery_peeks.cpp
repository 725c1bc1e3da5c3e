/*
 * Turns a stream of battery readings into the few worth a peek. Each reading is compared with the
 * one before it and tested against two thresholds that disarm when reached, so readings must
 * arrive in order. Power states are also mapped to the page's states, and those to and from their
 * text.
 */
#include "src/activities/battery_peeks.hpp"

#include <cmath>

namespace vellumbar {
namespace {

using platform::PowerState;

// A pending charge counts as plugged in; a state not listed here is treated as running on the
// battery.
bool on_power(PowerState state) {
  return state == PowerState::Charging || state == PowerState::FullyCharged || state == PowerState::PendingCharge;
}

}  // namespace

BatteryState battery_state_of(PowerState state) {
  if (state == PowerState::FullyCharged) return BatteryState::FULL;
  return on_power(state) ? BatteryState::CHARGING : BatteryState::DISCHARGING;
}

void BatteryPeeks::restart() { last_.reset(); }

bool BatteryPeeks::cross_thresholds(double percentage) {
  bool crossed = false;
  // The loop goes on after a hit: a drop from 25 to 8 disarms both levels and yields one peek.
  for (auto& threshold : thresholds_) {
    if (threshold.armed && percentage <= threshold.level) {
      threshold.armed = false;
      crossed = true;
    }
  }
  return crossed;
}

void BatteryPeeks::rearm_thresholds(double percentage, bool charging) {
  for (auto& threshold : thresholds_) {
    // The 20 level, once shown, stays disarmed at 22.9 and is armed again at 23.
    if (charging || percentage >= threshold.level + rearm_margin) threshold.armed = true;
  }
}

std::optional<BatteryPeek> BatteryPeeks::read(const platform::BatteryStatus& status) {
  if (!status.present) {
    // The next reading becomes a baseline, but the armed flags stay as they are.
    last_.reset();
    return std::nullopt;
  }
  const bool plugged = on_power(status.state);
  const auto previous = last_;
  last_ = status;
  rearm_thresholds(status.percentage, plugged);

  bool peek = false;
  if (!previous) {
    // The baseline: a threshold it is already below is taken as shown.
    if (!plugged) cross_thresholds(status.percentage);
  } else {
    const bool was_plugged = on_power(previous->state);
    // Going from charging to full leaves the plugged state unchanged, so it needs its own test.
    const bool became_full = status.state == PowerState::FullyCharged && previous->state != PowerState::FullyCharged;
    peek = plugged != was_plugged || became_full;
    // Every threshold reached is crossed now, so a plug-out below one does not show it again later.
    if (!plugged && cross_thresholds(status.percentage)) peek = true;
  }
  if (!peek) return std::nullopt;
  return BatteryPeek{.percentage = std::round(status.percentage), .state = battery_state_of(status.state)};
}

std::string_view battery_state_text(BatteryState state) {
  switch (state) {
    case BatteryState::CHARGING:
      return "CHARGING";
    case BatteryState::DISCHARGING:
      return "DISCHARGING";
    case BatteryState::FULL:
      return "FULL";
  }
  return "DISCHARGING";
}

std::optional<BatteryState> battery_state_from_text(std::string_view text) {
  for (auto state : {BatteryState::CHARGING, BatteryState::DISCHARGING, BatteryState::FULL}) {
    if (battery_state_text(state) == text) return state;
  }
  return std::nullopt;
}

}  // namespace vellumbar
