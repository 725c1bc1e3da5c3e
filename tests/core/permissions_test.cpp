// The accessibility permission, the automation settings pane through a fake `open`,
// and the setup window's close rule.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "platform/accessibility.hpp"
#include "platform/fake/scripted_trust.hpp"
#include "src/settings.hpp"
#include "tests/core/test_support.hpp"

namespace vellumbar {
namespace {

namespace fs = std::filesystem;
using testing::FakeTools;
using testing::ScopedEnv;
using testing::TempDir;

// Pairs a record held in memory with a file under a temporary XDG_CONFIG_HOME, so a test can check
// what was answered, what the record keeps and what reached the disk. The permission tests pass a
// scripted check to ask_accessibility_permission and read the outcome through get_preferences()
// and file(). The close-rule tests set the record first, then give handle_setup_window_closing a
// callback that captures the exit status. The tests for the settings pane need no record, just a
// fake `open` or an empty PATH.
class PermissionsTest : public ::testing::Test {
 protected:
  // The body runs after config_ is set, so if this lock is the first use of the record, the lazy
  // load looks in the temporary folder.
  PermissionsTest() : config_("XDG_CONFIG_HOME", home_.path().string()) { *PREFERENCES.lock() = Preferences{}; }
  fs::path file() const { return home_.path() / "com.vellumbar.Amber-Lagoon" / "preferences.json"; }

  // Must stay above config_: members are initialised in this order and config_ is built from
  // home_.path().
  TempDir home_;
  ScopedEnv config_;
};

TEST_F(PermissionsTest, UntrustedAnswersFalseAndWritesNothing) {
  platform::fake::ScriptedTrust trust;
  EXPECT_FALSE(ask_accessibility_permission(trust.check()));
  EXPECT_EQ(trust.calls, 1);
  EXPECT_TRUE(trust.last_prompt) << "the system may prompt the user";
  EXPECT_FALSE(get_preferences().accessibility_permission);
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(PermissionsTest, TrustedRecordsAndSavesAndIsNeverTakenBack) {
  platform::fake::ScriptedTrust trust;
  trust.trusted = true;
  // A value other than the default, to show that granting the permission saves the whole record
  // and not just its own field.
  PREFERENCES.lock()->music_app = MusicApp::SPOTIFY;
  EXPECT_TRUE(ask_accessibility_permission(trust.check()));
  EXPECT_TRUE(get_preferences().accessibility_permission);
  EXPECT_EQ(testing::read_file(file()), "{\n  \"music_app\": \"SPOTIFY\",\n  \"accessibility_permission\": true\n}");

  // From here the answer and the record differ: the call returns what the check says now, while
  // the stored permission stays true.
  trust.trusted = false;
  EXPECT_FALSE(ask_accessibility_permission(trust.check()));
  EXPECT_TRUE(get_preferences().accessibility_permission);
}

TEST_F(PermissionsTest, AFailedSaveKeepsTheAnswerAndIsLogged) {
  // A folder with something in it stands at the file's own path, so no file can be renamed over it
  // and the save fails.
  fs::create_directories(file() / "in-the-way");
  platform::fake::ScriptedTrust trust;
  trust.trusted = true;
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(ask_accessibility_permission(trust.check()));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(get_preferences().accessibility_permission);
  EXPECT_TRUE(said.starts_with("Failed to save the preferences to " + file().string() + ": ")) << said;
}

TEST_F(PermissionsTest, LinuxIsAlwaysTrusted) {
  EXPECT_TRUE(platform::is_accessibility_trusted(true));
  EXPECT_TRUE(ask_accessibility_permission());
  // Loads from the disk again, so this holds only if the grant was saved as well as kept in
  // memory.
  EXPECT_TRUE(load_preferences().accessibility_permission);
}

TEST(AutomationSettings, OpenGetsTheAddressAndItsResultIsIgnored) {
  FakeTools tools;
  // This fake starts, complains and fails. The capture takes the whole process's standard error,
  // so the empty text expected below also means the child's complaint was not passed on.
  tools.add("open", "echo 'cannot open' >&2; exit 1");
  ::testing::internal::CaptureStderr();
  open_accessibility_automation();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // One run with one argument: the outer list holds runs, the inner one the arguments of a run.
  EXPECT_EQ(tools.calls("open"), (std::vector<std::vector<std::string>>{
                                     {"x-apple.systempreferences:com.apple.preference.security?Privacy_Automation"}}));
}

TEST(AutomationSettings, OpenThatCannotStartIsReportedOnStderr) {
  TempDir empty;
  // With PATH leading to an empty folder, `open` is not found, which is a failure to start rather
  // than a bad exit status.
  ScopedEnv path("PATH", empty.path().string());
  ::testing::internal::CaptureStderr();
  open_accessibility_automation();
  const std::string text = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(text.starts_with("Failed to open System Preferences: ")) << text;
  EXPECT_NE(text.find("No such file or directory"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("\n"));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

TEST_F(PermissionsTest, ClosingTheSetupWindowWithPermissionLeavesTheProgramRunning) {
  PREFERENCES.lock()->accessibility_permission = true;
  // Stays -1 unless the callback runs, so it tells "not called" from a call with status 0.
  int ended = -1;
  handle_setup_window_closing([&](int status) { ended = status; });
  EXPECT_EQ(ended, -1);
}

// The close rule runs on the UI thread; a save holds the record's lock through its file
// syncs, so the rule must decide without that lock, from what the last release published.
TEST_F(PermissionsTest, ClosingTheSetupWindowDoesNotWaitForASaveUnderWay) {
  PREFERENCES.lock()->accessibility_permission = true;
  // Declared outside the block on purpose: the destructor of a std::async future waits for its
  // task. Inside, it would be destroyed before the lock is released, and a rule that needs the
  // lock would hang the test.
  std::future<int> decided;
  {
    auto saving = PREFERENCES.lock();  // a save under way on the worker
    decided = std::async(std::launch::async, [] {
      int ended = -1;
      handle_setup_window_closing([&](int status) { ended = status; });
      return ended;
    });
    // Measured while the lock is still held. Leaving the block releases it, so even a rule that
    // did wait can finish and get() below returns.
    const bool waited = decided.wait_for(std::chrono::seconds(5)) != std::future_status::ready;
    EXPECT_FALSE(waited) << "the close rule waited for the record's lock";
  }
  EXPECT_EQ(decided.get(), -1);
}

TEST(SetupWindowDeathTest, ClosingBeforeThePermissionEndsTheProgramWithStatusZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The trailing _Exit(1) is reached only if the callback was not called, so status 0 proves that
  // it was.
  EXPECT_EXIT(
      {
        *PREFERENCES.lock() = Preferences{};
        handle_setup_window_closing([](int status) { std::exit(status); });
        std::_Exit(1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vellumbar
