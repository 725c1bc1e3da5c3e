#pragma once
// The program's command table: every command's name, its arguments, where it runs,
// and its routine. The bridge hands each page call to the table, which checks the
// name and the arguments before any routine runs, and answers every call exactly once.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "shell/json.hpp"

namespace shell {

class App;

enum class ArgType { String, Number, Boolean, Object, Array };
// Where a routine runs. Never on the main thread: a routine may wait on a child process,
// a file or the bus, and window work reaches the main thread through the App handle.
//   InOrder: one call at a time in arrival order: on the one in-order worker, or, for a
//            command that names a queue, on that queue's own worker (shell/call_lane.hpp),
//            apart from every other queue's commands.
//   Async:   on the shared worker pool, in any order (for calls that wait on others).
enum class Runs { InOrder, Async };

struct ArgSpec {
  std::string name;
  ArgType type;
};

struct CommandSpec {
  std::string name;
  std::vector<ArgSpec> args;
  Runs runs = Runs::InOrder;
  std::string queue;        // empty: the shared in-order worker
  std::string merge_group;  // on a queue of its own: calls of this group merge (call_lane.hpp)
};

// Reads a command list of the form
//   { "name": { "args": { "app": "string" }, "reply": "null", "runs": "in_order" | "async",
//               "queue": "player", "merges": "play_pause" }, ... }
// "queue" (in-order commands only) and "merges" (only with "queue") may be left out.
Result<std::vector<CommandSpec>> parse_command_specs(std::string_view json_text);

struct CallContext {
  App& app;
  std::string window_label;  // the window whose page made the call
};

// A routine gets the call's argument object (already checked against its spec) and
// answers with its JSON reply or an error text.
using Routine = std::function<Result<Json>(const Json& args, const CallContext& context)>;

class CommandTable {
 public:
  // Fails when a spec has no routine or a routine has no spec.
  static Result<CommandTable> build(std::vector<CommandSpec> specs,
                                    std::map<std::string, Routine, std::less<>> routines);

  bool contains(std::string_view name) const;

  // Checks `name` (exact, byte for byte) and `args`, queues the routine where its spec
  // says, and calls `done` exactly once with the reply or the rejection text: at once
  // for a rejected call, otherwise on the worker that ran the routine.
  void dispatch(std::string_view name, Json args, CallContext context,
                std::function<void(Result<Json>)> done) const;

  static std::string not_found_error(std::string_view name);
  static std::string invalid_args_error(std::string_view command, std::string_view arg,
                                        std::string_view reason);

 private:
  struct Entry {
    CommandSpec spec;
    Routine routine;
  };
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace shell
