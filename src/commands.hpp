#pragma once
// The program's commands: their list lives in commands.json (shared with the page's
// typed client); their routines are bound here by name.
#include <map>
#include <string>
#include <string_view>

#include "shell/commands.hpp"

namespace vellumbar {

// The text of commands.json, compiled into the program.
std::string_view command_list_json();

// One routine per command of the list, keyed by name.
std::map<std::string, shell::Routine, std::less<>> command_routines();

// The table the bridge dispatches to: the list above with its routines bound.
shell::Result<shell::CommandTable> command_table();

}  // namespace vellumbar
