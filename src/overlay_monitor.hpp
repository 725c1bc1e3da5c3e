#pragma once
// Which of the display's monitors the overlay goes on, and what of it the overlay and the
// hover tracker need.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/window.hpp"
#include "src/display_options.hpp"
#include "src/monitor_board.hpp"

namespace vellumbar {

// The placement was designed for this scale; it stands in when no monitor is known.
inline constexpr double designed_scale = 2;

// The monitor the overlay goes on, by its area and its connector's name.
struct OverlayMonitor {
  MonitorArea area{.scale = designed_scale};
  std::string name;
  uint32_t physical_height = 0;  // device pixels; 0 when no monitor is known

  bool operator==(const OverlayMonitor&) const = default;
};

OverlayMonitor described(const shell::Monitor& monitor);

// Whether a monitor's connector name is a laptop's built-in panel (embedded DisplayPort,
// "eDP-1"), where a camera notch would be.
inline bool is_built_in_panel(std::string_view connector) { return connector.starts_with("eDP"); }

// With `built_in_first` (where the compositor places the overlay, as on Wayland, which marks
// no monitor primary), the first built-in panel of `all`; otherwise, or when there is none,
// `primary` (the display's primary monitor, or its first when none is marked), which on X11 is
// the one the desktop's panels are placed by. Nothing when there is no monitor at all.
std::optional<OverlayMonitor> choose_overlay_monitor(const std::vector<shell::Monitor>& all,
                                                     const std::optional<shell::Monitor>& primary,
                                                     bool built_in_first);

// The same with the user's "Show on" choice: BUILT_IN is the rule above; PRIMARY is
// `primary` (on Wayland, which marks none, the first monitor); MONITOR is the monitor of
// that connector in `all`, and the rule above while it is not connected, so the overlay
// returns to it when it comes back.
std::optional<OverlayMonitor> choose_overlay_monitor(const std::vector<shell::Monitor>& all,
                                                     const std::optional<shell::Monitor>& primary,
                                                     bool built_in_first, ShowOn show_on,
                                                     std::string_view monitor_name);

}  // namespace vellumbar
