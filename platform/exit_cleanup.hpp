#pragma once
// What the program undoes whenever it ends on its own, by std::exit, the end of main
// or a quick exit that skips both: children still being waited for are stopped, and
// folders made for this run are removed.
#include <filesystem>

namespace platform {

// `folder` and what it holds are removed when the program ends.
void remove_at_exit(std::filesystem::path folder);

// Does the above once. Registered with std::atexit the first time anything is left
// to undo; a quick exit (_exit) calls it first itself.
void run_exit_cleanup();

// Makes sure run_exit_cleanup runs at exit.
void register_exit_cleanup();

}  // namespace platform
