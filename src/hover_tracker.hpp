#pragma once
// The hover tracker: polls the global pointer ten times a second while the notch is open,
// waits for the pointer to move while it is collapsed, and opens the notch when the pointer
// rests on it, closes it when the pointer leaves (hover_zones.hpp has the rules).
#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>

#include "platform/pointer.hpp"
#include "src/fifo_mutex.hpp"
#include "src/monitor_board.hpp"
#include "src/hover_zones.hpp"
#include "src/notch_expansion.hpp"

namespace vellumbar {

inline constexpr std::chrono::milliseconds hover_poll_interval{100};
inline constexpr std::chrono::seconds permission_poll_interval{1};
// At rest the tracker waits for the pointer to move instead of polling; a pointer moved
// without a device's motion (a warp) is still seen within this time.
inline constexpr std::chrono::seconds rest_recheck_interval{2};
// A reader that sees every move needs no recheck: the rest then waits a day at a time, which
// in effect is for ever and stays within the waits' millisecond counts.
inline constexpr std::chrono::hours unchecked_rest_interval{24};

// One poll after another; the time of the last expansion starts at construction.
class HoverTracker {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  using Pause = std::function<void()>;

  // `zones` gives the zones' sizes; their centre follows the monitor on `monitor`.
  HoverTracker(HoverZones zones, std::shared_ptr<const MonitorBoard> monitor, platform::PointerReader& pointer,
               FifoLocked<bool>& enlarged, NotchOutputs outputs, Clock now, Pause pause);

  // Reads the pointer once and decides. True when the notch is left collapsed with the
  // pointer read: then only a move of the pointer can change the next decision (nothing but
  // the tracker expands the notch), so the caller may wait for one, and the cycle returns
  // without pausing. Otherwise it pauses while still holding the flag, so a `hide_notch`
  // waiting for it goes before the next cycle. A monitor change moves the zones too; the
  // rest's recheck picks it up within its interval. While the overlay is hidden
  // (overlay_hiding.hpp), an open notch collapses and nothing opens it.
  bool cycle();

  // Cycles until `stop` asks to end. At rest it waits for the pointer to move, at most
  // rest_recheck_interval, instead of polling. A rest entered from polling or ended by
  // motion pauses before its wait, so a moving pointer is read at the polling pace; after a
  // wait that ran its whole time the pointer was just read standing still, so the next wait
  // starts at once (a still pointer costs one read per recheck and nothing more).
  void run(std::stop_token stop);

 private:
  // Takes the monitor's area, and the zones' centre from it.
  void place_on(const MonitorArea& area);

  HoverZones zones_;
  std::shared_ptr<const MonitorBoard> monitor_;
  uint64_t seen_ = 0;  // the board's generation of `area_`
  MonitorArea area_;
  platform::PointerReader& pointer_;
  FifoLocked<bool>& enlarged_;
  NotchOutputs outputs_;
  Clock now_;
  Pause pause_;
  std::chrono::steady_clock::time_point last_expansion_;
};

struct HoverTrackerStart {
  HoverZones zones;                          // the sizes; the centre comes from the monitor
  std::shared_ptr<const MonitorBoard> monitor;  // replaced when the monitor changes
  std::function<bool()> permission_recorded;  // the recorded accessibility permission
  NotchOutputs outputs;
  // Opens the pointer reader once the permission is recorded: the global one (the default)
  // or one fed by the overlay's own events.
  std::function<platform::Result<std::unique_ptr<platform::PointerReader>>()> open_pointer =
      platform::create_pointer_reader;
};

// The tracker task, run on a background thread until `stop` asks it to end: waits for
// the recorded permission (one check a second), then runs the tracker (HoverTracker::run).
// Ends early when the process is no longer trusted for accessibility or the pointer cannot
// be read.
void run_hover_tracker(const HoverTrackerStart& start, std::stop_token stop);

}  // namespace vellumbar
