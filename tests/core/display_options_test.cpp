// display.json in a temporary folder: written and read back, the defaults for a missing or
// unusable file, and the page's values checked before they are kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "src/display_options.hpp"
#include "src/settings.hpp"
#include "tests/core/test_support.hpp"

namespace vellumbar {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

// The folder "program" does not exist beforehand, so writing has to create it.
TEST(DisplayOptions, AWrittenFileIsReadBackWhole) {
  TempDir folder;
  const DisplayOptions chosen{.show_on = ShowOn::MONITOR, .monitor = "HDMI-A-1", .hide_over_full_screen = true};
  ASSERT_TRUE(write_display_options_file(folder.path() / "program", chosen));
  EXPECT_EQ(load_display_options_from(folder.path() / "program"), chosen);
  // Compares the exact bytes: key order, two spaces of indentation and no line end after the
  // closing brace.
  EXPECT_EQ(read_file(folder.path() / "program" / "display.json"),
            "{\n  \"show_on\": \"MONITOR\",\n  \"monitor\": \"HDMI-A-1\",\n  \"hide_over_full_screen\": true\n}");
}

// One bad value discards the whole file. The rows with hide_over_full_screen set to true show
// this, since the default is false and the true must not survive.
TEST(DisplayOptions, AMissingOrUnusableFileGivesTheDefaults) {
  const std::vector<std::pair<const char*, std::string>> cases{
      {"not JSON", "{"},
      {"a key missing", R"({"show_on": "PRIMARY", "monitor": ""})"},
      {"an unknown choice", R"({"show_on": "LEFT", "monitor": "", "hide_over_full_screen": false})"},
      {"a monitor chosen without a name", R"({"show_on": "MONITOR", "monitor": "", "hide_over_full_screen": true})"},
      {"a name with a line break", R"({"show_on": "MONITOR", "monitor": "DP-1\nx", "hide_over_full_screen": true})"},
      {"not UTF-8", "{\"show_on\": \"\xff\"}"},
  };
  for (const auto& [what, text] : cases) {
    TempDir folder;
    write_file(folder.path() / "display.json", text);
    EXPECT_EQ(load_display_options_from(folder.path()), DisplayOptions{}) << what;
  }
  TempDir empty;
  EXPECT_EQ(load_display_options_from(empty.path()), DisplayOptions{});
}

// The temporary name is a dot, the target's name, a number and ".tmp". Both files share the
// folder, and the one for preferences.json must stay when display.json is cleaned up.
TEST(DisplayOptions, AKilledSavesTemporaryFileIsRemovedAndOnlyItsOwn) {
  TempDir folder;
  write_file(folder.path() / ".display.json.4242.tmp", "{");
  write_file(folder.path() / ".preferences.json.4242.tmp", "{");
  remove_stale_temporary_files(folder.path(), display_options_file_name);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / ".display.json.4242.tmp"));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / ".preferences.json.4242.tmp"));
}

TEST(DisplayOptions, ThePagesValuesAreCheckedAndAMonitorIsKeptOnlyWhenChosen) {
  struct Case {
    const char* what;
    const char* show_on;
    std::string monitor;
    // No value means that the page's choice is refused; otherwise these are the options after any
    // unneeded monitor name was dropped.
    std::optional<DisplayOptions> kept;
  };
  // A name matters only together with MONITOR: PRIMARY with "DP-1" is accepted and keeps an empty
  // name, while MONITOR without one is refused. The control character row is three characters
  // long, D, P and 0x01, and 65 characters are already too many.
  const std::vector<Case> cases{
      {"built-in", "BUILT_IN", "", DisplayOptions{}},
      {"primary drops a stray name", "PRIMARY", "DP-1", DisplayOptions{.show_on = ShowOn::PRIMARY}},
      {"a named monitor", "MONITOR", "DP-1", DisplayOptions{.show_on = ShowOn::MONITOR, .monitor = "DP-1"}},
      {"a monitor without a name", "MONITOR", "", std::nullopt},
      {"lower case is not a choice", "primary", "", std::nullopt},
      {"a control character", "MONITOR", std::string("DP\x01", 3), std::nullopt},
      {"an overlong name", "MONITOR", std::string(65, 'A'), std::nullopt},
  };
  for (const Case& c : cases) {
    auto options = display_options_from_page(c.show_on, c.monitor, false);
    // Ends the test on a mismatch, so the comparison below never dereferences an empty
    // expectation.
    ASSERT_EQ(options.has_value(), c.kept.has_value()) << c.what;
    if (options) {
      EXPECT_EQ(*options, *c.kept) << c.what;
    }
  }
}

}  // namespace
}  // namespace vellumbar
