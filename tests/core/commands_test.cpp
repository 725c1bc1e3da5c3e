// The command table as the bridge sees it: every command of the schema bound to its
// routine, arguments checked before a routine runs, replies and rejections.
#include <gtest/gtest.h>

#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "shell/main_thread.hpp"

#include "shell/gtk/app_state.hpp"
#include "shell/gtk/tray_state.hpp"
#include "src/commands.hpp"
#include "src/settings.hpp"
#include "src/settings_window.hpp"
#include "tests/core/test_support.hpp"

namespace vellumbar {
namespace {

namespace fs = std::filesystem;
using shell::Json;
using testing::FakeTools;
using testing::ScopedEnv;
using testing::TempDir;

class CommandsTest : public ::testing::Test {
 protected:
  CommandsTest() : config_("XDG_CONFIG_HOME", home_.path().string()) {
    *PREFERENCES.lock() = Preferences{};
    auto built = command_table();
    EXPECT_TRUE(built.has_value()) << built.error();
    if (built) table_.emplace(std::move(*built));
  }

  // The reply of one call, waiting for it when the command runs in the background.
  platform::Result<Json> call(std::string_view name, const Json& args = Json::object()) {
    auto reply = std::make_shared<std::promise<platform::Result<Json>>>();
    auto answered = reply->get_future();
    table_->dispatch(name, args, shell::CallContext{state_.app, "main"},
                     [reply](platform::Result<Json> result) { reply->set_value(std::move(result)); });
    return answered.get();
  }

  fs::path file() const { return home_.path() / "com.vellumbar.Amber-Lagoon" / "preferences.json"; }

  TempDir home_;
  ScopedEnv config_;
  shell::AppState state_;
  std::optional<shell::CommandTable> table_;
};

TEST_F(CommandsTest, EveryListedCommandHasItsRoutineAndNothingElse) {
  const auto listed = Json::parse(command_list_json());
  ASSERT_EQ(listed.size(), 23u);
  for (const auto& [name, entry] : listed.items()) EXPECT_TRUE(table_->contains(name)) << name;
  EXPECT_EQ(command_routines().size(), 23u);
  EXPECT_FALSE(table_->contains("open_accessibility_preferences"));
  EXPECT_FALSE(table_->contains("Play"));
  const auto misspelt = call("get_preference");
  ASSERT_FALSE(misspelt.has_value());
  EXPECT_EQ(misspelt.error().text, shell::CommandTable::not_found_error("get_preference"));
}

TEST_F(CommandsTest, SetMusicAppChecksItsArgumentBeforeRunning) {
  for (const Json& args : {Json::object(), Json{{"app", 1}}, Json{{"app", nullptr}}, Json{{"App", "SPOTIFY"}}}) {
    SCOPED_TRACE(args.dump());
    const auto reply = call("set_music_app", args);
    ASSERT_FALSE(reply.has_value());
    EXPECT_NE(reply.error().text.find("app"), std::string::npos) << reply.error();
    EXPECT_NE(reply.error().text.find("set_music_app"), std::string::npos) << reply.error();
    EXPECT_EQ(PREFERENCES.copy(), Preferences{});
    EXPECT_FALSE(fs::exists(file()));
  }
  const auto reply = call("set_music_app", Json{{"app", "SPOTIFY"}, {"ignored", true}});
  ASSERT_TRUE(reply.has_value()) << reply.error();
  EXPECT_EQ(*reply, Json(nullptr));
  EXPECT_EQ(call("get_preferences")->dump(), R"({"music_app":"SPOTIFY","accessibility_permission":false})");
  EXPECT_TRUE(fs::exists(file()));
}

// The choice is kept in memory either way, but the page learns that it was not saved;
// the permission's answer stays the system's, with the failure on standard error.
TEST_F(CommandsTest, AFailedSaveIsAnsweredAsAnError) {
  fs::create_directories(file() / "in-the-way");
  ::testing::internal::CaptureStderr();
  const auto chosen = call("set_music_app", Json{{"app", "spotify"}});
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_FALSE(chosen.has_value());
  EXPECT_TRUE(chosen.error().text.starts_with("Failed to save the preferences to " + file().string() + ": "))
      << chosen.error();
  EXPECT_EQ(said, chosen.error().text + "\n");
  EXPECT_EQ(call("get_preferences")->dump(), R"({"music_app":"SPOTIFY","accessibility_permission":false})");
}

TEST_F(CommandsTest, RepliesOfTheServiceCommands) {
  FakeTools tools;
  tools.add("sysctl", "printf 'hw.model: Mac15,3\\n'");
  tools.add("osascript",
            "if [ \"$1\" = -l ]; then printf 'Song|Album|Artist| playing |2|\\n'; exit 0; fi\n"
            "echo 'execution error: Not authorized to send Apple events to Music. (-1743)' >&2; exit 1");
  tools.add("open", "exit 0");

  EXPECT_EQ(*call("get_model_id"), Json("hw.model: Mac15,3"));
  EXPECT_EQ(call("get_music_data", {{"app", "Music"}})->dump(),
            R"({"track_name":"Song","album_name":"Album","artist_name":"Artist","artwork_url":"\n",)"
            R"("track_number":"2","player_state":"playing"})");
  EXPECT_FALSE(call("get_music_data").has_value());
  for (const char* control : {"play", "pause", "next_track", "previous_track", "open_music_app"}) {
    SCOPED_TRACE(control);
    const auto reply = call(control);
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error().text, "execution error: Not authorized to send Apple events to Music. (-1743)\n");
  }
  EXPECT_EQ(*call("is_preferred_music_app_open"), Json(false));
  EXPECT_EQ(*call("open_accessibility_automation"), Json(nullptr));
  EXPECT_EQ(tools.calls("open").size(), 1u);
  EXPECT_EQ(*call("ask_accessibility_permission"), Json(true));
  EXPECT_EQ(call("get_preferences")->dump(), R"({"music_app":"MUSIC","accessibility_permission":true})");
}

TEST_F(CommandsTest, KeystrokeCommandsRejectWhenNoDisplayCanBeOpened) {
  ScopedEnv display("DISPLAY", ":29.7");
  for (const char* command : {"screenshot", "display_tools"}) {
    const auto reply = call(command);
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error().text, "Failed to post key events: Cannot open the X display \":29.7\"");
  }
}

TEST_F(CommandsTest, HideNotchRepliesNull) { EXPECT_EQ(*call("hide_notch"), Json(nullptr)); }

// While a child process of a command takes seconds, the main loop keeps dispatching: a
// 16 ms timeout on it never waits long. The shared in-order commands answer in arrival
// order; the player's commands, on a queue of their own, answer without waiting for them.
TEST_F(CommandsTest, BlockingCommandsLeaveTheMainLoopRunningAndAnswerInOrder) {
  FakeTools tools;
  tools.add("open", "sleep 3");
  tools.add("osascript", "exit 0");
  shell::attach_main_thread();

  struct Loop {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    std::mutex mutex;  // guards answered
    std::vector<std::string> answered;
    gint64 last_tick = 0;
    gint64 longest_gap = 0;
  } loop;
  const std::vector<std::string> calls = {"open_accessibility_automation", "play", "pause", "get_preferences"};
  std::function<void()> ask = [&] {
    for (const auto& name : calls)
      table_->dispatch(name, Json::object(), shell::CallContext{state_.app, "main"},
                       [&loop, name](platform::Result<Json> result) {
                         EXPECT_TRUE(result.has_value()) << name << ": " << result.error();
                         std::lock_guard lock(loop.mutex);
                         loop.answered.push_back(name);
                       });
  };
  // The calls are made from inside the running loop, as the bridge makes them.
  g_idle_add_once([](gpointer data) { (*static_cast<std::function<void()>*>(data))(); }, &ask);
  loop.last_tick = g_get_monotonic_time();
  g_timeout_add(16, [](gpointer data) -> gboolean {
    auto& l = *static_cast<Loop*>(data);
    const gint64 now = g_get_monotonic_time();
    l.longest_gap = std::max(l.longest_gap, now - l.last_tick);
    l.last_tick = now;
    std::lock_guard lock(l.mutex);
    if (l.answered.size() < 4) return G_SOURCE_CONTINUE;
    g_main_loop_quit(l.loop);
    return G_SOURCE_REMOVE;  // the next test's loop must not call it on this test's ended frame
  }, &loop);
  g_main_loop_run(loop.loop);
  g_main_loop_unref(loop.loop);

  std::printf("longest gap of a 16 ms timeout while open took 3 s: %.1f ms\n", static_cast<double>(loop.longest_gap) / 1000.0);
  // play and pause ran during the 3 s open; get_preferences waited for it.
  EXPECT_EQ(loop.answered, (std::vector<std::string>{"play", "pause", "open_accessibility_automation", "get_preferences"}));
  // 3 s would show the loop blocked on the child; a loaded machine may add some delay.
  EXPECT_LT(loop.longest_gap, 1'000'000);
}

// Media buttons pressed quickly reach the player in the order they were pressed, even
// when the first script is the slower one. No two neighbours share a merge group (play
// and pause do), so every press runs.
TEST_F(CommandsTest, MediaCommandsReachThePlayerInArrivalOrder) {
  FakeTools tools;
  const auto order = home_.path() / "order";
  tools.add("osascript", "case \"$2\" in *\"to play\") sleep 0.5;; esac\necho \"$2\" >> '" + order.string() + "'");
  tools.add("sysctl", "printf 'hw.model: Mac15,3\\n'");
  std::vector<std::future<platform::Result<Json>>> replies;
  for (const char* name : {"play", "next_track", "pause", "previous_track"}) {
    auto reply = std::make_shared<std::promise<platform::Result<Json>>>();
    replies.push_back(reply->get_future());
    table_->dispatch(name, Json::object(), shell::CallContext{state_.app, "main"},
                     [reply](platform::Result<Json> result) { reply->set_value(std::move(result)); });
  }
  for (auto& reply : replies) EXPECT_TRUE(reply.get().has_value());
  const std::string seen = testing::read_file(order);
  const auto at = [&](const char* verb) { return seen.find(verb); };
  ASSERT_NE(at("to play"), std::string::npos) << seen;
  EXPECT_LT(at("to play"), at("to next track")) << seen;
  EXPECT_LT(at("to next track"), at("to pause")) << seen;
  EXPECT_LT(at("to pause"), at("to previous track")) << seen;
}

TEST(SetupWindowRuleDeathTest, ClosingBeforeThePermissionEndsTheProcessWithStatusZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  shell::AppState state;
  EXPECT_EXIT(
      {
        *PREFERENCES.lock() = Preferences{};
        setup_window_close_rule(state.app)(shell::WindowEvent::CloseRequested);
        std::_Exit(1);
      },
      ::testing::ExitedWithCode(0), "");
  *PREFERENCES.lock() = Preferences{MusicApp::MUSIC, true};
  setup_window_close_rule(state.app)(shell::WindowEvent::CloseRequested);  // returns: the program keeps running
}

}  // namespace
}  // namespace vellumbar
