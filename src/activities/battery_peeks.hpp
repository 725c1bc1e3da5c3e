#pragma once
// When the battery shows in the notch: charging starting or stopping, the battery becoming
// full, and once each the fall to 20 % and to 10 % while discharging.
//
// A low threshold, once shown, is armed again only when the battery charges or rises to
// `rearm_margin` points above it, so a level that wobbles around 20 % (UPower reports
// fractions; a laptop under varying load goes 20, 21, 20, 19, 20 %) shows once. The first
// reading (at start, after UPower came back, after a battery came) is the baseline: it shows
// nothing, and a threshold already below it counts as shown.
#include <optional>

#include "platform/battery_watch.hpp"
#include "src/activities/peek_records.hpp"

namespace vellumbar {

class BatteryPeeks {
 public:
  static constexpr double low_threshold = 20;
  static constexpr double critical_threshold = 10;
  static constexpr double rearm_margin = 3;

  // UPower went away or came back: the next reading is the baseline.
  void restart();
  // The peek this reading calls for, if any. A reading without a battery shows nothing.
  std::optional<BatteryPeek> read(const platform::BatteryStatus& status);

 private:
  struct Threshold {
    double level;
    bool armed = true;
  };
  // Crosses the thresholds a discharging level has reached: true when one was armed.
  bool cross_thresholds(double percentage);
  void rearm_thresholds(double percentage, bool on_power);

  std::optional<platform::BatteryStatus> last_;
  Threshold thresholds_[2] = {{low_threshold}, {critical_threshold}};
};

// The page's word for a UPower state: full, charging (plugged in and not full), discharging.
BatteryState battery_state_of(platform::PowerState state);

}  // namespace vellumbar
