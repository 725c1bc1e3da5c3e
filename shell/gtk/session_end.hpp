#pragma once
// The application's ends that come from outside, and its single instance.
#include <functional>

#include "shell/gtk/app_state.hpp"

namespace shell {

// SIGTERM and SIGINT end the process with status 0, as App::exit(0) does; losing the display
// or the session bus ends it with status 1 after one line saying which. Main thread, once the
// toolkit has opened its display.
void end_with_the_session(AppState& state);

// Holds the application's identifier on the session bus for this run (state.instance_name).
// True: this process is the one to run, also when there is no bus to ask (said on standard
// error). False: another process holds it and was asked to come forward (`on_activate` runs
// there), so this one ends. Fails when the holder does not answer. Main thread, before any
// window is made; `on_activate` runs on the main thread.
Result<bool> claim_single_instance(AppState& state, std::function<void(App&)> on_activate);

}  // namespace shell
