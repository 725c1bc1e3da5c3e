/*
 * Picks the overlay's monitor and reduces it to the area, name and height kept in OverlayMonitor.
 * The overload taking the user's choice settles that first and falls back on the shorter one,
 * which tries a built-in panel, then the primary.
 */
#include "src/overlay_monitor.hpp"

namespace vellumbar {

OverlayMonitor described(const shell::Monitor& monitor) {
  return {.area = {.origin_x = monitor.position.x,
                   .origin_y = monitor.position.y,
                   .physical_width = monitor.size.width,
                   .scale = monitor.scale_factor},
          .name = monitor.name,
          .physical_height = monitor.size.height};
}

std::optional<OverlayMonitor> choose_overlay_monitor(const std::vector<shell::Monitor>& all,
                                                     const std::optional<shell::Monitor>& primary,
                                                     bool built_in_first) {
  if (built_in_first) {
    for (const auto& monitor : all) {
      if (is_built_in_panel(monitor.name)) return described(monitor);
    }
  }
  // `all` is not a fallback: without a primary or a matching panel the answer is nothing.
  if (primary) return described(*primary);
  return std::nullopt;
}

std::optional<OverlayMonitor> choose_overlay_monitor(const std::vector<shell::Monitor>& all,
                                                     const std::optional<shell::Monitor>& primary,
                                                     bool built_in_first, ShowOn show_on,
                                                     std::string_view monitor_name) {
  switch (show_on) {
    case ShowOn::BUILT_IN:
      break;
    case ShowOn::PRIMARY:
      // Passing false skips the panel search: with eDP-1 and a primary HDMI-1, HDMI-1 is chosen.
      return choose_overlay_monitor(all, primary, false);
    case ShowOn::MONITOR:
      for (const auto& monitor : all) {
        // An empty choice matches nothing, not even a monitor with no name.
        if (!monitor_name.empty() && monitor.name == monitor_name) return described(monitor);
      }
      break;
  }
  return choose_overlay_monitor(all, primary, built_in_first);
}

}  // namespace vellumbar
