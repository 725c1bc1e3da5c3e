#pragma once
// What a live activity's peek shows, as the pages receive it in the "volume" and "battery" events
// (the records VolumePeek and BatteryPeek of src/bridge_schema.json).
#include <optional>
#include <string_view>

namespace vellumbar {

struct VolumePeek {
  double level = 0;  // the default output's level in percent of its normal volume, whole
  bool muted = false;
};

enum class BatteryState { CHARGING, DISCHARGING, FULL };

std::string_view battery_state_text(BatteryState state);
// The exact (case-sensitive) inverse of battery_state_text.
std::optional<BatteryState> battery_state_from_text(std::string_view text);

struct BatteryPeek {
  double percentage = 0;  // whole percent
  BatteryState state = BatteryState::DISCHARGING;
};

}  // namespace vellumbar
