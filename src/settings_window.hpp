#pragma once
// The settings window, and the setup window's close rule, through the shell.
#include <functional>

#include "shell/app.hpp"
#include "shell/window.hpp"

namespace vellumbar {

// Focuses the one "settings" window, or creates it at 500 × 330.
void open_settings_window(shell::App& app);

// The setup window's event handler: a close request before the accessibility
// permission is recorded ends the process through the application.
std::function<void(shell::WindowEvent)> setup_window_close_rule(shell::App& app);

}  // namespace vellumbar
