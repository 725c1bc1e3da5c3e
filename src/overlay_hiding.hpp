#pragma once
// Why the overlay is off the screen. While any reason holds, the overlay's window is hidden, so
// its page draws nothing and nothing on it moves, and hover does nothing; when the last reason
// ends it comes back, collapsed.
#include <bitset>
#include <optional>

#include "shell/app.hpp"

namespace vellumbar {

enum class OverlayHideReason {
  ScreenUnseen,      // the session is locked or the screen blanked
  FullScreenWindow,  // a focused full-screen window on the overlay's monitor, and the user asked
};
inline constexpr std::size_t overlay_hide_reason_count = 2;

// The reasons in force, as a pure record: whether the overlay is hidden after a change.
class OverlayHideReasons {
 public:
  // The new state when this change turned it, else nothing.
  std::optional<bool> set(OverlayHideReason reason, bool holds);
  bool hidden() const { return reasons_.any(); }

 private:
  std::bitset<overlay_hide_reason_count> reasons_;
};

// Whether the overlay is hidden now. Any thread; the hover tracker asks it each cycle.
bool overlay_hidden();

// Records a reason for the running program and answers whether that turned the overlay hidden
// (true) or shown (false); nothing when it stays as it was. Only the record: the window is left
// as it is. Any thread.
std::optional<bool> record_overlay_hide_reason(OverlayHideReason reason, bool holds);

// Sets or clears a reason for the running program. Any thread: the window is hidden or shown
// on the main thread, and the notch collapses first (off the main thread, as `hide_notch`).
void set_overlay_hidden(shell::App app, OverlayHideReason reason, bool holds);

// Hides the overlay while the session is locked or the screen blanked
// (platform/screen_visibility.hpp has the sources). Main thread; the buses are reached from a
// thread of its own.
void hide_overlay_while_screen_unseen(shell::App app);

}  // namespace vellumbar
