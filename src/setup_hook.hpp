#pragma once
// Runs once on the main thread when the event loop is ready: the tray, the notch
// overlay, the first-run setup window and the two background tasks.
#include "shell/app.hpp"

namespace vellumbar {

shell::Result<void> setup(shell::App& app);

}  // namespace vellumbar
