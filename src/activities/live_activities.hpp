#pragma once
// The live activities: the volume and the battery shown briefly in the collapsed notch. Each
// follows its desktop service only while its switch is on (the pages send the switches with
// "set_live_activities"), and sends its event ("volume", "battery") only for a change the
// peek rules let through, so no page receives an event it would discard.
#include <memory>
#include <mutex>

#include "platform/battery_watch.hpp"
#include "platform/volume_watch.hpp"
#include "shell/app.hpp"

namespace vellumbar {

class LiveActivities {
 public:
  // Starts the watch of each activity that is switched on and ends the others.
  void set(shell::App app, bool volume, bool battery);
  // Ends both for good (the program is ending).
  void stop();

 private:
  std::mutex mutex_;  // guards the watches and `stopped_`
  std::unique_ptr<platform::VolumeWatch> volume_;
  std::unique_ptr<platform::BatteryWatch> battery_;
  bool stopped_ = false;
};

LiveActivities& live_activities();

}  // namespace vellumbar
