// The program's own capability, as the shell's grants read it: what its three windows
// may call and what they may not.
#include <gtest/gtest.h>

#include "shell/grants.hpp"
#include "src/app_config.hpp"

using shell::Grants;

namespace {

Grants program_grants() {
  auto grants = Grants::from_capabilities(vellumbar::app_config().capabilities);
  EXPECT_TRUE(grants) << grants.error();
  return *grants;
}

}  // namespace

TEST(ProgramGrants, TheProgramsWindowsMayCallTheirGrantedOperations) {
  auto grants = program_grants();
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
  EXPECT_FALSE(grants.allows("main", "plugin:window|set_title"));
  EXPECT_FALSE(grants.allows("other", "plugin:app|name"));  // a label with no capability
  EXPECT_FALSE(grants.allows("main", "plugin:window|no_such_op"));
  EXPECT_EQ(Grants::refusal("plugin:window|set_title", "main"), "plugin:window|set_title not allowed on window \"main\"");
}
