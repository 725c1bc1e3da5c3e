#pragma once
// The program's commands: their list lives in the "commands" of src/bridge_schema.json (the
// page's typed client is generated from it too); their routines are bound here by name.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "shell/commands.hpp"

namespace vellumbar {

// The schema's command list as JSON text, compiled into the program
// ({"name": {"args": {...}, "reply": kind, "runs": "in_order" | "async"}, ...}).
std::string_view command_list_json();

// One routine per command of the list, keyed by name.
std::map<std::string, shell::Routine, std::less<>> command_routines();

// Why `reply` is not of the kind the command list declares ("string", "null", "boolean", or a
// record of the schema such as "Music"), or nothing when it is.
std::optional<std::string> reply_kind_mismatch(std::string_view kind, const shell::Json& reply);

// The routines with each reply checked against its command's declared kind: a reply of another
// kind is written to standard error and answered as an error. command_table() uses it in debug
// builds, so a routine that drifts from the list is caught in development.
shell::Result<std::map<std::string, shell::Routine, std::less<>>> with_reply_checks(
    std::map<std::string, shell::Routine, std::less<>> routines, std::string_view command_list);

// The table the bridge dispatches to: the list above with its routines bound.
shell::Result<shell::CommandTable> command_table();

}  // namespace vellumbar
