#pragma once
// Where the hover tracker's zones lie on the screen, and the board through which the
// set-up side moves them when the monitor changes while the tracker runs.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

#include "src/hover_zones.hpp"

namespace vellumbar {

// The zones in points from the monitor's top-left corner, that corner in device pixels of
// the whole screen, and the monitor's device pixels per point.
struct HoverPlacement {
  HoverZones zones;
  double scale = 2;
  int32_t origin_x = 0;
  int32_t origin_y = 0;
};

// One writer replaces the placement; the tracker asks at each poll whether it changed,
// which costs one atomic load while it has not.
class PlacementBoard {
 public:
  explicit PlacementBoard(HoverPlacement first) : placement_(first) {}

  void replace(HoverPlacement next);

  // The current placement when it was replaced after `seen`, which then moves up to it. A
  // new reader starts from 0 and so takes the first placement.
  std::optional<HoverPlacement> newer_than(uint64_t& seen) const;

 private:
  mutable std::mutex mutex_;
  HoverPlacement placement_;
  std::atomic<uint64_t> generation_{1};
};

}  // namespace vellumbar
