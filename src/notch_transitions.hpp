#pragma once
// Expanding and collapsing the notch: the flag, the "notch_hovered" event to every
// page, and whether the overlay takes clicks. Shared by the hover tracker and
// `hide_notch`; callers hold NOTCH_ENLARGED's lock.
#include <functional>

#include "src/fifo_mutex.hpp"

namespace vellumbar {

// What a transition changes outside the flag.
struct NotchOutputs {
  std::function<void(bool hovered)> emit_notch_hovered;
  // Failures are ignored: the next transition sets it again.
  std::function<void(bool clickable)> set_clickable;
};

void expand(bool& enlarged, const NotchOutputs& outputs);
void collapse(bool& enlarged, const NotchOutputs& outputs);

// Waits for the flag (at most the rest of a tracker cycle) and collapses, even when
// already collapsed, so every page hears "notch_hovered" false.
void hide_notch_under(FifoLocked<bool>& flag, const NotchOutputs& outputs);

}  // namespace vellumbar
