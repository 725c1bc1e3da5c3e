#include <gtest/gtest.h>

#include "shell/grants.hpp"

using shell::Grants;

namespace {

// The program's capability: the same grants for its three windows.
Grants program_grants() {
  auto grants = Grants::from_capabilities({{
      .identifier = "default",
      .windows = {"main", "settings", "setup"},
      .permissions = {"core:default", "core:window:allow-close", "core:window:allow-set-focus",
                      "core:window:allow-set-ignore-cursor-events", "core:window:allow-set-position",
                      "core:window:allow-set-size", "core:window:allow-start-dragging", "dialog:default",
                      "notification:default", "process:default", "shell:allow-open", "updater:default"},
  }});
  EXPECT_TRUE(grants) << grants.error();
  return *grants;
}

}  // namespace

TEST(Grants, TheProgramsWindowsMayCallTheirGrantedOperations) {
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

TEST(Grants, WhatIsNotGrantedIsRefused) {
  auto grants = program_grants();
  EXPECT_FALSE(grants.allows("main", "plugin:window|set_title"));
  EXPECT_FALSE(grants.allows("other", "plugin:app|name"));  // a label with no capability
  EXPECT_FALSE(grants.allows("main", "plugin:window|no_such_op"));
  EXPECT_EQ(Grants::refusal("plugin:window|set_title", "main"), "plugin:window|set_title not allowed on window \"main\"");
}

TEST(Grants, DefaultSetsLeaveOutTheChangingWindowOperations) {
  auto defaults = shell::resolve_permission("core:default");
  ASSERT_TRUE(defaults);
  EXPECT_TRUE(defaults->contains("plugin:window|inner_size"));
  EXPECT_TRUE(defaults->contains("plugin:event|listen"));
  for (const char* op : {"plugin:window|close", "plugin:window|set_size", "plugin:window|set_title", "plugin:dialog|ask"})
    EXPECT_FALSE(defaults->contains(op)) << op;
}

TEST(Grants, SinglePermissionsNameOneOperation) {
  struct Case {
    const char* permission;
    const char* operation;
  };
  for (auto [permission, operation] : {Case{"core:window:allow-set-title", "plugin:window|set_title"},
                                       Case{"core:window:allow-set-ignore-cursor-events", "plugin:window|set_ignore_cursor_events"},
                                       Case{"dialog:allow-ask", "plugin:dialog|ask"},
                                       Case{"shell:allow-open", "plugin:shell|open"},
                                       Case{"updater:allow-download-and-install", "plugin:updater|download_and_install"}}) {
    auto resolved = shell::resolve_permission(permission);
    ASSERT_TRUE(resolved) << permission;
    EXPECT_EQ(*resolved, std::set<std::string>{operation}) << permission;
  }
}

TEST(Grants, AnUnknownPermissionFailsTheConfiguration) {
  auto grants = Grants::from_capabilities({{.identifier = "x", .windows = {"main"}, .permissions = {"core:window:allow-fly"}}});
  ASSERT_FALSE(grants);
  EXPECT_EQ(grants.error(), "capability x: unknown permission \"core:window:allow-fly\"");
  EXPECT_TRUE(shell::resolve_permission("core:menu:default"));  // known, with no page operation
}
