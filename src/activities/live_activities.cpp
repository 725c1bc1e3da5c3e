/*
 * Starts and ends the volume and battery watches and forwards the peeks they call for as events. A
 * reading goes from a watch through its rules object, and a resulting peek is emitted through the
 * app. One shared instance holds both watches under a mutex; once stopped, it starts none again.
 */
#include "src/activities/live_activities.hpp"

#include "platform/log.hpp"
#include "src/activities/battery_peeks.hpp"
#include "src/activities/volume_peeks.hpp"
#include "src/bridge_records.hpp"

namespace vellumbar {
namespace {

void send(shell::App& app, std::string_view event, const Json& payload) {
  if (auto sent = app.emit(event, payload); !sent) platform::log_line("Failed to emit event: ", sent.error());
}

// The rules live with the watch and are only touched on its thread.
std::unique_ptr<platform::VolumeWatch> start_volume(shell::App app) {
  // Shared by both callbacks, which keep the rules alive; each start makes new ones, so the first
  // reading after switching on is a baseline.
  auto rules = std::make_shared<VolumePeeks>();
  return platform::watch_output_volume({
      .connected = [rules] { rules->connected(); },
      .reading =
          [rules, app](const platform::OutputVolume& reading) mutable {
            if (auto peek = rules->read(reading)) send(app, "volume", volume_peek_json(*peek));
          },
  });
}

std::unique_ptr<platform::BatteryWatch> start_battery(shell::App app) {
  auto rules = std::make_shared<BatteryPeeks>();
  return platform::watch_battery({
      .restarted = [rules] { rules->restart(); },
      .reading =
          [rules, app](const platform::BatteryStatus& status) mutable {
            if (auto peek = rules->read(status)) send(app, "battery", battery_peek_json(*peek));
          },
  });
}

}  // namespace

void LiveActivities::set(shell::App app, bool volume, bool battery) {
  // Declared outside the locked block, so a watch moved here is destroyed after the mutex is
  // released.
  std::unique_ptr<platform::VolumeWatch> ended_volume;
  std::unique_ptr<platform::BatteryWatch> ended_battery;
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    if (volume && !volume_) volume_ = start_volume(app);
    if (!volume) ended_volume = std::move(volume_);
    if (battery && !battery_) battery_ = start_battery(app);
    if (!battery) ended_battery = std::move(battery_);
  }
  // Ended outside the lock: each waits for its thread.
}

void LiveActivities::stop() {
  std::unique_ptr<platform::VolumeWatch> ended_volume;
  std::unique_ptr<platform::BatteryWatch> ended_battery;
  // Locals are destroyed in reverse order, so the lock, declared last, is released before the
  // watches end.
  std::lock_guard lock(mutex_);
  stopped_ = true;
  ended_volume = std::move(volume_);
  ended_battery = std::move(battery_);
}

LiveActivities& live_activities() {
  static LiveActivities activities;
  return activities;
}

}  // namespace vellumbar
