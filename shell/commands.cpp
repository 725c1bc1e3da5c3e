/*
 * Turns the JSON command list into specs, joins them with their routines into a table, and sends
 * each page call to the worker its spec names. Parsing and building stop at the first error, so a
 * table exists only when each command has a routine and no routine is left over. A dispatched call
 * is looked up and its arguments checked on the calling thread; only then is it queued. The worker
 * runs the routine with exceptions turned into error results, so that the caller still gets an
 * answer.
 */
#include "shell/commands.hpp"

#include <exception>
#include <optional>
#include <utility>

#include "platform/json/bounded_json.hpp"
#include "shell/call_lane.hpp"
#include "shell/main_thread.hpp"

namespace shell {
namespace {

Result<ArgType> parse_arg_type(std::string_view text) {
  if (text == "string") return ArgType::String;
  if (text == "number") return ArgType::Number;
  if (text == "boolean") return ArgType::Boolean;
  if (text == "object") return ArgType::Object;
  if (text == "array") return ArgType::Array;
  return fail("unknown argument type \"" + std::string(text) + "\"");
}

std::string_view type_name(ArgType type) {
  switch (type) {
    case ArgType::String: return "a string";
    case ArgType::Number: return "a number";
    case ArgType::Boolean: return "a boolean";
    case ArgType::Object: return "an object";
    case ArgType::Array: return "an array";
  }
  return "a value";
}

// Whatever matches no test is reported as null, which is how a key that is present but null reads
// in a rejection.
std::string_view json_kind(const Json& value) {
  if (value.is_string()) return "a string";
  if (value.is_number()) return "a number";
  if (value.is_boolean()) return "a boolean";
  if (value.is_object()) return "an object";
  if (value.is_array()) return "an array";
  return "null";
}

bool has_type(const Json& value, ArgType type) {
  switch (type) {
    case ArgType::String: return value.is_string();
    case ArgType::Number: return value.is_number();
    case ArgType::Boolean: return value.is_boolean();
    case ArgType::Object: return value.is_object();
    case ArgType::Array: return value.is_array();
  }
  return false;
}

// The first argument problem of a call, as its rejection text; nothing when the call is fine.
std::optional<std::string> check_args(const CommandSpec& spec, const Json& args) {
  if (!args.is_object())
    return "invalid args for command `" + spec.name + "`: expected an object of named arguments, found " +
           std::string(json_kind(args));
  // Arguments are tried in the spec's order and the first problem is returned. Keys the spec
  // doesn't name are let through unseen. For an argument "app" of type string, {} gives "missing
  // required key app" and {"app": null} gives "expected a string, found null".
  for (const auto& arg : spec.args) {
    auto found = args.find(arg.name);
    if (found == args.end())
      return CommandTable::invalid_args_error(spec.name, arg.name, "missing required key " + arg.name);
    if (!has_type(*found, arg.type))
      return CommandTable::invalid_args_error(
          spec.name, arg.name,
          "expected " + std::string(type_name(arg.type)) + ", found " + std::string(json_kind(*found)));
  }
  return std::nullopt;
}

// An exception must not leave this function: on a worker it would reach run_logged, which only
// logs it, and the call's answer would never be sent.
Result<Json> run_routine(const Routine& routine, const Json& args, const CallContext& context,
                         std::string_view name) {
  try {
    return routine(args, context);
  } catch (const std::exception& error) {
    return fail("command " + std::string(name) + " failed: " + error.what());
  } catch (...) {
    return fail("command " + std::string(name) + " failed: an exception of unknown type");
  }
}

}  // namespace

// Keys other than "args", "runs", "queue" and "merges" are not looked at, so "reply" has no effect
// here. One bad entry refuses the whole list.
Result<std::vector<CommandSpec>> parse_command_specs(std::string_view json_text) {
  auto parsed = platform::json::parse(json_text);
  if (!parsed) return fail(platform::with_context("the command list: ", parsed.error()));
  const Json list = std::move(*parsed);
  if (!list.is_object()) return fail("the command list is not a JSON object");
  std::vector<CommandSpec> specs;
  for (const auto& [name, entry] : list.items()) {
    if (!entry.is_object()) return fail("command " + name + ": entry is not an object");
    CommandSpec spec{.name = name};
    if (auto args = entry.find("args"); args != entry.end()) {
      if (!args->is_object()) return fail("command " + name + ": \"args\" is not an object");
      for (const auto& [arg_name, type] : args->items()) {
        if (!type.is_string()) return fail("command " + name + ": type of " + arg_name + " is not a text");
        auto arg_type = parse_arg_type(type.get<std::string>());
        if (!arg_type) return fail(platform::with_context("command " + name + ": ", arg_type.error()));
        spec.args.push_back({arg_name, *arg_type});
      }
    }
    auto runs_field = entry.find("runs");
    // The type is checked before the text is read, as get<std::string>() throws on a value of
    // another type. A missing "runs" means in_order.
    if (runs_field != entry.end() && !runs_field->is_string())
      return fail("command " + name + ": \"runs\" is not a text");
    auto runs = runs_field == entry.end() ? std::string("in_order") : runs_field->get<std::string>();
    if (runs == "in_order") {
      spec.runs = Runs::InOrder;
    } else if (runs == "async") {
      spec.runs = Runs::Async;
    } else {
      return fail("command " + name + ": unknown \"runs\" value \"" + runs + "\"");
    }
    // Both optional names follow the same rule, so one loop fills them through member pointers. An
    // empty text is refused because an empty field in the spec already stands for "none".
    for (auto [key, field] : {std::pair{"queue", &CommandSpec::queue}, std::pair{"merges", &CommandSpec::merge_group}}) {
      auto found = entry.find(key);
      if (found == entry.end()) continue;
      if (!found->is_string() || found->get_ref<const std::string&>().empty())
        return fail("command " + name + ": \"" + key + "\" is not a name");
      spec.*field = found->get<std::string>();
    }
    // Dispatch looks at the queue before it looks at runs, so an async command with a queue would
    // be run in order all the same.
    if (!spec.queue.empty() && spec.runs != Runs::InOrder)
      return fail("command " + name + ": only an in-order command runs on a queue of its own");
    // The merge group is handed on only along with a queue; without one it would be silently
    // ignored.
    if (!spec.merge_group.empty() && spec.queue.empty())
      return fail("command " + name + ": \"merges\" needs a queue of its own");
    specs.push_back(std::move(spec));
  }
  return specs;
}

// The routines map is taken by value and used up: each match is moved into the table and erased,
// so what remains after the loop has no command.
Result<CommandTable> CommandTable::build(std::vector<CommandSpec> specs,
                                         std::map<std::string, Routine, std::less<>> routines) {
  CommandTable table;
  for (auto& spec : specs) {
    auto routine = routines.find(spec.name);
    // An empty std::function counts as missing, since calling it later would throw.
    if (routine == routines.end() || !routine->second)
      return fail("command " + spec.name + " has no routine");
    if (table.entries_.contains(spec.name)) return fail("command " + spec.name + " is listed twice");
    // The key needs its own copy, because the spec that holds the name is moved from in the same
    // emplace call.
    auto name = spec.name;
    table.entries_.emplace(name, Entry{std::move(spec), std::move(routine->second)});
    routines.erase(routine);
  }
  if (!routines.empty()) return fail("routine " + routines.begin()->first + " has no command in the list");
  return table;
}

bool CommandTable::contains(std::string_view name) const { return entries_.contains(name); }

// A rejected call runs `done` before this returns, on the caller's thread. An accepted one takes
// its own copies of the routine and the name, as `name` is only a view that may not outlive the
// caller.
void CommandTable::dispatch(std::string_view name, Json args, CallContext context,
                            std::function<void(Result<Json>)> done) const {
  auto entry = entries_.find(name);
  if (entry == entries_.end()) return done(fail(not_found_error(name)));
  if (auto problem = check_args(entry->second.spec, args)) return done(fail(std::move(*problem)));

  const auto& spec = entry->second.spec;
  // The run and `done` go to the lane separately, unlike in the task below, so that when calls
  // merge, the waiting caller's `done` can be given the result of a newer run.
  if (!spec.queue.empty()) {
    return call_lane(spec.queue).push(
        spec.merge_group,
        [routine = entry->second.routine, args = std::move(args), context = std::move(context), name = std::string(name)] {
          return run_routine(routine, args, context, name);
        },
        std::move(done));
  }
  // The routine is copied so the task owns everything it touches.
  auto task = [routine = entry->second.routine, args = std::move(args), context = std::move(context), done = std::move(done),
               name = std::string(name)] { done(run_routine(routine, args, context, name)); };
  if (spec.runs == Runs::InOrder) return run_in_order(std::move(task));
  run_in_pool(std::move(task));
}

std::string CommandTable::not_found_error(std::string_view name) {
  return "command " + std::string(name) + " not found";
}

std::string CommandTable::invalid_args_error(std::string_view command, std::string_view arg,
                                             std::string_view reason) {
  return "invalid args `" + std::string(arg) + "` for command `" + std::string(command) + "`: " + std::string(reason);
}

}  // namespace shell
