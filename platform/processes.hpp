#pragma once
// Child processes and the system's process list.
#include <chrono>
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

// Starts `program` directly (never through a shell), found through the search path,
// with `args`, an empty standard input, and both outputs captured; waits for it.
// Fails with the system's description when it cannot be started, and with a text
// naming the program and the bound when it outlives `timeout` (it is then killed).
Result<ProcessOutput> run_program(const std::string& program, const std::vector<std::string>& args,
                                  std::chrono::milliseconds timeout = default_process_timeout);

// The error text of run_program for a child that outlived `timeout` and was killed.
std::string process_timeout_error(std::string_view program, std::chrono::milliseconds timeout);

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
