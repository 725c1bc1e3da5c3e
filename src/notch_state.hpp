#pragma once
// The notch's expanded state, shared by the hover tracker and the `hide_notch` command.
#include "shell/app.hpp"

namespace vellumbar {

// Collapses the notch: every window hears "notch_hovered" false, even when the notch
// was already collapsed. Runs on a background worker; never fails.
void hide_notch(shell::App& app);

}  // namespace vellumbar
