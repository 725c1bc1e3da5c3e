// The program's own capability, read against the operations its real plugins declare:
// what its three windows may call and what they may not.
#include <gtest/gtest.h>

#include "shell/grants.hpp"
#include "shell/plugins/plugins.hpp"
#include "src/app.hpp"
#include "src/app_config.hpp"

using shell::Grants;

namespace {

// The shell's own plugins and the program's, as the builder registers them.
shell::OperationTable program_operations() {
  // The grants are read against this table, so it has to hold both sets: with one left out, the
  // operations of its plugins would be unknown here.
  auto plugins = shell::plugins::core_plugins();
  for (auto& plugin : vellumbar::program_plugins()) plugins.push_back(std::move(plugin));
  auto operations = shell::OperationTable::from_plugins(plugins);
  EXPECT_TRUE(operations) << operations.error();
  return std::move(*operations);
}

// Uses the capabilities from the program's real configuration, not a copy made for the test, so a
// change to them shows up in the tests below.
Grants program_grants() {
  auto grants = Grants::from_capabilities(vellumbar::app_config().capabilities, program_operations());
  EXPECT_TRUE(grants) << grants.error();
  return *grants;
}

}  // namespace

TEST(ProgramGrants, TheProgramsWindowsMayCallTheirGrantedOperations) {
  auto grants = program_grants();
  // 31 operations for each of three windows, 93 checks in all. EXPECT rather than ASSERT lets one
  // run list every missing grant, with its window and operation.
  for (const char* label : {"main", "settings", "setup"}) {
    for (const char* op : {"plugin:event|listen", "plugin:event|unlisten", "plugin:event|emit", "plugin:event|emit_to",
                           "plugin:window|inner_size", "plugin:window|current_monitor", "plugin:window|scale_factor",
                           "plugin:window|title", "plugin:window|theme", "plugin:window|is_focused", "plugin:app|name",
                           "plugin:app|version", "plugin:window|close", "plugin:window|set_focus",
                           "plugin:window|set_ignore_cursor_events", "plugin:window|set_position",
                           "plugin:window|set_size", "plugin:window|start_dragging", "plugin:dialog|ask",
                           "plugin:dialog|confirm", "plugin:dialog|message", "plugin:dialog|open", "plugin:dialog|save",
                           "plugin:notification|notify", "plugin:notification|request_permission",
                           "plugin:notification|is_permission_granted", "plugin:process|exit",
                           "plugin:process|restart", "plugin:shell|open", "plugin:updater|check",
                           "plugin:updater|download_and_install"})
      EXPECT_TRUE(grants.allows(label, op)) << label << " " << op;
  }
}

TEST(ProgramGrants, WhatIsNotGrantedIsRefused) {
  auto grants = program_grants();
  // Reading the title is granted above, setting it is not: a grant covers the named operation, not
  // the plugin it belongs to.
  EXPECT_FALSE(grants.allows("main", "plugin:window|set_title"));
  EXPECT_FALSE(grants.allows("other", "plugin:app|name"));  // a label with no capability
  // A name that is not granted gets a plain refusal, even within a plugin that has other grants.
  EXPECT_FALSE(grants.allows("main", "plugin:window|no_such_op"));
  // The operation comes first and the window second here, the reverse of allows(). Both are
  // strings, so the compiler would not notice a swap.
  EXPECT_EQ(Grants::refusal("plugin:window|set_title", "main"), "plugin:window|set_title not allowed on window \"main\"");
}

// The opposite direction to the first test: it starts from what is granted and looks each name up
// in the table. With nothing granted the loop would pass without checking anything; the first test
// rules that out.
TEST(ProgramGrants, EveryGrantedOperationIsOneAPluginOffers) {
  const auto operations = program_operations();
  for (const char* label : {"main", "settings", "setup"})
    for (const auto& op : program_grants().allowed(label)) EXPECT_NE(operations.find(op), nullptr) << op;
}
