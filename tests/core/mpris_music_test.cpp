// The MPRIS backend's pure rules: which player stands for the user's choice, the
// record built from its fields, the artwork address, and when "music" is sent.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "src/artwork.hpp"
#include "src/mpris_music.hpp"
#include "src/music_backend.hpp"
#include "src/now_playing_reports.hpp"
#include "tests/core/test_support.hpp"

namespace vellumbar {
namespace {

using platform::MediaPlayer;

MediaPlayer player(std::string name, std::string status, std::uint64_t appeared, std::uint64_t last_playing = 0) {
  MediaPlayer p;
  p.bus_name = "org.mpris.MediaPlayer2." + name;
  p.playback_status = std::move(status);
  p.title = name + " song";
  p.appeared = appeared;
  p.last_playing = last_playing;
  return p;
}

MediaPlayer without_track(MediaPlayer p) {
  p.title.reset();
  return p;
}

std::string chosen_name(const std::vector<MediaPlayer>& players, MusicApp app) {
  auto chosen = choose_player(players, app);
  return chosen ? chosen->bus_name.substr(std::string("org.mpris.MediaPlayer2.").size()) : "(none)";
}

TEST(ChoosePlayer, Table) {
  struct Case {
    const char* what;
    std::vector<MediaPlayer> players;
    MusicApp app;
    const char* expected;
  };
  const std::vector<Case> cases{
      {"no players", {}, MusicApp::MUSIC, "(none)"},
      {"Spotify alone is not the desktop's player", {player("spotify", "Playing", 1, 5)}, MusicApp::MUSIC, "(none)"},
      {"Spotify alone for SPOTIFY", {player("spotify", "Paused", 1)}, MusicApp::SPOTIFY, "spotify"},
      {"SPOTIFY never takes another player",
       {player("vlc", "Playing", 1, 3)}, MusicApp::SPOTIFY, "(none)"},
      {"UNSET is the desktop's player", {player("vlc", "Paused", 1)}, MusicApp::UNSET, "vlc"},
      {"the playing one wins over one that played later",
       {player("vlc", "Paused", 1, 9), player("mpv", "Playing", 2, 4)}, MusicApp::MUSIC, "mpv"},
      {"of two playing, the latest to start",
       {player("vlc", "Playing", 1, 7), player("mpv", "Playing", 2, 4)}, MusicApp::MUSIC, "vlc"},
      {"none playing: the one that played last",
       {player("vlc", "Paused", 1, 2), player("mpv", "Stopped", 2, 6), player("rhythmbox", "Paused", 3)},
       MusicApp::MUSIC, "mpv"},
      {"none ever played: the first to appear",
       {player("mpv", "Stopped", 4), player("vlc", "Paused", 2)}, MusicApp::MUSIC, "vlc"},
      {"Spotify playing does not hide the desktop's player",
       {player("spotify", "Playing", 1, 9), player("vlc", "Paused", 2)}, MusicApp::MUSIC, "vlc"},
      // A second mpv, opened empty, says Playing for a moment at start.
      {"a player without a track never wins over one with a track, playing and later",
       {player("vlc", "Paused", 1, 2), without_track(player("mpv", "Playing", 2, 9))}, MusicApp::MUSIC, "vlc"},
      {"... whichever appeared first",
       {without_track(player("mpv", "Playing", 1, 9)), player("vlc", "Stopped", 2)}, MusicApp::MUSIC, "vlc"},
      {"an empty title is no track either",
       {player("vlc", "Paused", 1), [] {
          MediaPlayer p = player("mpv", "Playing", 2, 5);
          p.title = "";
          return p;
        }()},
       MusicApp::MUSIC, "vlc"},
      {"of two without a track, the playing one",
       {without_track(player("vlc", "Paused", 1, 2)), without_track(player("mpv", "Playing", 2, 3))},
       MusicApp::MUSIC, "mpv"},
      {"Spotify without a track is still Spotify for SPOTIFY",
       {without_track(player("spotify", "Stopped", 2)), player("vlc", "Playing", 1, 3)}, MusicApp::SPOTIFY,
       "spotify"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(chosen_name(c.players, c.app), c.expected);
  }
}

TEST(ChoosePlayer, PageNamesMapLikeTheScripts) {
  EXPECT_EQ(music_app_for_player_name("Spotify"), MusicApp::SPOTIFY);
  EXPECT_EQ(music_app_for_player_name("Music"), MusicApp::MUSIC);
  EXPECT_EQ(music_app_for_player_name("spotify"), MusicApp::MUSIC);
  EXPECT_EQ(music_app_for_player_name(""), MusicApp::MUSIC);
}

TEST(MusicFromPlayer, MapsEveryField) {
  MediaPlayer p = player("vlc", "Paused", 1);
  p.title = "Title | with bar";
  p.album = "Album";
  p.artists = {"One", "Two", "Three"};
  p.track_number = 12;
  p.art_url = "https://example.org/a.jpg";
  p.can_go_previous = true;
  p.can_go_next = false;
  std::string asked;
  auto music = music_from_player(p, [&](std::string_view url) {
    asked = url;
    return std::string("shown:") + std::string(url);
  });
  ASSERT_TRUE(music) << music.error();
  EXPECT_EQ(*music, (Music{.track_name = "Title | with bar",
                           .album_name = "Album",
                           .artist_name = "One, Two, Three",
                           .artwork_url = "shown:https://example.org/a.jpg",
                           .track_number = "12",
                           .player_state = "paused",
                           .can_go_previous = true,
                           .can_go_next = false}));
  EXPECT_EQ(asked, "https://example.org/a.jpg");
}

TEST(MusicFromPlayer, MissingFieldsStayEmptyAndNoTitleIsNoMusic) {
  MediaPlayer p;
  p.bus_name = "org.mpris.MediaPlayer2.x";
  p.title = "Only a title";
  auto music = music_from_player(p, [](std::string_view) { return std::string(); });
  ASSERT_TRUE(music);
  // A player that does not say whether it can go back or on leaves the page to judge.
  EXPECT_EQ(*music, Music{.track_name = "Only a title"});
  EXPECT_EQ(music->can_go_previous, std::nullopt);
  for (std::optional<std::string> title : {std::optional<std::string>(), std::optional<std::string>("")}) {
    p.title = title;
    auto none = music_from_player(p, [](std::string_view) { return std::string(); });
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().text, "No music is playing");
  }
}

// Hidden controls never reach a record: C0 (but the white space a page folds), DEL, C1 and the
// bidirectional formatting characters are taken out of every text; a title of them alone is
// no track, and such a player loses the choice to one with a track.
TEST(MusicFromPlayer, HiddenControlsAreStripped) {
  MediaPlayer p;
  p.bus_name = "org.mpris.MediaPlayer2.x";
  p.playback_status = "Playing";
  p.title = "\x1B[31mRed\x07 \xE2\x80\xAEthgir\xE2\x80\xAC\xE2\x81\xA6iso\xE2\x81\xA9\xC2\x85";
  p.album = std::string("Tab\tkept\x00lost", 13);
  p.artists = {"\xD8\x9C\xE2\x80\x8F" "A\x7F"};
  p.track_number = 4;
  auto music = music_from_player(p, [](std::string_view) { return std::string(); });
  ASSERT_TRUE(music);
  EXPECT_EQ(music->track_name, "[31mRed thgiriso");
  EXPECT_EQ(music->album_name, std::string("Tab\tkeptlost"));
  EXPECT_EQ(music->artist_name, "A");
  for (const char* title : {"\x01\x02", "\xE2\x80\xAE", " \x1B \t"}) {
    p.title = title;
    auto none = music_from_player(p, [](std::string_view) { return std::string(); });
    ASSERT_FALSE(none) << title;
    EXPECT_EQ(none.error().text, "No music is playing");
    MediaPlayer with_track = p;
    with_track.bus_name = "org.mpris.MediaPlayer2.y";
    with_track.title = "Real";
    with_track.playback_status = "Paused";
    EXPECT_EQ(choose_player({p, with_track}, MusicApp::MUSIC)->bus_name, "org.mpris.MediaPlayer2.y") << title;
  }
  // The script backend's records follow the same rule.
  auto scripted = parse_now_playing(std::string_view("\x01So\xE2\x80\x8Eng|Al\x1F|Ar|playing\x07|3\x00|x\n", 30));
  ASSERT_TRUE(scripted);
  EXPECT_EQ(*scripted, (Music{"Song", "Al", "Ar", "x\n", "3", "playing"}));
}

// The player calls `call` records, answering each with `answer`.
class RecordingPlayers final : public platform::MediaPlayers {
 public:
  std::vector<MediaPlayer> players() const override { return {}; }
  platform::Result<void> call(const std::string& bus_name, platform::PlayerMethod method) override {
    calls.push_back(bus_name + " " + std::string(platform::method_name(method)));
    return answer;
  }
  void on_change(std::function<void()>) override {}
  void request_update() override {}

  std::vector<std::string> calls;
  platform::Result<void> answer;
};

TEST(BringToFront, RaisesWhatCanBeRaisedAndSaysWhyNotOtherwise) {
  struct Case {
    const char* what;
    bool can_raise;
    std::string identity;
    std::string desktop_entry;
    std::optional<std::string> error;  // nothing: Raise was called and answered
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases{
      {"a player that can raise itself", true, "Fake", "fake", std::nullopt, {"org.mpris.MediaPlayer2.vlc Raise"}},
      // mpv and VLC: CanRaise false. Their desktop file would open a second, empty window.
      {"CanRaise false, named by its Identity", false, "VLC media player", "vlc",
       "VLC media player cannot be brought to the front", {}},
      {"CanRaise false, no Identity: the bus name's part", false, "", "mpv", "vlc cannot be brought to the front", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingPlayers players;
    MediaPlayer p = player("vlc", "Playing", 1, 1);
    p.can_raise = c.can_raise;
    p.identity = c.identity;
    p.desktop_entry = c.desktop_entry;
    auto done = bring_to_front(players, p);
    EXPECT_EQ(done ? std::nullopt : std::optional<std::string>(done.error().text), c.error);
    EXPECT_EQ(players.calls, c.calls);
  }
  // The player's own refusal of Raise is the answer.
  RecordingPlayers refusing;
  refusing.answer = platform::fail("Raise failed on org.mpris.MediaPlayer2.vlc: no window");
  MediaPlayer p = player("vlc", "Playing", 1, 1);
  p.can_raise = true;
  auto refused = bring_to_front(refusing, p);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "Raise failed on org.mpris.MediaPlayer2.vlc: no window");
}

// MPRIS players send a track's fields as they learn them, and a next track may have the
// same name (for the poller too): every change of the record is sent, never the same
// record twice.
TEST(NowPlayingReports, EveryChangeOfTheRecord) {
  const Music title_only{.track_name = "A", .player_state = "playing"};
  Music with_cover = title_only;
  with_cover.artwork_url = "data:image/png;base64,AAAA";
  Music next_same_title = with_cover;
  next_same_title.artist_name = "Other artist";
  next_same_title.album_name = "Other album";
  Music cannot_go_back = next_same_title;
  cannot_go_back.can_go_previous = false;
  struct Step {
    const Music* music;
    bool sent;
  };
  const std::vector<Step> steps{
      {&title_only, true},      {&title_only, false},     {&with_cover, true},      {&with_cover, false},
      {&next_same_title, true}, {&cannot_go_back, true},  {&cannot_go_back, false}, {&title_only, true},
  };
  NowPlayingReports reports;
  for (size_t i = 0; i < steps.size(); ++i) {
    auto report = reports.playing(*steps[i].music);
    EXPECT_EQ(report.has_value(), steps[i].sent) << "step " << i;
    if (report) {
      EXPECT_EQ(report->music, *steps[i].music) << "step " << i;
    }
  }
  // The empty-record rules are the poller's.
  ASSERT_TRUE(reports.no_track());
  EXPECT_FALSE(reports.no_track());
  EXPECT_FALSE(reports.player_absent());
  ASSERT_TRUE(reports.playing(title_only)) << "the same record after a gap is sent again";
}

TEST(NowPlayingReports, TheSameStatesAsThePoller) {
  NowPlayingReports reports;
  const Music a{.track_name = "A", .player_state = "playing"};
  // Absent at start: one empty record, not repeated.
  auto first = reports.player_absent();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->music, Music{});
  EXPECT_FALSE(first->log_no_music);
  EXPECT_FALSE(reports.player_absent());
  // After absence, a player without a track says nothing (the empty record is out).
  EXPECT_FALSE(reports.no_track());
  ASSERT_TRUE(reports.playing(a));
  EXPECT_FALSE(reports.playing(a));
  Music other_album = a;
  other_album.album_name = "changed";
  ASSERT_TRUE(reports.playing(other_album)) << "a next track of the same name";
  EXPECT_FALSE(reports.playing(other_album));
  Music paused = other_album;
  paused.player_state = "paused";
  ASSERT_TRUE(reports.playing(paused));
  // The track ends: one empty record with "No music!", then silence.
  auto ended = reports.no_track();
  ASSERT_TRUE(ended);
  EXPECT_TRUE(ended->log_no_music);
  EXPECT_EQ(ended->music, Music{});
  EXPECT_FALSE(reports.no_track());
  // The same track after a gap is sent again.
  ASSERT_TRUE(reports.playing(paused));
  // Absent again after playing: the empty record once more.
  ASSERT_TRUE(reports.player_absent());
  ASSERT_TRUE(reports.playing(paused));
}

// Whatever left nothing to show, the empty record goes out once until something else was
// sent; "No music!" only for a track that ended.
TEST(NowPlayingReports, NeverTheEmptyRecordTwiceInARow) {
  const Music a{.track_name = "A", .player_state = "playing"};
  // A title of hidden controls and white space alone: the pages show no track for it.
  const Music untitled{.track_name = "\x01\xE2\x80\xAE \x7F\t", .artist_name = "Artist", .player_state = "playing"};
  enum Step { Absent, NoTrack, Playing, Untitled };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<const char*> sent;  // per step: "empty", "empty+line", "record" or "-"
  };
  const std::vector<Case> cases{
      {"absent, then a player without a track, then absent", {Absent, NoTrack, Absent}, {"empty", "-", "-"}},
      {"a track ends, then the player goes", {Playing, NoTrack, Absent, NoTrack}, {"record", "empty+line", "-", "-"}},
      {"no track at start, then absent", {NoTrack, Absent, Absent}, {"empty+line", "-", "-"}},
      {"playing, absent, playing, absent", {Playing, Absent, Playing, Absent}, {"record", "empty", "record", "empty"}},
      {"a track without a title is no track", {Playing, Untitled, NoTrack, Absent}, {"record", "empty+line", "-", "-"}},
      {"the player goes, then one without a title, then none", {Playing, Absent, Untitled, Absent}, {"record", "empty", "-", "-"}},
  };
  for (const Case& c : cases) {
    NowPlayingReports reports;
    ASSERT_EQ(c.steps.size(), c.sent.size()) << c.what;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      std::optional<NowPlayingReports::Report> report;
      switch (c.steps[i]) {
        case Absent: report = reports.player_absent(); break;
        case NoTrack: report = reports.no_track(); break;
        case Playing: report = reports.playing(a); break;
        case Untitled: report = reports.playing(untitled); break;
      }
      std::string seen = "-";
      if (report) {
        seen = report->music == a ? "record" : report->music == Music{} ? "empty" : "other";
        if (report->log_no_music) seen += "+line";
      }
      EXPECT_EQ(seen, c.sent[i]) << c.what << ", step " << i;
    }
  }
}

TEST(MediaBackendSetting, Values) {
  EXPECT_EQ(media_backend_from_setting(nullptr), MediaBackendKind::Mpris);
  EXPECT_EQ(media_backend_from_setting(""), MediaBackendKind::Mpris);
  EXPECT_EQ(media_backend_from_setting("mpris"), MediaBackendKind::Mpris);
  EXPECT_EQ(media_backend_from_setting("script"), MediaBackendKind::Script);
  EXPECT_EQ(media_backend_from_setting("Script"), std::nullopt);
  EXPECT_EQ(media_backend_from_setting("osascript"), std::nullopt);
}

TEST(Artwork, LocalPathsOfFileAddresses) {
  struct Case {
    const char* address;
    std::optional<std::string> path;
  };
  const std::vector<Case> cases{
      {"file:///home/u/cover%20art.png", "/home/u/cover art.png"},
      {"file://localhost/tmp/a.jpg", "/tmp/a.jpg"},
      {"file://otherhost/tmp/a.jpg", std::nullopt},
      {"file:///tmp/a%00.png", std::nullopt},
      {"file:///tmp/a%2", std::nullopt},
      {"file:///tmp/a%zz", std::nullopt},
      {"file:///tmp/a.png?x=1", std::nullopt},
      {"https://example.org/a.png", std::nullopt},
      {"file:", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(local_path_of(c.address), c.path);
  }
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(Artwork, PageAddresses) {
  testing::TempDir dir;
  // A 1 × 1 PNG and a 1 × 1 GIF: pictures that fit pass as they are.
  const std::string png("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\xda\x63\xfc\xcf\xc0\x50\x0f\x00\x04\x85\x01\x80\x84\xa9\x8c\x21\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82", 70);
  const std::string gif("\x47\x49\x46\x38\x39\x61\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff\x21\xf9\x04\x01\x00\x00\x00\x00\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x01\x44\x00\x3b", 42);
  write_file(dir.path() / "cover.png", png);
  write_file(dir.path() / "secret.txt", "password");
  write_file(dir.path() / "big.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(max_artwork_bytes, 'x'));
  ArtworkAddresses artwork;
  // Without remote covers, web addresses show nothing: the pages load no remote images.
  EXPECT_EQ(artwork.page_address("https://example.org/a.png"), "");
  EXPECT_EQ(artwork.page_address("http://example.org/a.png"), "");
  EXPECT_EQ(artwork.page_address("file://" + (dir.path() / "cover.png").string()),
            "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
  // Only images, only regular files, only up to the bound; anything else shows nothing.
  EXPECT_EQ(artwork.page_address("file://" + (dir.path() / "secret.txt").string()), "");
  EXPECT_EQ(artwork.page_address("file://" + (dir.path() / "big.png").string()), "");
  EXPECT_EQ(artwork.page_address("file://" + dir.path().string()), "");
  EXPECT_EQ(artwork.page_address("file:///nonexistent/cover.png"), "");
  EXPECT_EQ(artwork.page_address("javascript:alert(1)"), "");
  EXPECT_EQ(artwork.page_address("data:text/html,<script>"), "");
  EXPECT_EQ(artwork.page_address(""), "");
  // The same file rewritten for the next track is read again.
  write_file(dir.path() / "cover.png", gif);
  std::filesystem::last_write_time(dir.path() / "cover.png",
                                   std::filesystem::last_write_time(dir.path() / "cover.png") + std::chrono::seconds(5));
  EXPECT_EQ(artwork.page_address("file://" + (dir.path() / "cover.png").string()),
            "data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
}

TEST(Artwork, ImageTypes) {
  EXPECT_EQ(image_type_of(std::string("GIF89a...")), "image/gif");
  EXPECT_EQ(image_type_of(std::string("RIFF\x10\0\0\0WEBPVP8 ", 16)), "image/webp");
  EXPECT_EQ(image_type_of(std::string("RIFF\x10\0\0\0WAVE", 12)), std::nullopt);
  EXPECT_EQ(image_type_of("<svg"), std::nullopt);
}

}  // namespace
}  // namespace vellumbar
