// The player bridge against a fake `osascript` first on PATH and fake player processes.
#include <gtest/gtest.h>

#include <chrono>

#include "src/bridge_records.hpp"
#include "src/music.hpp"
#include "src/settings.hpp"
#include "tests/core/test_support.hpp"

namespace vellumbar {
namespace {

using testing::FakePlayer;
using testing::FakeTools;
using testing::ScopedEnv;
using testing::TempDir;

// The now-playing script for the Music player, line by line as osascript must receive it.
const char* const music_script_lines[] = {
    "",
    "  var musicApp = Application('Music');",
    "  // if (musicApp.playerState() === 'playing') {",
    "",
    "      var track = musicApp.currentTrack;",
    "      var trackName = track.name();",
    "      var albumName = track.album();",
    "      var artistName = track.artist();",
    "      var trackNumber = track.trackNumber();",
    "      var playerState = musicApp.playerState();",
    "      var artworkUrl = \"\";",
    "      try{",
    "        artworkUrl = track.artworkUrl();",
    "      }catch(_){}",
    "",
    "      //  + '|' + artworkData.toString()",
    "      trackName + '|' + albumName + '|' + artistName + '|' + playerState + '|' + trackNumber + '|' + artworkUrl;",
    "      // } else {",
    "      //     'No music is playing';",
    "      // }",
    "  ",
};

// Newlines go between the lines only: 21 entries give 20 newlines. As the first entry is empty,
// the script begins with a newline, and it ends in the two spaces of the last entry.
std::string joined_music_script() {
  std::string script;
  for (size_t i = 0; i < std::size(music_script_lines); ++i) {
    if (i > 0) script += '\n';
    script += music_script_lines[i];
  }
  return script;
}

// Gives each test its own configuration folder and fake tools. PREFERENCES is shared by the whole
// process, so it is put back to its defaults first; otherwise a player chosen in one test would
// carry over into the next.
class MusicTest : public ::testing::Test {
 protected:
  MusicTest() : config_("XDG_CONFIG_HOME", home_.path().string()) { *PREFERENCES.lock() = Preferences{}; }

  // A fake osascript printing `output` (printf format) and exiting with `status`.
  void osascript_prints(const std::string& output, int status = 0, const std::string& error = "") {
    // Both texts become printf formats inside single quotes. A test writes \\n or \\377 in C++ for
    // printf to turn into a newline or the byte 0xFF, and must not pass a percent sign or a single
    // quote.
    tools_.add("osascript", "printf '" + output + "'\nprintf '" + error + "' >&2\nexit " + std::to_string(status));
  }

  // Must stay declared before config_: members are built in this order, and config_ takes its
  // value from home_.path().
  TempDir home_;
  ScopedEnv config_;
  FakeTools tools_;
};

TEST_F(MusicTest, NowPlayingScriptIsTheTwentyOneLines) {
  osascript_prints("");
  (void)get_music_data("Music");
  const auto calls = tools_.calls("osascript");
  ASSERT_EQ(calls.size(), 1u);
  // The whole script travels as one argument after -e, so no shell or file stands between it and
  // the interpreter.
  ASSERT_EQ(calls[0].size(), 4u);
  EXPECT_EQ(calls[0][0], "-l");
  EXPECT_EQ(calls[0][1], "JavaScript");
  EXPECT_EQ(calls[0][2], "-e");
  EXPECT_EQ(calls[0][3], joined_music_script());
  EXPECT_EQ(std::count(calls[0][3].begin(), calls[0][3].end(), '\n'), 20);
  EXPECT_EQ(tools_.stdin_of("osascript"), "");
}

TEST_F(MusicTest, PlainPlayerNamesAreNotChanged) {
  EXPECT_EQ(now_playing_script("Music"), joined_music_script());
  std::string spotify = joined_music_script();
  // 7 is the length of 'Music' with its quotes. The name stands in the script just once, so one
  // replacement gives the full expected text.
  spotify.replace(spotify.find("'Music'"), 7, "'Spotify'");
  EXPECT_EQ(now_playing_script("Spotify"), spotify);
}

// A name from the page is data: whatever it holds, the script keeps its 21 lines
// and the name stays inside one string literal.
TEST_F(MusicTest, HostileNamesStayInsideTheStringLiteral) {
  const struct {
    std::string name;
    // The text expected between the quotes, as JavaScript source. A backslash followed by a quote
    // must become \\\' here: if only the quote were escaped, the name's own backslash would pair
    // with the added one and the quote would close the literal.
    std::string literal;
  } cases[] = {
      {"Music'); doShellScript('touch /tmp/x'); ('", R"(Music\'); doShellScript(\'touch /tmp/x\'); (\')"},
      {"Music\\'); app.doShellScript('id'); //", R"(Music\\\'); app.doShellScript(\'id\'); //)"},
      {"Music\n');\nApplication.currentApplication().doShellScript('id');//",
       R"(Music\n\');\nApplication.currentApplication().doShellScript(\'id\');//)"},
      {"Music\r\"x\"", R"(Music\r\"x\")"},
      {"Music\xE2\x80\xA8'); evil(); ('", R"(Music\u2028\'); evil(); (\')"},
      {"Music\xE2\x80\xA9", R"(Music\u2029)"},
      {std::string("Mu\0sic", 6), R"(Mu\u0000sic)"},
      {"Music\x1b\x7f\t", R"(Music\u001B\u007F\u0009)"},
      {"Mus\xffic", "Mus\xEF\xBF\xBDic"},
      {"Músic ♫", "Músic ♫"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string script = now_playing_script(c.name);
    std::string expected = joined_music_script();
    // Only the literal may differ; the rest of the script must match byte for byte.
    expected.replace(expected.find("'Music'"), 7, "'" + c.literal + "'");
    EXPECT_EQ(script, expected);
  }
}

TEST_F(MusicTest, HostileNameReachesOsascriptAsOneLiteral) {
  osascript_prints("");
  const std::string hostile = "Music'); doShellScript('touch /tmp/x'); ('";
  (void)get_music_data(hostile);
  const auto calls = tools_.calls("osascript");
  ASSERT_EQ(calls.size(), 1u);
  const std::string& script = calls[0].back();
  // The name's last quote arrives as \' and the bare quote after it is the one that closes the
  // literal.
  EXPECT_NE(script.find(R"(Application('Music\'); doShellScript(\'touch /tmp/x\'); (\'');)"), std::string::npos);
  EXPECT_EQ(std::count(script.begin(), script.end(), '\n'), 20);
}

TEST_F(MusicTest, SixPartsBuildTheRecord) {
  osascript_prints("Song|Album|Artist|playing|3|https://art.example/a.jpg\\n");
  const auto music = get_music_data("Music");
  ASSERT_TRUE(music.has_value()) << music.error();
  EXPECT_EQ(music->track_name, "Song");
  EXPECT_EQ(music->album_name, "Album");
  EXPECT_EQ(music->artist_name, "Artist");
  EXPECT_EQ(music->player_state, "playing");
  EXPECT_EQ(music->track_number, "3");
  // The newline that ends the output stays on the last part, since that part is not trimmed.
  EXPECT_EQ(music->artwork_url, "https://art.example/a.jpg\n");
  // The keys have their own order, with the artwork before the track number and state, unlike the
  // script's output. The number stays a string, and the two can_go fields, unset here, add no
  // keys.
  EXPECT_EQ(music_json(*music).dump(),
            R"({"track_name":"Song","album_name":"Album","artist_name":"Artist",)"
            R"("artwork_url":"https://art.example/a.jpg\n","track_number":"3","player_state":"playing"})");
}

TEST_F(MusicTest, OnlyThePlayerStateIsTrimmed) {
  const auto music = parse_now_playing(" Song | Album |Artist\t| \t paused \n|  7 |\n");
  ASSERT_TRUE(music.has_value());
  // Music lists the artwork address before the number and state, so the sixth part, "\n", is the
  // fourth value here. The state loses the white space around it; the number keeps its spaces.
  EXPECT_EQ(*music, (Music{" Song ", " Album ", "Artist\t", "\n", "  7 ", "paused"}));
  // Trimming covers Unicode white space too: a no-break space before the state and an ideographic
  // space after it.
  EXPECT_EQ(parse_now_playing("|||\xC2\xA0playing\xE3\x80\x80||")->player_state, "playing");
  // Five bars make six empty parts, which is a valid empty record and not an error.
  EXPECT_EQ(*parse_now_playing("|||||"), Music{});
}

TEST_F(MusicTest, WrongNumberOfPartsIsNoMusic) {
  // Exactly six parts are accepted. A title with bars in it gives eight here, and a bar at the end
  // adds an empty seventh; neither is guessed back into six.
  for (const char* output : {"", "\n", "a|b|c|playing|1", "Song|With|Bar|Album|Artist|playing|1|url",
                             "a|b|c|playing|1|url|", "execution error: Music got an error (-1728)"}) {
    SCOPED_TRACE(output);
    const auto music = parse_now_playing(output);
    ASSERT_FALSE(music.has_value());
    EXPECT_EQ(music.error().text, "No music is playing");
  }
}

TEST_F(MusicTest, FailedScriptIsNoMusicWhateverItsStatus) {
  osascript_prints("", 1, "execution error: Can’t get current track. (-1728)");
  // The interpreter's message on stderr is not passed on for now-playing, unlike for the control
  // calls.
  EXPECT_EQ(get_music_data("Music").error().text, "No music is playing");
}

TEST_F(MusicTest, NonUtf8OutputFails) {
  // The byte 0xFF can never occur in UTF-8. The record's text is decoded strictly, so one such
  // byte fails the whole read instead of being replaced.
  osascript_prints("Song\\377|Album|Artist|playing|1|\\n");
  EXPECT_EQ(get_music_data("Music").error().text, "Failed to convert output to string");
}

TEST_F(MusicTest, MissingInterpreterFails) {
  TempDir empty;
  // PATH now holds only an empty folder, which hides the fake osascript as well as a real one.
  ScopedEnv path("PATH", empty.path().string());
  EXPECT_EQ(get_music_data("Music").error().text, "Failed to execute osascript");
  const auto played = play();
  ASSERT_FALSE(played.has_value());
  // A control call names the program and gives the system's reason, where get_music_data has one
  // fixed text.
  EXPECT_NE(played.error().text.find("osascript"), std::string::npos) << played.error();
  EXPECT_NE(played.error().text.find("No such file or directory"), std::string::npos) << played.error();
}

TEST_F(MusicTest, HangingInterpreterIsStoppedAtTheBound) {
  tools_.add("osascript", "sleep 30");
  const auto started = std::chrono::steady_clock::now();
  const auto music = get_music_data("Music", std::chrono::milliseconds(300));
  const auto played = run_osascript("tell application \"Music\" to play", std::chrono::milliseconds(300));
  const auto elapsed = std::chrono::steady_clock::now() - started;
  const platform::Error stopped{platform::ErrorKind::Timeout, "osascript did not finish within 300 ms and was stopped"};
  EXPECT_EQ(music.error(), stopped);
  EXPECT_EQ(played.error(), stopped);
  // Two bounds of 300 ms take about 0.6 s. Five seconds leaves room for a slow machine, yet is far
  // below the 30 s that waiting for even one sleep would take.
  EXPECT_LT(elapsed, std::chrono::seconds(5));
}

TEST_F(MusicTest, ControlScriptsTellThePlayer) {
  osascript_prints("ignored output");
  // The operations take no player: each must look it up in PREFERENCES when it is called, which is
  // why the loop below changes the setting between rounds.
  const struct {
    platform::Result<void> (*operation)();
    const char* verb;
  } operations[] = {
      {pause, "pause"}, {play, "play"}, {next_track, "next track"}, {previous_track, "previous track"},
      {open_music_app, "activate"},
  };
  for (MusicApp app : {MusicApp::MUSIC, MusicApp::SPOTIFY, MusicApp::UNSET}) {
    PREFERENCES.lock()->music_app = app;
    for (const auto& operation : operations) EXPECT_TRUE(operation.operation().has_value());
  }
  const auto calls = tools_.calls("osascript");
  // Three settings times five operations.
  ASSERT_EQ(calls.size(), 15u);
  size_t call = 0;
  // The calls are checked in the order they were made; the third round, with UNSET, must address
  // Music.
  for (const char* player : {"Music", "Spotify", "Music"}) {
    for (const auto& operation : operations) {
      // There is no -l option here: these are AppleScript, osascript's default language, while the
      // now-playing script asks for JavaScript.
      const std::vector<std::string> expected{"-e", "tell application \"" + std::string(player) + "\" to " + operation.verb};
      EXPECT_EQ(calls[call++], expected);
    }
  }
}

TEST_F(MusicTest, ControlErrorsPassTheInterpreterTextThrough) {
  // The final newline is part of the expected text: the message is passed on untrimmed.
  const std::string error = "36:40: execution error: Not authorized to send Apple events to Music. (-1743)\n";
  osascript_prints("", 1, "36:40: execution error: Not authorized to send Apple events to Music. (-1743)\\n");
  const auto played = play();
  ASSERT_FALSE(played.has_value());
  EXPECT_EQ(played.error().text, error);
}

TEST_F(MusicTest, ControlErrorTextIsDecodedLossily) {
  osascript_prints("", 2, "bad \\377 byte");
  // Error text is decoded leniently, so a bad byte becomes U+FFFD and the rest of the message
  // still gets through.
  EXPECT_EQ(pause().error().text, "bad \xEF\xBF\xBD byte");
}

// An interpreter that ends without a message still fails with a text saying how it ended.
TEST_F(MusicTest, ControlErrorsWithoutAMessageSayHowTheInterpreterEnded) {
  // The shell kills itself, so there is neither an exit code nor a message to report.
  tools_.add("osascript", "kill -9 $$");
  EXPECT_EQ(next_track().error().text, "osascript was killed by a signal");
  // White space alone on stderr counts as no message, so the exit code is reported instead.
  tools_.add("osascript", "echo '  ' >&2; exit 3");
  EXPECT_EQ(previous_track().error().text, "osascript failed with exit code 3 and no message");
}

TEST_F(MusicTest, PlayerNameFollowsThePreferences) {
  const struct {
    MusicApp app;
    const char* name;
  } cases[] = {{MusicApp::SPOTIFY, "Spotify"}, {MusicApp::MUSIC, "Music"}, {MusicApp::UNSET, "Music"}};
  for (const auto& c : cases) {
    // The lock lasts for this statement only, so it is no longer held when get_music_app_str reads
    // the setting.
    PREFERENCES.lock()->music_app = c.app;
    EXPECT_EQ(get_music_app_str(), c.name);
  }
}

TEST_F(MusicTest, PreferredPlayerOpenOnlyForItsExactProcessName) {
  // The match is on the whole name and its case, so MusicHelper and music do not count. UNSET is
  // never open, even with Music running, although the control calls treat it as Music.
  const struct {
    MusicApp app;
    const char* running;
    bool open;
  } cases[] = {
      {MusicApp::MUSIC, "Music", true},       {MusicApp::MUSIC, "Spotify", false},
      {MusicApp::SPOTIFY, "Spotify", true},   {MusicApp::SPOTIFY, "Music", false},
      {MusicApp::UNSET, "Music", false},      {MusicApp::MUSIC, "music", false},
      {MusicApp::MUSIC, "MusicHelper", false}, {MusicApp::SPOTIFY, "spotify", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(music_app_text(c.app)) + " with " + c.running);
    // Made anew in each pass, and before the question is asked, so that each case has its own
    // player process.
    FakePlayer player(c.running);
    PREFERENCES.lock()->music_app = c.app;
    EXPECT_EQ(is_preferred_music_app_open(), c.open);
  }
}

}  // namespace
}  // namespace vellumbar
