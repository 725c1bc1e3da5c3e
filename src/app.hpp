#pragma once
// The program's start-up: builds the shell with its plugins, commands, set-up hook and
// static configuration, and runs it until the process ends.
#include <memory>
#include <vector>

#include "shell/plugin.hpp"

namespace vellumbar {

// The shell plugins the program registers, in order: updater, link opening
// ("shell"), notifications, process control, dialogs.
std::vector<std::unique_ptr<shell::Plugin>> program_plugins();

// The process's exit status: 0 when the event loop ended, 1 when start-up failed
// (after printing why on standard error).
int run();

}  // namespace vellumbar
