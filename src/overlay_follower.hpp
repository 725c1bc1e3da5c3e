#pragma once
// The overlay kept where the display options put it while the program runs: on the chosen
// monitor as monitors come and go and as the choice changes, and out of the way of a
// focused full-screen window on that monitor when the user asked for it. Main thread only.
#include <functional>
#include <memory>
#include <optional>

#include "platform/focused_window.hpp"
#include "shell/window.hpp"
#include "src/display_options.hpp"
#include "src/monitor_board.hpp"
#include "src/overlay_monitor.hpp"

namespace vellumbar {

class OverlayFollower {
 public:
  // The overlay's monitor for the options as the display now has it.
  using Locate = std::function<OverlayMonitor(const DisplayOptions&)>;
  // Moves the overlay to the top centre of a monitor.
  using Move = std::function<shell::Result<void>(const OverlayMonitor&)>;

  OverlayFollower(shell::Window overlay, std::shared_ptr<MonitorBoard> board, OverlayMonitor placed, Locate locate,
                  Move move);

  // The display's monitors or the options changed: the overlay goes where they now put it,
  // and the full-screen watch starts or ends with the option.
  void follow(const DisplayOptions& options);

 private:
  void watch_full_screen(bool on);
  // Hides the overlay, and stops hover, while notch_steps_aside says so; shows it again after.
  void step_aside_or_return();

  shell::Window overlay_;
  std::shared_ptr<MonitorBoard> board_;
  OverlayMonitor placed_;
  Locate locate_;
  Move move_;
  bool hide_over_full_screen_ = false;
  std::unique_ptr<platform::FocusedWindowWatch> watch_;
  std::optional<platform::FocusedWindow> focused_;
  bool hidden_ = false;
};

}  // namespace vellumbar
