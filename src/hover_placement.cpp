/*
 * Passes the latest placement from writer to reader, with a generation counter that spares an
 * up-to-date reader the mutex.
 */
#include "src/hover_placement.hpp"

namespace vellumbar {

void PlacementBoard::replace(HoverPlacement next) {
  std::lock_guard guard(mutex_);
  placement_ = next;
  generation_.fetch_add(1, std::memory_order_release);
}

std::optional<HoverPlacement> PlacementBoard::newer_than(uint64_t& seen) const {
  if (generation_.load(std::memory_order_acquire) == seen) return std::nullopt;
  std::lock_guard guard(mutex_);
  // Read under the mutex, so the number matches the placement returned.
  seen = generation_.load(std::memory_order_relaxed);
  return placement_;
}

}  // namespace vellumbar
