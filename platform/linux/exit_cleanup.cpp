#include "platform/exit_cleanup.hpp"

#include <cstdlib>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/processes.hpp"

namespace platform {
namespace {

struct ExitCleanup {
  std::mutex mutex;
  std::vector<std::filesystem::path> folders;
  bool done = false;
};

// Never destroyed: it is used by the exit handler, after static destructors may have run.
ExitCleanup& cleanup() {
  static ExitCleanup* const state = new ExitCleanup;
  return *state;
}

}  // namespace

void register_exit_cleanup() {
  static const bool registered = [] { return std::atexit(run_exit_cleanup) == 0; }();
  (void)registered;
}

void remove_at_exit(std::filesystem::path folder) {
  register_exit_cleanup();
  std::lock_guard lock(cleanup().mutex);
  cleanup().folders.push_back(std::move(folder));
}

void run_exit_cleanup() {
  end_running_children();
  std::lock_guard lock(cleanup().mutex);
  if (cleanup().done) return;
  cleanup().done = true;
  for (const auto& folder : cleanup().folders) {
    std::error_code ignored;  // the program is ending: nobody is left to tell
    std::filesystem::remove_all(folder, ignored);
  }
}

}  // namespace platform
