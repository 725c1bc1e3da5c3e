#include "platform/system_handler.hpp"

#include <string>

#include "platform/log.hpp"
#include "platform/processes.hpp"

namespace platform {

namespace {

// xdg-open hands the address over and ends; with no desktop of its own it may run the
// handler (a browser) in the foreground instead, which this bound does not stop.
constexpr std::chrono::seconds hand_over_bound{10};

}  // namespace

Result<void> open_with_default_handler(const std::string& address) {
  // Started directly with the address as one argument: no shell ever reads it. Its
  // outputs go to /dev/null: a browser it starts would inherit captured pipes and keep
  // us waiting for as long as the browser runs.
  auto opened = run_program("xdg-open", {address},
                            RunOptions{.timeout = hand_over_bound, .capture_output = false, .stop_at_timeout = false});
  if (!opened) {
    // Still running after the bound: it runs the handler itself, so the address arrived.
    if (opened.error().kind == ErrorKind::Timeout) {
      log_line("xdg-open still runs after ", std::to_string(hand_over_bound.count()),
               " s; taken as the handler running in the foreground, and left to run");
      return {};
    }
    return fail("cannot run xdg-open: " + opened.error().text);
  }
  if (!opened->succeeded()) {
    return fail(opened->exited_normally ? "xdg-open failed: it exited with code " + std::to_string(opened->exit_code)
                                        : std::string("xdg-open failed: it was killed by a signal"));
  }
  return {};
}

}  // namespace platform
