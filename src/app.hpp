#pragma once
// The program's start-up: builds the shell with its plugins, commands, set-up hook and
// static configuration, and runs it until the process ends.

namespace vellumbar {

// The process's exit status: 0 when the event loop ended, 1 when start-up failed
// (after printing why on standard error).
int run();

}  // namespace vellumbar
