#include "src/app.hpp"

#include "platform/log.hpp"
#include "shell/plugins/plugins.hpp"
#include "src/app_config.hpp"
#include "src/commands.hpp"
#include "src/setup_hook.hpp"

namespace vellumbar {

int run() {
  auto fatal = [](const platform::Error& reason) {
    platform::log_error("error while running vellumbar application: ", reason);
    return 1;
  };
  auto commands = command_table();
  if (!commands) return fatal(commands.error());

  shell::Builder builder;
  builder.plugin(shell::plugins::updater())
      .plugin(shell::plugins::shell_open())
      .plugin(shell::plugins::notification())
      .plugin(shell::plugins::process())
      .plugin(shell::plugins::dialog())
      .setup(setup)
      .invoke_handler(std::move(*commands));
  if (auto ran = builder.run(app_config()); !ran) return fatal(ran.error());
  return 0;
}

}  // namespace vellumbar
