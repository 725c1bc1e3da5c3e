#pragma once
// Runs once on the main thread when the event loop is ready, one job after another: the
// tray, the overlay's window behaviour, the first-run setup window, the overlay's place
// and size, the now-playing poller and the hover tracker.
#include "shell/app.hpp"

namespace vellumbar {

shell::Result<void> setup(shell::App& app);

}  // namespace vellumbar
