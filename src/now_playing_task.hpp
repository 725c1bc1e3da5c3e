#pragma once
// The now-playing poller on the shell.
#include "shell/app.hpp"

namespace vellumbar {

// The task itself: sends "music" to every window of `app`; never returns.
void run_now_playing_poller(shell::App& app);

}  // namespace vellumbar
