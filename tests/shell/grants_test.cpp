#include <gtest/gtest.h>

#include "shell/grants.hpp"

using shell::Grants;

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
  EXPECT_EQ(grants.error().text, "capability x: unknown permission \"core:window:allow-fly\"");
  EXPECT_TRUE(shell::resolve_permission("core:menu:default"));  // known, with no page operation
}
