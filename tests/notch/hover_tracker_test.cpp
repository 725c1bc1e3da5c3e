// The tracker's cycles against a scripted pointer and a clock that moves only when
// the tracker pauses, and `hide_notch` against the same flag.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "platform/fake/scripted_pointer.hpp"
#include "src/hover_tracker.hpp"
#include "src/notch_expansion.hpp"
#include "src/overlay_hiding.hpp"
#include "src/stoppable_tasks.hpp"

namespace vellumbar {
namespace {

using namespace std::chrono_literals;
using platform::DevicePoint;

constexpr HoverZones zones{.centre = 756,
                           .notch_width = 210,
                           .notch_height = 37.2,
                           .focused_width = 434,
                           .focused_height = 126};

// Device pixels at scale 2.
constexpr DevicePoint on_notch{1512, 40};
constexpr DevicePoint in_panel_only{1512, 200};
constexpr DevicePoint below_panel{1512, 300};
constexpr DevicePoint far_away{100, 1000};

// A monitor at the origin whose middle is `centre` points across.
MonitorArea monitor_centred_on(int32_t centre, double scale) {
  return {.physical_width = static_cast<uint32_t>(centre * 2 * scale), .scale = scale};
}

class Recorder {
 public:
  NotchOutputs outputs() {
    return {.emit_notch_hovered = [this](bool hovered) { add(hovered ? "hovered" : "unhovered"); },
            .set_clickable = [this](bool clickable) { add(clickable ? "clickable" : "click-through"); }};
  }
  std::vector<std::string> take() {
    std::lock_guard guard(mutex_);
    return std::exchange(seen_, {});
  }

 private:
  void add(std::string what) {
    std::lock_guard guard(mutex_);
    seen_.push_back(std::move(what));
  }
  std::mutex mutex_;
  std::vector<std::string> seen_;
};

const std::vector<std::string> expanded{"hovered", "clickable"};
const std::vector<std::string> collapsed{"unhovered", "click-through"};
const std::vector<std::string> unchanged{};

// Positions from a script, waits for motion that end as scripted (true: motion ended it,
// false: it ran its whole time), each read and wait written to `log`. Once its waits are
// used up it asks the tracker to stop.
class RestingPointer final : public platform::PointerReader {
 public:
  RestingPointer(std::vector<std::string>& log, std::vector<DevicePoint> positions, std::deque<bool> waits,
                 bool sees_every_move = false)
      : log_(log), waits_(std::move(waits)), sees_every_move_(sees_every_move) {
    for (const DevicePoint& at : positions) positions_.then(at);
  }
  std::stop_token stop_token() const { return stop_.get_token(); }

  platform::Result<DevicePoint> position() override {
    log_.push_back("read");
    return positions_.position();
  }
  bool wait_for_motion(std::stop_token stop, std::chrono::milliseconds at_most) override {
    EXPECT_FALSE(stop.stop_requested());
    log_.push_back("wait " + std::to_string(at_most.count()));
    if (waits_.empty()) {
      stop_.request_stop();
      return true;
    }
    const bool moved = waits_.front();
    waits_.pop_front();
    return moved;
  }
  bool sees_every_move() const override { return sees_every_move_; }

 private:
  std::vector<std::string>& log_;
  platform::fake::ScriptedPointer positions_;
  std::deque<bool> waits_;
  bool sees_every_move_;
  std::stop_source stop_;
};

class Tracker : public ::testing::Test {
 protected:
  HoverTracker make(double scale = 2, HoverZones with_zones = zones) { return make_on(pointer_, scale, with_zones); }
  HoverTracker make_on(platform::PointerReader& reader, double scale = 2, HoverZones with_zones = zones) {
    monitor_ = std::make_shared<MonitorBoard>(monitor_centred_on(with_zones.centre, scale));
    return HoverTracker(
        with_zones, monitor_, reader, flag_, recorder_.outputs(), [this] { return now_; },
        [this] {
          if (during_pause_) during_pause_();
          now_ += hover_poll_interval;
        });
  }
  // One cycle with the pointer at `at`; what the pages and the window saw.
  std::vector<std::string> poll(HoverTracker& tracker, DevicePoint at) {
    pointer_.then(at);
    tracker.cycle();
    return recorder_.take();
  }

  std::shared_ptr<MonitorBoard> monitor_;
  platform::fake::ScriptedPointer pointer_;
  FifoLocked<bool> flag_{false};
  Recorder recorder_;
  std::chrono::steady_clock::time_point now_{};
  std::function<void()> during_pause_;
};

TEST_F(Tracker, RestingOnTheNotchExpandsOnceAndThenDoesNothing) {
  auto tracker = make();
  EXPECT_EQ(poll(tracker, on_notch), expanded);
  EXPECT_TRUE(*flag_.lock());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(poll(tracker, on_notch), unchanged);
  EXPECT_EQ(pointer_.reads(), 21);  // one read per cycle
}

TEST_F(Tracker, BrushingPastCollapsesAtTheFirstPollOffTheNotch) {
  auto tracker = make();
  EXPECT_EQ(poll(tracker, on_notch), expanded);
  EXPECT_EQ(poll(tracker, in_panel_only), collapsed);  // 100 ms after the expansion
  EXPECT_FALSE(*flag_.lock());
  EXPECT_EQ(poll(tracker, in_panel_only), unchanged);
}

TEST_F(Tracker, AfterRestingThePanelZoneKeepsItOpenUntilThePointerLeaves) {
  auto tracker = make();
  EXPECT_EQ(poll(tracker, on_notch), expanded);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(poll(tracker, on_notch), unchanged);
  EXPECT_EQ(poll(tracker, in_panel_only), unchanged);  // 800 ms after the expansion
  EXPECT_EQ(poll(tracker, in_panel_only), unchanged);
  EXPECT_EQ(poll(tracker, below_panel), collapsed);
}

TEST_F(Tracker, TheClockStartsWhenTheTrackerStarts) {
  auto tracker = make();
  now_ += 5s;
  // Expanding resets it: the 800 ms count from the expansion, not from the start.
  EXPECT_EQ(poll(tracker, on_notch), expanded);
  EXPECT_EQ(poll(tracker, in_panel_only), collapsed);
}

TEST_F(Tracker, PointerIsConvertedToPointsWithTheMonitorsScale) {
  // (1513, 75) device pixels: (756, 37) points at scale 2, on the notch; at scale 1
  // with the centre at 1512 it is 75 points down, off the notch.
  auto at_two = make(2);
  EXPECT_EQ(poll(at_two, {1513, 75}), expanded);

  FifoLocked<bool> other_flag{false};
  HoverZones at_one_zones = zones;
  at_one_zones.centre = 1512;
  HoverTracker at_one(
      at_one_zones, std::make_shared<MonitorBoard>(monitor_centred_on(1512, 1)), pointer_,
      other_flag, recorder_.outputs(), [this] { return now_; }, [] {});
  EXPECT_EQ(poll(at_one, {1513, 75}), unchanged);
  EXPECT_EQ(poll(at_one, {1513, 37}), expanded);
}

// The monitor changed under a running tracker: a second one at scale 1, 1280 points wide,
// right of the first and 100 pixels lower, became the primary one.
TEST_F(Tracker, FollowsAPlacementReplacedWhileItRuns) {
  auto tracker = make();
  EXPECT_EQ(poll(tracker, on_notch), expanded);
  EXPECT_EQ(poll(tracker, far_away), collapsed);

  monitor_->replace({.origin_x = 3024, .origin_y = 100, .physical_width = 1280, .scale = 1});
  now_ += 1s;
  EXPECT_EQ(poll(tracker, on_notch), unchanged) << "the old monitor's notch no longer counts";
  EXPECT_EQ(poll(tracker, {3024 + 640, 100 + 37}), expanded);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(poll(tracker, {3024 + 640, 100 + 37}), unchanged);
  EXPECT_EQ(poll(tracker, {3024 + 640 + 217, 100 + 126}), unchanged) << "the panel's corner, scale 1";
  EXPECT_EQ(poll(tracker, {3024 + 640 + 218, 100 + 126}), collapsed);
}

// The notch stepped aside for a full-screen window: an open panel closes, the pointer on the
// notch opens nothing and the cycle rests; once the notch is back, resting on it opens it again.
TEST_F(Tracker, WhileTheNotchHasSteppedAsideHoverOpensNothing) {
  auto tracker = make();
  EXPECT_EQ(poll(tracker, on_notch), expanded);
  record_overlay_hide_reason(OverlayHideReason::FullScreenWindow, true);
  EXPECT_EQ(poll(tracker, on_notch), collapsed);
  EXPECT_FALSE(*flag_.lock());
  for (int i = 0; i < 10; ++i) {
    pointer_.then(on_notch);
    EXPECT_TRUE(tracker.cycle()) << "a hidden notch is left collapsed, so the tracker rests";
    EXPECT_EQ(recorder_.take(), unchanged);
  }
  record_overlay_hide_reason(OverlayHideReason::FullScreenWindow, false);
  EXPECT_EQ(poll(tracker, on_notch), expanded);
}

TEST_F(Tracker, AnUnreadablePointerChangesNothing) {
  auto tracker = make();
  pointer_.then_fail("X server gone");
  tracker.cycle();
  EXPECT_EQ(recorder_.take(), unchanged);
  EXPECT_EQ(now_, std::chrono::steady_clock::time_point{} + hover_poll_interval);
}

// The caller may wait for the pointer to move only after a cycle that left the notch
// collapsed with the pointer read; while the notch is open (the brush-past rule and the
// panel's edge depend on time and place) or the pointer was not read, it polls on.
TEST_F(Tracker, RestsOnlyWhenLeftCollapsedWithThePointerRead) {
  auto tracker = make();
  struct Step {
    DevicePoint at;
    bool at_rest;
  };
  for (const Step& step : {Step{far_away, true}, Step{on_notch, false}, Step{on_notch, false},
                           Step{far_away, true}, Step{below_panel, true}}) {
    pointer_.then(step.at);
    EXPECT_EQ(tracker.cycle(), step.at_rest) << "pointer at " << step.at.x << "," << step.at.y;
  }
  pointer_.then_fail("X server gone");
  EXPECT_FALSE(tracker.cycle());
  // Opened, then hidden by a page while the pointer stays on it: not at rest, so the
  // next cycle (polled, not awaited) opens it again.
  pointer_.then(on_notch);
  EXPECT_FALSE(tracker.cycle());
  hide_notch_under(flag_, recorder_.outputs());
  recorder_.take();
  pointer_.then(on_notch);
  EXPECT_FALSE(tracker.cycle());
  EXPECT_EQ(recorder_.take(), expanded);
}

// A cycle that leaves the notch collapsed with the pointer read returns at once (the wait
// for motion comes next); one that leaves it open, or could not read the pointer, pauses.
TEST_F(Tracker, OnlyACycleThatPollsOnPauses) {
  auto tracker = make();
  struct Step {
    const char* what;
    bool unreadable;
    DevicePoint at;
    bool paused;
  };
  for (const Step& step : {Step{"collapsed, away", false, far_away, false},
                           Step{"expands", false, on_notch, true},
                           Step{"stays open", false, on_notch, true},
                           Step{"collapses", false, far_away, false},
                           Step{"below the panel", false, below_panel, false},
                           Step{"unreadable", true, {}, true},
                           Step{"read again, away", false, far_away, false}}) {
    if (step.unreadable) {
      pointer_.then_fail("X server gone");
    } else {
      pointer_.then(step.at);
    }
    const auto before = now_;
    tracker.cycle();
    EXPECT_EQ(now_ - before, step.paused ? hover_poll_interval : std::chrono::nanoseconds(0)) << step.what;
  }
}

// The tracker's loop against scripted waits: a still pointer is reread after each wait that
// ran its time and waited for again at once; a wait that motion ended is followed by a read
// and a pause before the next wait, and the open notch is polled.
TEST_F(Tracker, RunWaitsAgainAtOnceOnlyAfterARecheckThatFoundNoMotion) {
  const std::string wait = "wait " + std::to_string(std::chrono::milliseconds(rest_recheck_interval).count());
  struct Case {
    const char* what;
    std::vector<DevicePoint> positions;
    std::deque<bool> waits;
    std::vector<std::string> log;
    std::vector<std::string> seen;
  };
  const std::vector<Case> cases{
      {"a still pointer",
       {far_away},
       {false, false, false},
       {"read", "pause", wait, "read", wait, "read", wait, "read", wait},
       unchanged},
      {"motion away from the notch between rechecks",
       {far_away},
       {false, true, false},
       {"read", "pause", wait, "read", wait, "read", "pause", wait, "read", wait},
       unchanged},
      {"motion onto the notch, then away",
       {far_away, far_away, on_notch, on_notch, far_away},
       {false, true},
       {"read", "pause", wait, "read", wait, "read", "pause", "read", "pause", "read", "pause", wait},
       {"hovered", "clickable", "unhovered", "click-through"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    RestingPointer pointer(log, c.positions, c.waits);
    during_pause_ = [&log] { log.push_back("pause"); };
    auto tracker = make_on(pointer);
    tracker.run(pointer.stop_token());
    EXPECT_EQ(log, c.log) << c.what;
    EXPECT_EQ(recorder_.take(), c.seen) << c.what;
    EXPECT_FALSE(*flag_.lock()) << c.what;
  }
}

// A reader fed by the overlay's own events misses no move, so at rest nothing wakes the
// tracker but the pointer: its waits have no recheck, and motion still reads and decides.
TEST_F(Tracker, AReaderThatSeesEveryMoveIsNeverRecheckedAtRest) {
  const std::string unchecked =
      "wait " + std::to_string(std::chrono::milliseconds(unchecked_rest_interval).count());
  std::vector<std::string> log;
  RestingPointer pointer(log, {far_away, far_away, on_notch, on_notch, far_away}, {false, true},
                         /*sees_every_move=*/true);
  during_pause_ = [&log] { log.push_back("pause"); };
  auto tracker = make_on(pointer);
  tracker.run(pointer.stop_token());
  EXPECT_EQ(log, (std::vector<std::string>{"read", "pause", unchecked, "read", unchecked, "read", "pause", "read",
                                           "pause", "read", "pause", unchecked}));
  EXPECT_EQ(recorder_.take(), (std::vector<std::string>{"hovered", "clickable", "unhovered", "click-through"}));
}

TEST_F(Tracker, HideNotchWhileCollapsedStillTellsThePages) {
  hide_notch_under(flag_, recorder_.outputs());
  EXPECT_EQ(recorder_.take(), collapsed);
  EXPECT_FALSE(*flag_.lock());
}

TEST_F(Tracker, HideNotchWhileHoveredCollapsesAndTheNextCycleExpandsAgain) {
  auto tracker = make();
  EXPECT_EQ(poll(tracker, on_notch), expanded);
  hide_notch_under(flag_, recorder_.outputs());
  EXPECT_EQ(recorder_.take(), collapsed);
  EXPECT_EQ(poll(tracker, on_notch), expanded);
}

TEST_F(Tracker, AWaitingHideNotchGoesBeforeTheNextCycle) {
  auto tracker = make();
  std::jthread hide;
  // During the first cycle's pause (the flag still held), a page asks to hide.
  bool asked = false;
  during_pause_ = [&] {
    if (std::exchange(asked, true)) return;
    hide = std::jthread([&] { hide_notch_under(flag_, recorder_.outputs()); });
    while (flag_.mutex().holders_and_waiters() < 2) std::this_thread::yield();
  };
  pointer_.then(on_notch);
  tracker.cycle();
  // The second cycle queues behind hide_notch: it finds the notch collapsed and the
  // pointer still on it, so it expands again.
  pointer_.then(on_notch);
  tracker.cycle();
  hide.join();
  EXPECT_EQ(recorder_.take(), (std::vector<std::string>{"hovered", "clickable", "unhovered",
                                                         "click-through", "hovered", "clickable"}));
}

// Stopped while it waits for the permission, the task ends at once and is joined.
TEST(HoverTrackerTask, EndsWhenStopped) {
  StoppableTasks tasks;
  std::atomic<int> checks{0};
  tasks.start([&](std::stop_token stop) {
    HoverTrackerStart start{.permission_recorded = [&] {
      ++checks;
      return false;
    }};
    run_hover_tracker(start, stop);
  });
  while (checks == 0) std::this_thread::yield();
  const auto asked = std::chrono::steady_clock::now();
  tasks.stop_all();
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(500)) << "it does not wait out its second";
  EXPECT_EQ(checks.load(), 1);
}

// While the overlay is hidden (the screen locked or blanked) the pointer on the notch opens
// nothing, an open panel closes at the next cycle, and hover works again once it shows.
TEST_F(Tracker, AHiddenOverlayOpensNothingAndLetsGoOfAnOpenPanel) {
  auto tracker = make();
  EXPECT_EQ(poll(tracker, on_notch), expanded);
  ASSERT_EQ(record_overlay_hide_reason(OverlayHideReason::ScreenUnseen, true), std::optional<bool>(true));
  EXPECT_EQ(poll(tracker, on_notch), collapsed);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(poll(tracker, on_notch), unchanged);
  ASSERT_EQ(record_overlay_hide_reason(OverlayHideReason::ScreenUnseen, false), std::optional<bool>(false));
  EXPECT_EQ(poll(tracker, on_notch), expanded);
}

}  // namespace
}  // namespace vellumbar
