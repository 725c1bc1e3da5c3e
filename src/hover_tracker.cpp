#include "src/hover_tracker.hpp"

#include <thread>

#include "platform/accessibility.hpp"
#include "platform/log.hpp"
#include "platform/thread_name.hpp"
#include "src/stoppable_tasks.hpp"

namespace vellumbar {

HoverTracker::HoverTracker(HoverZones zones, std::shared_ptr<const MonitorBoard> monitor,
                           platform::PointerReader& pointer, FifoLocked<bool>& enlarged,
                           NotchOutputs outputs, Clock now, Pause pause)
    : zones_(zones),
      monitor_(std::move(monitor)),
      pointer_(pointer),
      enlarged_(enlarged),
      outputs_(std::move(outputs)),
      now_(std::move(now)),
      pause_(std::move(pause)),
      last_expansion_(now_()) {
  place_on(*monitor_->newer_than(seen_));
}

void HoverTracker::place_on(const MonitorArea& area) {
  area_ = area;
  zones_.centre = screen_centre_points(area.physical_width, area.scale);
}

bool HoverTracker::cycle() {
  auto device = pointer_.position();
  if (!device) {
    // Nothing to decide on; the next cycle reads again.
    pause_();
    return false;
  }
  if (auto moved = monitor_->newer_than(seen_)) place_on(*moved);
  // Points from the monitor's top-left corner, where the zones hang from.
  const PointerPoints pointer =
      to_points(device->x - area_.origin_x, device->y - area_.origin_y, area_.scale);

  auto enlarged = enlarged_.lock();
  if (monitor_->hidden()) {
    // Stepped aside for a full-screen window: there is no notch to rest on.
    if (*enlarged) collapse(*enlarged, outputs_);
    return true;
  }
  const int64_t since_expansion = whole_milliseconds(now_() - last_expansion_);
  switch (decide_hover(zones_, pointer, *enlarged, since_expansion)) {
    case HoverAction::Expand:
      last_expansion_ = now_();
      expand(*enlarged, outputs_);
      break;
    case HoverAction::Collapse:
      collapse(*enlarged, outputs_);
      break;
    case HoverAction::Nothing:
      break;
  }
  if (!*enlarged) return true;
  pause_();
  return false;
}

void HoverTracker::run(std::stop_token stop) {
  bool paced = false;  // the last wait ran its whole time with no motion
  while (!stop.stop_requested()) {
    if (!cycle()) {
      paced = false;
      continue;
    }
    // Outside the flag's lock, so a `hide_notch` never waits on a still pointer.
    if (!paced) pause_();
    const std::chrono::milliseconds rest =
        pointer_.sees_every_move() ? std::chrono::milliseconds(unchecked_rest_interval) : rest_recheck_interval;
    paced = !pointer_.wait_for_motion(stop, rest);
  }
}

void run_hover_tracker(const HoverTrackerStart& start, std::stop_token stop) {
  platform::name_this_thread("hover-tracker");
  while (!start.permission_recorded()) {
    if (!wait_unless_stopped(stop, permission_poll_interval)) return;
  }

  // A permission recorded earlier may have been withdrawn since.
  if (!platform::is_accessibility_trusted(true)) return;
  auto pointer = start.open_pointer();
  if (!pointer) {
    platform::log_error("Hover tracking stopped: ", pointer.error());
    return;
  }

  HoverTracker tracker(
      start.zones, start.monitor, **pointer, NOTCH_ENLARGED, start.outputs,
      [] { return std::chrono::steady_clock::now(); },
      [stop] { wait_unless_stopped(stop, hover_poll_interval); });
  tracker.run(stop);
}

}  // namespace vellumbar
