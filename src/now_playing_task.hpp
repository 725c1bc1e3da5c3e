#pragma once
// The now-playing poller on the shell.
#include <stop_token>

#include "shell/app.hpp"

namespace vellumbar {

// The task itself: sends "music" to every window of `app` until `stop` asks it to end.
void run_now_playing_poller(shell::App& app, std::stop_token stop);

}  // namespace vellumbar
