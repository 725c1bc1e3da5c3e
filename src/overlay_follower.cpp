/*
 * Keeps the overlay on the monitor the options choose and hides it while a focused full-screen
 * window is there. A call to follow() settles the placement first, then the watch, then
 * visibility, since the hiding test measures against placed_. Focus changes reported by the watch
 * rerun only that last step.
 */
#include "src/overlay_follower.hpp"

#include "platform/log.hpp"
#include "platform/window_behaviour.hpp"
#include "src/full_screen_rule.hpp"
#include "src/overlay_hiding.hpp"

namespace vellumbar {

OverlayFollower::OverlayFollower(shell::Window overlay, std::shared_ptr<MonitorBoard> board, OverlayMonitor placed,
                                 Locate locate, Move move)
    : overlay_(std::move(overlay)),
      board_(std::move(board)),
      placed_(std::move(placed)),
      locate_(std::move(locate)),
      move_(std::move(move)) {}

void OverlayFollower::follow(const DisplayOptions& options) {
  const OverlayMonitor now = locate_(options);
  if (now != placed_) {
    if (auto moved = move_(now); !moved) {
      platform::log_error("The overlay could not follow the monitor: ", moved.error());
    } else {
      // Recorded only after the move succeeds, so a failed move is tried again at the next
      // follow().
      placed_ = now;
      board_->replace(now.area);
    }
  }
  watch_full_screen(options.hide_over_full_screen);
  step_aside_or_return();
}

void OverlayFollower::watch_full_screen(bool on) {
  if (on == hide_over_full_screen_) return;
  hide_over_full_screen_ = on;
  if (!on) {
    watch_.reset();
    focused_.reset();
    return;
  }
  auto native = overlay_.native_window();
  if (!native) {
    platform::log_error("Not hiding over full-screen windows: ", native.error());
    return;
  }
  // The callback holds `this`, so the follower must not be moved while watch_ lives.
  auto watch = platform::watch_focused_window(*native, [this](const std::optional<platform::FocusedWindow>& focused) {
    focused_ = focused;
    step_aside_or_return();
  });
  if (!watch) {
    platform::log_error("Not hiding over full-screen windows: ", watch.error());
    return;
  }
  watch_ = std::move(*watch);
}

void OverlayFollower::step_aside_or_return() {
  const platform::ScreenRect monitor{.x = placed_.area.origin_x,
                                     .y = placed_.area.origin_y,
                                     .width = static_cast<int32_t>(placed_.area.physical_width),
                                     .height = static_cast<int32_t>(placed_.physical_height)};
  // Without a watch this is false, so switching the option off ends the hiding.
  const bool hide = watch_ && notch_steps_aside(hide_over_full_screen_, focused_, monitor);
  // hidden_ tracks this one reason only; the overlay may still be hidden for ScreenUnseen.
  if (hide == hidden_) return;
  set_overlay_hidden(overlay_.app(), OverlayHideReason::FullScreenWindow, hide);
  hidden_ = hide;
}

}  // namespace vellumbar
