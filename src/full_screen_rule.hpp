#pragma once
// When the notch steps aside for a full-screen window.
#include <optional>

#include "platform/focused_window.hpp"

namespace vellumbar {

// Hidden while the user asked for it (`hide_over_full_screen`) and the focused window is full
// screen on the overlay's monitor (`monitor`, device pixels): its centre lies on that monitor,
// so a full-screen window on another monitor leaves the notch where it is. No focused window,
// or a monitor of no known size, hides nothing.
bool notch_steps_aside(bool hide_over_full_screen, const std::optional<platform::FocusedWindow>& focused,
                       const platform::ScreenRect& monitor);

}  // namespace vellumbar
