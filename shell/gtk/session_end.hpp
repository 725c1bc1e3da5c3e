#pragma once
// The application's ends that come from outside.
#include "shell/gtk/app_state.hpp"

namespace shell {

// SIGTERM and SIGINT end the process with status 0, as App::exit(0) does; losing the display
// or the session bus ends it with status 1 after one line saying which. Main thread, once the
// toolkit has opened its display.
void end_with_the_session(AppState& state);

}  // namespace shell
