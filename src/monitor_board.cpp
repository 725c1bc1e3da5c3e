/*
 * Passes the current monitor area from writer to reader, using a generation counter to detect
 * changes.
 */
#include "src/monitor_board.hpp"

namespace vellumbar {

void MonitorBoard::replace(MonitorArea next) {
  std::lock_guard guard(mutex_);
  area_ = next;
  generation_.fetch_add(1, std::memory_order_release);
}

std::optional<MonitorArea> MonitorBoard::newer_than(uint64_t& seen) const {
  // An up-to-date reader leaves here without taking the mutex.
  if (generation_.load(std::memory_order_acquire) == seen) return std::nullopt;
  std::lock_guard guard(mutex_);
  seen = generation_.load(std::memory_order_relaxed);
  return area_;
}

}  // namespace vellumbar
