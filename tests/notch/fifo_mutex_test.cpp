// The lock under NOTCH_ENLARGED serves waiters in arrival order, so a `hide_notch`
// that waits during a tracker cycle goes before the tracker's next cycle.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "src/fifo_mutex.hpp"
#include "src/notch_expansion.hpp"

namespace vellumbar {
namespace {

using Log = FifoLocked<std::vector<std::string>>;

// Waits until `count` threads hold or wait for the lock.
void until_queued(const Log& log, uint64_t count) {
  while (log.mutex().holders_and_waiters() < count) std::this_thread::yield();
}

TEST(FifoMutex, AWaiterGoesBeforeTheHoldersNextTurn) {
  Log log{{}};
  std::optional<Log::Guard> tracker_cycle = log.lock();
  std::jthread hide_notch([&] { log.lock()->push_back("hide_notch"); });
  until_queued(log, 2);

  tracker_cycle.reset();                             // end of the cycle...
  log.lock()->push_back("tracker's next cycle");     // ...and straight into the next

  hide_notch.join();
  EXPECT_EQ(*log.lock(), (std::vector<std::string>{"hide_notch", "tracker's next cycle"}));
}

TEST(FifoMutex, WaitersAreServedInArrivalOrder) {
  Log log{{}};
  std::optional<Log::Guard> held = log.lock();
  std::vector<std::jthread> waiters;
  for (int i = 0; i < 5; ++i) {
    waiters.emplace_back([&log, i] { log.lock()->push_back(std::to_string(i)); });
    until_queued(log, i + 2);
  }
  held.reset();
  waiters.clear();  // joins
  EXPECT_EQ(*log.lock(), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
  EXPECT_EQ(log.mutex().holders_and_waiters(), 0u);
}

TEST(FifoMutex, GuardReleasesWhenMovedFrom) {
  Log log{{}};
  {
    Log::Guard first = log.lock();
    Log::Guard moved = std::move(first);
    EXPECT_EQ(log.mutex().holders_and_waiters(), 1u);
  }
  EXPECT_EQ(log.mutex().holders_and_waiters(), 0u);
}

TEST(NotchEnlarged, StartsCollapsed) { EXPECT_FALSE(*NOTCH_ENLARGED.lock()); }

}  // namespace
}  // namespace vellumbar
