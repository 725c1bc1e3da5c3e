#include "src/overlay_monitor.hpp"

namespace vellumbar {

OverlayMonitor described(const shell::Monitor& monitor) {
  return {.area = {.origin_x = monitor.position.x,
                   .origin_y = monitor.position.y,
                   .physical_width = monitor.size.width,
                   .scale = monitor.scale_factor},
          .name = monitor.name};
}

std::optional<OverlayMonitor> choose_overlay_monitor(const std::vector<shell::Monitor>& all,
                                                     const std::optional<shell::Monitor>& primary,
                                                     bool built_in_first) {
  if (built_in_first) {
    for (const auto& monitor : all) {
      if (is_built_in_panel(monitor.name)) return described(monitor);
    }
  }
  if (primary) return described(*primary);
  return std::nullopt;
}

}  // namespace vellumbar
