#pragma once
// The system's battery as UPower's display device reports it (all batteries as one).
#include <functional>
#include <memory>

namespace platform {

// UPower's device states.
enum class PowerState { Unknown, Charging, Discharging, Empty, FullyCharged, PendingCharge, PendingDischarge };

struct BatteryStatus {
  bool present = false;  // false: no battery, or no UPower
  double percentage = 0;
  PowerState state = PowerState::Unknown;
};

// UPower's number for a state (its `State` property); Unknown for a number it does not define.
PowerState power_state_of(unsigned number);

struct BatteryWatchEvents {
  // UPower appeared or went away: what it reports next is how things are, not a change.
  std::function<void()> restarted;
  // The display device as it is now, after UPower appeared and after each change it signals.
  // A status that is not `present` ends what was shown.
  std::function<void(const BatteryStatus&)> reading;
};

// Follows the system bus's UPower until destroyed, on a thread of its own; the events are
// called there. No system bus or no UPower is said at most once on standard error; UPower
// starting later is noticed by its name appearing on the bus, nothing is polled.
class BatteryWatch {
 public:
  virtual ~BatteryWatch() = default;
};

std::unique_ptr<BatteryWatch> watch_battery(BatteryWatchEvents events);

}  // namespace platform
