#pragma once
// The monitor the notch sits on, and the board through which the set-up side tells the
// hover tracker that it changed (resized, moved, rescaled or replaced) while it runs.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

namespace vellumbar {

struct MonitorArea {
  int32_t origin_x = 0;  // its top-left corner, in device pixels of the whole screen
  int32_t origin_y = 0;
  uint32_t physical_width = 0;
  double scale = 2;  // device pixels per point

  bool operator==(const MonitorArea&) const = default;
};

// One writer replaces the area; the tracker asks at each poll whether it changed, which
// costs one atomic load while it has not.
class MonitorBoard {
 public:
  explicit MonitorBoard(MonitorArea first) : area_(first) {}

  void replace(MonitorArea next);

  // The current area when it was replaced after `seen`, which then moves up to it. A new
  // reader starts from 0 and so takes the first area.
  std::optional<MonitorArea> newer_than(uint64_t& seen) const;

  // Whether the notch has stepped aside (for a full-screen window): hover then opens nothing.
  void set_hidden(bool hidden) { hidden_.store(hidden, std::memory_order_release); }
  bool hidden() const { return hidden_.load(std::memory_order_acquire); }

 private:
  mutable std::mutex mutex_;
  MonitorArea area_;
  std::atomic<uint64_t> generation_{1};
  std::atomic<bool> hidden_{false};
};

}  // namespace vellumbar
