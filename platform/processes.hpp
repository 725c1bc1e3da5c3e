#pragma once
// Child processes and the system's process list.
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.hpp"

namespace platform {

struct ProcessOutput {
  bool exited_normally = false;  // false when killed by a signal
  int exit_code = -1;            // meaningful only when exited_normally
  std::string stdout_bytes;      // raw bytes, not decoded
  std::string stderr_bytes;

  bool succeeded() const { return exited_normally && exit_code == 0; }
};

// Every child gets this bound unless the caller gives another; a hung child must
// never freeze the caller.
inline constexpr std::chrono::milliseconds default_process_timeout{10'000};

// How run_program starts and waits for a child.
struct RunOptions {
  std::chrono::milliseconds timeout = default_process_timeout;
  // false: both outputs go to /dev/null, so a long-lived program the child starts (a
  // browser started by xdg-open) cannot keep us waiting through pipes it inherited.
  bool capture_output = true;
  // What happens to a child that outlives `timeout`: true stops its whole process
  // group; false only stops waiting and leaves it running (a handler the child runs in
  // the foreground); it is reaped when it ends. Either way the call fails with
  // ErrorKind::Timeout.
  bool stop_at_timeout = true;
  // What is kept of each output, far above any answer the program expects. A child
  // that writes more is stopped (with everything it started) and the call fails: the
  // caller never holds more than this in memory.
  std::size_t max_stdout_bytes = 1024 * 1024;
  std::size_t max_stderr_bytes = 64 * 1024;
};

// Starts `program` directly (never through a shell), found through the search path,
// with `args`, an empty standard input, and both outputs captured; waits for it.
// Fails with the system's description when it cannot be started, and with a
// ErrorKind::Timeout error naming the program and the bound when it outlives
// `timeout` (it is then killed with everything it started).
Result<ProcessOutput> run_program(const std::string& program, const std::vector<std::string>& args,
                                  std::chrono::milliseconds timeout = default_process_timeout);
Result<ProcessOutput> run_program(const std::string& program, const std::vector<std::string>& args,
                                  const RunOptions& options);

// The error text of run_program for a child that outlived `timeout`.
std::string process_timeout_error(std::string_view program, std::chrono::milliseconds timeout);
// The error text for a child that wrote more than `cap` bytes to `stream` ("standard
// output", "standard error").
std::string process_output_cap_error(std::string_view program, std::string_view stream, std::size_t cap);

// Stops every child that a run_program call is still waiting for, with what each
// started. Runs by itself when the program exits (std::exit or the end of main); a
// child also ends when the program is killed, as it is started to die with it.
void end_running_children();

// A snapshot of the names of the running processes, refreshed on demand.
class ProcessList {
 public:
  void refresh();
  // True when some process is named exactly `name` (case-sensitive, whole name).
  bool has_process_named(std::string_view name) const;
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
};

}  // namespace platform
