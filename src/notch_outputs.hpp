#pragma once
// What expanding and collapsing the notch change in the running program: the
// "notch_hovered" event to every window and the overlay's click-through.
#include "shell/app.hpp"
#include "src/notch_transitions.hpp"

namespace vellumbar {

// Both changes are queued for the main thread in this order and nothing waits for
// them, so the tracker and `hide_notch` never block on the user interface while they
// hold NOTCH_ENLARGED; a reply queued afterwards still reaches the page after them.
// A failed emission is reported on standard output and otherwise ignored; a failed
// switch of click-through, or a missing "main" window, is ignored.
NotchOutputs notch_outputs(shell::App app);

}  // namespace vellumbar
