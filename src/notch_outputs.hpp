#pragma once
// What expanding and collapsing the notch change in the running program: the
// "notch_hovered" event to every window and the overlay's click-through.
#include <optional>

#include "shell/app.hpp"
#include "src/notch_transitions.hpp"

namespace vellumbar {

// A failed emission is reported on standard output and otherwise ignored, so the
// tracker keeps running and `hide_notch` still replies; a failed switch of
// click-through is ignored. Without a window only the event is sent.
NotchOutputs notch_outputs(shell::App& app, std::optional<shell::Window> overlay);

}  // namespace vellumbar
