#pragma once
// The notch's expansion: whether it is expanded, what expanding and collapsing change in
// the running program (the "notch_hovered" event to every page, and whether the overlay
// takes clicks), and `hide_notch`. Only the hover tracker and the `hide_notch` command
// touch it; the tracker holds the flag from its decision through its pause, so a waiting
// `hide_notch` goes next.
#include <functional>

#include "shell/app.hpp"
#include "src/fifo_mutex.hpp"

namespace vellumbar {

// Whether the notch is expanded. Starts false.
extern FifoLocked<bool> NOTCH_ENLARGED;

// What a transition changes outside the flag.
struct NotchOutputs {
  std::function<void(bool hovered)> emit_notch_hovered;
  // Failures are ignored: the next transition sets it again.
  std::function<void(bool clickable)> set_clickable;
};

// Transitions; callers hold the flag's lock.
void expand(bool& enlarged, const NotchOutputs& outputs);
void collapse(bool& enlarged, const NotchOutputs& outputs);

// Waits for the flag (at most the rest of a tracker cycle) and collapses, even when
// already collapsed, so every page hears "notch_hovered" false.
void hide_notch_under(FifoLocked<bool>& flag, const NotchOutputs& outputs);

// The running program's outputs. Both changes are queued for the main thread in this
// order and nothing waits for them, so the tracker and `hide_notch` never block on the
// user interface while they hold NOTCH_ENLARGED; a reply queued afterwards still reaches
// the page after them. A failed emission is reported on standard output and otherwise
// ignored; a failed switch of click-through, or a missing "main" window, is ignored.
NotchOutputs notch_outputs(shell::App app);

// Collapses the notch: every window hears "notch_hovered" false, even when the notch
// was already collapsed. Runs on a background worker; never fails.
void hide_notch(shell::App& app);

}  // namespace vellumbar
