// The settings window and the setup window's close rule, through the shell.
#include "platform/log.hpp"
#include "src/settings.hpp"

namespace vellumbar {

void open_settings_window(shell::App& app) {
  if (auto existing = app.get_window("settings")) {
    if (auto focused = existing->set_focus(); !focused) {
      platform::log_error("Failed to focus the settings window: ", focused.error());
    }
    // Returns even when focusing failed, so a second window with this label is not requested.
    return;
  }
  shell::WindowOptions options;
  options.label = "settings";
  options.route = "/settings";
  options.title = "Vellum Bar Settings";
  options.fullscreen = false;
  auto created = app.create_window(options);
  if (!created) {
    platform::log_error("Failed to open the settings window: ", created.error());
    return;
  }
  // The window exists by now, so a failed resize is only logged and the window stays open.
  if (auto sized = created->set_size({500, 330}); !sized) {
    platform::log_error("Failed to size the settings window: ", sized.error());
  }
}

std::function<void(shell::WindowEvent)> setup_window_close_rule(shell::App& app) {
  // The handler outlives this call, so it holds its own copy of the application handle, not the
  // reference; mutable keeps that copy non-const.
  return [app](shell::WindowEvent event) mutable {
    handle_setup_window_event(event, [&app](int status) { app.exit(status); });
  };
}

}  // namespace vellumbar
