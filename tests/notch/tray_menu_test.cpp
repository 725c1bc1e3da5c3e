// The tray's menu and the line for an item nobody handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/tray_menu.hpp"

namespace vellumbar {
namespace {

// Fixes the order as well as the identifiers and texts.
TEST(TrayMenu, SettingsThenQuitBothEnabled) {
  const auto items = tray_menu_items();
  // Must stop the test on a wrong count, since the lines below index both items.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].id, "settings");
  EXPECT_EQ(items[0].text, "Settings");
  EXPECT_TRUE(items[0].enabled);
  EXPECT_EQ(items[1].id, "quit");
  EXPECT_EQ(items[1].text, "Quit");
  EXPECT_TRUE(items[1].enabled);
}

TEST(TrayMenu, UnhandledItemLineQuotesTheIdentifierAsADebugView) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"about", R"(menu item MenuId("about") not handled)"},
      {"", R"(menu item MenuId("") not handled)"},
      {"Quit", R"(menu item MenuId("Quit") not handled)"},  // compared byte for byte
      {"say \"hi\"", R"(menu item MenuId("say \"hi\"") not handled)"},
      {"a\\b", R"(menu item MenuId("a\\b") not handled)"},
      {"line\nbreak\ttab", R"(menu item MenuId("line\nbreak\ttab") not handled)"},
      {std::string("nul\0", 4), R"(menu item MenuId("nul\0") not handled)"},
      {"bell\x07", R"(menu item MenuId("bell\u{7}") not handled)"},
      {"caf\xc3\xa9 it's", "menu item MenuId(\"caf\xc3\xa9 it's\") not handled"},
  };
  for (const auto& [id, line] : cases) {
    SCOPED_TRACE(id);
    EXPECT_EQ(unhandled_menu_item_line(id), line);
  }
}

}  // namespace
}  // namespace vellumbar
