// The poller's cycles with a recorded sleep and emit, a fake `osascript` whose output
// the test sets, and fake player processes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "src/bridge_records.hpp"
#include "src/now_playing_poller.hpp"
#include "src/settings.hpp"
#include "tests/core/test_support.hpp"

namespace vellumbar {
namespace {

using testing::FakePlayer;
using testing::FakeTools;
using testing::ScopedEnv;
using testing::TempDir;

const std::string empty_record =
    R"(emit {"track_name":"","album_name":"","artist_name":"","artwork_url":"","track_number":"","player_state":""})";

std::string record(const std::string& track, const std::string& album, const std::string& state) {
  return R"(emit {"track_name":")" + track + R"(","album_name":")" + album +
         R"(","artist_name":"Artist","artwork_url":"https://a/b.jpg\n","track_number":"1","player_state":")" + state +
         R"("})";
}

class PollerTest : public ::testing::Test {
 protected:
  PollerTest()
      : config_("XDG_CONFIG_HOME", home_.path().string()),
        poller_(
            [this](const Music& music) -> platform::Result<void> {
              log_.push_back("emit " + music_json(music).dump());
              if (emit_error_) return platform::fail(*emit_error_);
              return {};
            },
            [this](std::chrono::milliseconds wait) { log_.push_back("sleep " + std::to_string(wait.count())); },
            [this](std::string_view art_url) { return page_address_(art_url); }) {
    *PREFERENCES.lock() = Preferences{MusicApp::MUSIC, true};
    tools_.add("osascript", "cat '" + (tools_.dir() / "now_playing").string() + "' 2>/dev/null");
  }

  // What the fake interpreter prints on its next runs.
  void now_playing(const std::string& output) { testing::write_file(tools_.dir() / "now_playing", output); }
  void now_playing(const std::string& track, const std::string& album, const std::string& state) {
    now_playing(track + "|" + album + "|Artist|" + state + "|1|https://a/b.jpg\n");
  }

  // Runs `cycles` cycles; returns what they emitted and waited, and clears the log.
  std::vector<std::string> cycles(size_t count) {
    poller_.run(count);
    return std::exchange(log_, {});
  }
  size_t reads() const { return tools_.calls("osascript").size(); }

  TempDir home_;
  ScopedEnv config_;
  FakeTools tools_;
  std::vector<std::string> log_;
  std::optional<std::string> emit_error_;
  // The covers' own rules are the artwork module's tests'; here the address passes as it is.
  std::function<std::string(std::string_view)> page_address_ = [](std::string_view url) { return std::string(url); };
  NowPlayingPoller poller_;
};

// The script's cover address reaches the pages only as the artwork module hands it on (read or
// fetched by the core, as a data: address): never as the player named it.
TEST_F(PollerTest, TheCoverIsHandedOnAsTheArtworkModuleMakesIt) {
  FakePlayer player("Music");
  now_playing("Song", "Album", "playing");
  std::vector<std::string> asked;
  page_address_ = [&asked](std::string_view url) {
    asked.emplace_back(url);
    return std::string("data:image/png;base64,AA==");
  };
  const auto log = cycles(1);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find(R"("artwork_url":"data:image/png;base64,AA==")"), std::string::npos) << log[0];
  EXPECT_EQ(asked, (std::vector<std::string>{"https://a/b.jpg\n"}));
}

TEST_F(PollerTest, WithoutPermissionNothingIsSentAndNothingRuns) {
  PREFERENCES.lock()->accessibility_permission = false;
  FakePlayer player("Music");
  now_playing("Song", "Album", "playing");
  EXPECT_EQ(cycles(3), (std::vector<std::string>{"sleep 2000", "sleep 2000", "sleep 2000"}));
  EXPECT_EQ(reads(), 0u);

  PREFERENCES.lock()->accessibility_permission = true;
  EXPECT_EQ(cycles(1), (std::vector<std::string>{record("Song", "Album", "playing"), "sleep 2000"}));
}

// The shell keeps the last record for pages that listen later, so an absent player is
// reported once; it is reported again only after something else was sent.
TEST_F(PollerTest, AbsentPlayerSendsTheEmptyRecordOnce) {
  now_playing("Song", "Album", "playing");
  EXPECT_EQ(cycles(3), (std::vector<std::string>{empty_record, "sleep 2000", "sleep 2000", "sleep 2000"}));
  EXPECT_EQ(reads(), 0u) << "the interpreter runs only while the player runs";
  {
    FakePlayer player("Music");
    EXPECT_EQ(cycles(1), (std::vector<std::string>{record("Song", "Album", "playing"), "sleep 2000"}));
  }
  EXPECT_EQ(cycles(2), (std::vector<std::string>{empty_record, "sleep 2000", "sleep 2000"}));
}

TEST_F(PollerTest, UnsetPlayerBehavesAsAbsent) {
  PREFERENCES.lock()->music_app = MusicApp::UNSET;
  FakePlayer music("Music");
  FakePlayer spotify("Spotify");
  now_playing("Song", "Album", "playing");
  EXPECT_EQ(cycles(2), (std::vector<std::string>{empty_record, "sleep 2000", "sleep 2000"}));
  EXPECT_EQ(reads(), 0u);
}

// The empty record is never sent twice in a row, whichever way there came to be nothing
// to show: an absent player, a player without a track, a track that ended.
TEST_F(PollerTest, TheEmptyRecordIsNotSentTwiceInARow) {
  ::testing::internal::CaptureStdout();
  now_playing("");
  EXPECT_EQ(cycles(1), (std::vector<std::string>{empty_record, "sleep 2000"}));
  {
    FakePlayer player("Music");
    EXPECT_EQ(cycles(2), (std::vector<std::string>{"sleep 2000", "sleep 2000"})) << "a player without a track";
    now_playing("Song", "Album", "playing");
    EXPECT_EQ(cycles(1), (std::vector<std::string>{record("Song", "Album", "playing"), "sleep 2000"}));
    now_playing("");
    EXPECT_EQ(cycles(2), (std::vector<std::string>{empty_record, "sleep 2000", "sleep 2000"})) << "the track ended";
  }
  EXPECT_EQ(cycles(2), (std::vector<std::string>{"sleep 2000", "sleep 2000"})) << "then the player went";
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "No music!\n") << "only for the track that ended";
}

TEST_F(PollerTest, NoTrackSendsOneEmptyRecordAndOneLine) {
  FakePlayer player("Music");
  now_playing("");
  ::testing::internal::CaptureStdout();
  const auto log = cycles(3);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "No music!\n");
  EXPECT_EQ(log, (std::vector<std::string>{empty_record, "sleep 2000", "sleep 2000", "sleep 2000"}));
  EXPECT_EQ(reads(), 3u);

  now_playing("Song", "Album", "playing");
  EXPECT_EQ(cycles(1), (std::vector<std::string>{record("Song", "Album", "playing"), "sleep 2000"}));
}

TEST_F(PollerTest, TrackThenSilenceThenPauseThenNewTrack) {
  FakePlayer player("Music");
  now_playing("Song", "Album", "playing");
  EXPECT_EQ(cycles(3), (std::vector<std::string>{record("Song", "Album", "playing"), "sleep 2000", "sleep 1000",
                                                 "sleep 1000"}));

  // Only the album changed: a next track of the same name, reported like any other.
  now_playing("Song", "Other album", "playing");
  EXPECT_EQ(cycles(1), (std::vector<std::string>{record("Song", "Other album", "playing"), "sleep 2000"}));
  EXPECT_EQ(cycles(1), (std::vector<std::string>{"sleep 1000"}));

  now_playing("Song", "Other album", "paused");
  EXPECT_EQ(cycles(2), (std::vector<std::string>{record("Song", "Other album", "paused"), "sleep 2000", "sleep 1000"}));

  now_playing("Next", "Other album", "paused");
  EXPECT_EQ(cycles(1), (std::vector<std::string>{record("Next", "Other album", "paused"), "sleep 2000"}));
}

TEST_F(PollerTest, PlayerQuittingAndComingBackResendsTheSameTrack) {
  now_playing("Song", "Album", "playing");
  {
    FakePlayer player("Music");
    EXPECT_EQ(cycles(1), (std::vector<std::string>{record("Song", "Album", "playing"), "sleep 2000"}));
  }
  EXPECT_EQ(cycles(1), (std::vector<std::string>{empty_record, "sleep 2000"}));
  FakePlayer player("Music");
  EXPECT_EQ(cycles(1), (std::vector<std::string>{record("Song", "Album", "playing"), "sleep 2000"}));
}

TEST_F(PollerTest, SwitchingPlayerTakesEffectAtTheNextCycle) {
  FakePlayer spotify("Spotify");
  now_playing("Song", "Album", "playing");
  EXPECT_EQ(cycles(1), (std::vector<std::string>{empty_record, "sleep 2000"}));  // Music is not running
  set_music_app("spotify");
  EXPECT_EQ(cycles(1), (std::vector<std::string>{record("Song", "Album", "playing"), "sleep 2000"}));
  const auto calls = tools_.calls("osascript");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].back().find("Application('Spotify');"), std::string::npos);
}

TEST_F(PollerTest, FailedEmitIsLoggedAndTheCycleGoesOn) {
  FakePlayer player("Music");
  now_playing("Song", "Album", "playing");
  emit_error_ = "the window is gone";
  ::testing::internal::CaptureStdout();
  const auto log = cycles(2);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Failed to emit event: the window is gone\n");
  EXPECT_EQ(log, (std::vector<std::string>{record("Song", "Album", "playing"), "sleep 2000", "sleep 1000"}));
}

TEST_F(PollerTest, UnreadableOutputCountsAsNoMusic) {
  FakePlayer player("Music");
  now_playing("Song\xff|Album|Artist|playing|1|\n");
  ::testing::internal::CaptureStdout();
  const auto log = cycles(2);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "No music!\n");
  EXPECT_EQ(log, (std::vector<std::string>{empty_record, "sleep 2000", "sleep 2000"}));
}

TEST_F(PollerTest, MissingInterpreterCountsAsNoMusicAndThePollerGoesOn) {
  FakePlayer player("Music");
  TempDir empty;
  ScopedEnv path("PATH", empty.path().string());
  ::testing::internal::CaptureStdout();
  const auto log = cycles(3);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "No music!\n");
  EXPECT_EQ(log, (std::vector<std::string>{empty_record, "sleep 2000", "sleep 2000", "sleep 2000"}));
}

}  // namespace
}  // namespace vellumbar
