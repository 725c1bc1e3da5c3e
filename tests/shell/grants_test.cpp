// Permission identifiers read against the operations the plugins declare.
#include <gtest/gtest.h>

#include "shell/grants.hpp"
#include "shell/plugin.hpp"

using shell::Grants;
using shell::Operation;
using shell::OperationTable;

namespace {

// Serves as the handler of every test operation. These tests look only at names and grants, so
// what it replies does not matter.
void answer_null(const shell::Json&, const shell::CallContext&, shell::Reply reply) { reply(shell::Json(nullptr)); }

// A plugin described wholly by its constructor arguments, so each test can declare the operations
// it needs.
class TestPlugin final : public shell::Plugin {
 public:
  TestPlugin(std::string name, bool core, std::vector<std::pair<std::string, bool>> ops)
      : name_(std::move(name)), core_(core), ops_(std::move(ops)) {}
  // The view points into name_, so it holds only while the plugin lives.
  std::string_view name() const override { return name_; }
  // Decides whether permissions need the "core:" prefix. Operation names do not show it: window is
  // core and dialog is not, yet both read as "plugin:name|operation".
  bool is_core() const override { return core_; }
  std::vector<Operation> operations() const override {
    std::vector<Operation> operations;
    for (const auto& [op, in_default] : ops_) operations.push_back({op, in_default, answer_null});
    return operations;
  }

 private:
  std::string name_;
  bool core_;
  // Each pair is an operation's name and whether the plugin's default permission includes it.
  std::vector<std::pair<std::string, bool>> ops_;
};

// Builds a new table on each call. The plugins are destroyed on return, so the tests work with the
// table alone.
OperationTable table() {
  std::vector<std::unique_ptr<shell::Plugin>> plugins;
  // Only inner_size is in the default set; the two operations that change the window must be
  // granted by name.
  plugins.push_back(std::make_unique<TestPlugin>(
      "window", true,
      std::vector<std::pair<std::string, bool>>{{"inner_size", true}, {"close", false}, {"set_ignore_cursor_events", false}}));
  plugins.push_back(std::make_unique<TestPlugin>("event", true, std::vector<std::pair<std::string, bool>>{{"listen", true}}));
  // Has no operations, to tell a known plugin with nothing to grant from an unknown one.
  plugins.push_back(std::make_unique<TestPlugin>("menu", true, std::vector<std::pair<std::string, bool>>{}));
  plugins.push_back(std::make_unique<TestPlugin>(
      "dialog", false, std::vector<std::pair<std::string, bool>>{{"ask", true}, {"save", true}}));
  plugins.push_back(std::make_unique<TestPlugin>(
      "updater", false, std::vector<std::pair<std::string, bool>>{{"download_and_install", true}}));
  auto built = OperationTable::from_plugins(plugins);
  EXPECT_TRUE(built) << built.error();
  return std::move(*built);
}

}  // namespace

TEST(Grants, DefaultSetsLeaveOutTheChangingWindowOperations) {
  // "core:default" joins the default sets of the core plugins: inner_size from window, listen from
  // event and nothing from menu. Dialog and updater are not core, so their defaults stay out.
  auto defaults = table().resolve_permission("core:default");
  ASSERT_TRUE(defaults);
  EXPECT_EQ(*defaults, (std::set<std::string>{"plugin:window|inner_size", "plugin:event|listen"}));
  auto dialog = table().resolve_permission("dialog:default");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(*dialog, (std::set<std::string>{"plugin:dialog|ask", "plugin:dialog|save"}));
}

// The part after "allow-" is the operation with hyphens for underscores, so
// "allow-download-and-install" gives download_and_install. An operation outside the default set,
// such as close, can still be named this way.
TEST(Grants, SinglePermissionsNameOneOperation) {
  struct Case {
    const char* permission;
    const char* operation;
  };
  for (auto [permission, operation] :
       {Case{"core:window:allow-close", "plugin:window|close"},
        Case{"core:window:allow-set-ignore-cursor-events", "plugin:window|set_ignore_cursor_events"},
        Case{"dialog:allow-ask", "plugin:dialog|ask"},
        Case{"updater:allow-download-and-install", "plugin:updater|download_and_install"}}) {
    auto resolved = table().resolve_permission(permission);
    ASSERT_TRUE(resolved) << permission;
    EXPECT_EQ(*resolved, std::set<std::string>{operation}) << permission;
  }
}

// One unknown permission fails the whole load instead of being skipped, and the error names both
// the capability and the permission, so a misspelt grant is noticed.
TEST(Grants, AnUnknownPermissionFailsTheConfiguration) {
  auto grants = Grants::from_capabilities(
      {{.identifier = "x", .windows = {"main"}, .permissions = {"core:window:allow-fly"}}}, table());
  ASSERT_FALSE(grants);
  EXPECT_EQ(grants.error().text, "capability x: unknown permission \"core:window:allow-fly\"");
  // Without the core: prefix a core plugin's permission is unknown, and the other way round.
  EXPECT_FALSE(table().resolve_permission("window:allow-close"));
  EXPECT_FALSE(table().resolve_permission("core:dialog:default"));
  EXPECT_TRUE(table().resolve_permission("core:menu:default"));  // known, with no page operation
  // An empty set is a success and differs from the failed result of an unknown permission.
  EXPECT_TRUE(table().resolve_permission("core:menu:default")->empty());
}

// A label's grants are the union over the capabilities that list it. Main is in both and settings
// only in "b", so settings may close but not ask, and a label that no capability lists gets
// nothing.
TEST(Grants, EachLabelGetsWhatItsCapabilitiesGrant) {
  auto grants = Grants::from_capabilities({{.identifier = "a", .windows = {"main"}, .permissions = {"dialog:default"}},
                                           {.identifier = "b", .windows = {"main", "settings"},
                                            .permissions = {"core:window:allow-close"}}},
                                          table());
  ASSERT_TRUE(grants) << grants.error();
  EXPECT_TRUE(grants->allows("main", "plugin:dialog|ask"));
  EXPECT_TRUE(grants->allows("settings", "plugin:window|close"));
  EXPECT_FALSE(grants->allows("settings", "plugin:dialog|ask"));
  EXPECT_FALSE(grants->allows("other", "plugin:window|close"));
}

TEST(OperationTableTest, APluginsOperationsAreCheckedWhenItRegisters) {
  struct Case {
    std::string plugin;
    std::vector<std::pair<std::string, bool>> ops;
    std::string error;
  };
  // A repeated operation is refused even when its default flags differ, and a repeated plugin name
  // even when one is core and the other is not. The bar is refused in a name because it divides
  // plugin from operation in "plugin:dialog|ask".
  for (const auto& c : {Case{"dialog", {{"ask", true}, {"ask", false}}, "operation plugin:dialog|ask is listed twice"},
                        Case{"window", {{"close", true}}, "plugin window is registered twice"},
                        Case{"bad|name", {}, "plugin name \"bad|name\" must be a plain word"},
                        Case{"dialog", {{"", true}}, "plugin dialog: operation name \"\" must be a plain word"}}) {
    std::vector<std::unique_ptr<shell::Plugin>> plugins;
    // Registered first in every case, so the second case collides with it while the others fail on
    // their own plugin.
    plugins.push_back(std::make_unique<TestPlugin>("window", true, std::vector<std::pair<std::string, bool>>{}));
    plugins.push_back(std::make_unique<TestPlugin>(c.plugin, false, c.ops));
    auto built = OperationTable::from_plugins(plugins);
    ASSERT_FALSE(built) << c.error;
    EXPECT_EQ(built.error().text, c.error);
  }
}

// Acting on another window takes one capability that lists the caller, grants the operation and
// names the target in other_windows. These may not be pieced together from several: setup has
// close from "own" and main from "dialogs-only", yet may not close main.
TEST(Grants, AWindowActsOnItselfUnlessAGrantNamesTheOther) {
  auto grants = Grants::from_capabilities(
      {{.identifier = "own", .windows = {"main", "settings", "setup"}, .permissions = {"core:window:allow-close"}},
       {.identifier = "settings-closes-setup", .windows = {"settings"}, .permissions = {"core:window:allow-close"},
        .other_windows = {"setup"}},
       {.identifier = "dialogs-only", .windows = {"setup"}, .permissions = {"dialog:default"}, .other_windows = {"main"}}},
      table());
  ASSERT_TRUE(grants) << grants.error();
  struct Case {
    const char* caller;
    const char* operation;
    const char* target;
    bool allowed;
  };
  // The last case shows that acting on oneself still needs a grant: no capability lists "other",
  // so it may not even close itself.
  for (const auto& c : {Case{"setup", "plugin:window|close", "setup", true},
                        Case{"setup", "plugin:window|close", "main", false},  // named, but not for close
                        Case{"main", "plugin:window|close", "settings", false},
                        Case{"settings", "plugin:window|close", "setup", true},
                        Case{"settings", "plugin:window|close", "main", false},
                        Case{"settings", "plugin:window|inner_size", "setup", false},  // not granted at all
                        Case{"other", "plugin:window|close", "other", false}}) {
    EXPECT_EQ(grants->allows_on(c.caller, c.operation, c.target), c.allowed)
        << c.caller << " " << c.operation << " on " << c.target;
  }
  // The refusal is made from the two labels alone, caller first and target second, and does not
  // name the operation.
  EXPECT_EQ(Grants::refusal_on("setup", "main"),
            "window \"setup\" may not act on window \"main\": a window acts on itself unless a grant names the other window");
}
