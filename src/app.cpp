#include "src/app.hpp"

#include "platform/display_session.hpp"
#include "platform/log.hpp"
#include "platform/start_trace.hpp"
#include "shell/plugins/plugins.hpp"
#include "src/activities/live_activities.hpp"
#include "src/app_config.hpp"
#include "src/commands.hpp"
#include "src/settings_window.hpp"
#include "src/setup_hook.hpp"
#include "src/stoppable_tasks.hpp"

namespace vellumbar {

std::vector<std::unique_ptr<shell::Plugin>> program_plugins() {
  std::vector<std::unique_ptr<shell::Plugin>> plugins;
  plugins.push_back(shell::plugins::updater());
  plugins.push_back(shell::plugins::shell_open());
  plugins.push_back(shell::plugins::notification());
  plugins.push_back(shell::plugins::process());
  plugins.push_back(shell::plugins::dialog());
  return plugins;
}

int run() {
  platform::mark_start_step("main");
  auto fatal = [](const platform::Error& reason) {
    platform::log_error("error while running vellumbar application: ", reason);
    return 1;
  };
  // Before the toolkit starts: it opens the display it is told to.
  if (auto backend = platform::choose_display_backend(); !backend) return fatal(backend.error());
  auto commands = command_table();
  if (!commands) return fatal(commands.error());
  shell::Builder builder;
  for (auto& plugin : program_plugins()) builder.plugin(std::move(plugin));
  // A second start opens the running one's settings window, as its tray's "Settings" does.
  builder.setup(setup).invoke_handler(std::move(*commands)).single_instance(open_settings_window);
  auto ran = builder.run(app_config());
  // The tasks read process-wide values that end with the program: stop them first.
  background_tasks().stop_all();
  live_activities().stop();
  if (!ran) return fatal(ran.error());
  return 0;
}

}  // namespace vellumbar
