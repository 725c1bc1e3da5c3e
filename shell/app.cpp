// The part of the application handle that needs no backend.
#include "shell/app.hpp"

#include <unistd.h>

#include <cstdio>

#include "platform/exit_cleanup.hpp"
#include "shell/plugin.hpp"

namespace shell {

void App::exit(int code) {
  platform::run_exit_cleanup();  // _exit skips the exit handlers
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(code);
}

const AppConfig& PluginContext::config() { return app().config(); }

}  // namespace shell
