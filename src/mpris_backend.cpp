// The music backend on the desktop's MPRIS players: commands read the state the
// watcher keeps and call the chosen player; "music" is decided whenever the watcher
// reports a change, never on a timer.
#include <algorithm>
#include <chrono>
#include <mutex>

#include "platform/log.hpp"
#include "platform/media_players.hpp"
#include "platform/web_fetch.hpp"
#include "src/artwork.hpp"
#include "src/mpris_music.hpp"
#include "src/music_backend.hpp"
#include "src/now_playing_reports.hpp"
#include "src/settings.hpp"
#include "src/stoppable_tasks.hpp"

namespace vellumbar {
namespace {

using Clock = std::chrono::steady_clock;
// A missing session bus is asked for again at most this often, by a command.
constexpr auto reconnect_interval = std::chrono::seconds(10);

std::string not_running_text(MusicApp app) {
  return app == MusicApp::SPOTIFY ? "Spotify is not running" : "No music player is running";
}

class MprisBackend final : public MusicBackend {
 public:
  MediaBackendKind kind() const override { return MediaBackendKind::Mpris; }

  platform::Result<Music> get_music_data(std::string_view app) override {
    auto player = chosen(music_app_for_player_name(app));
    if (!player) return platform::fail(player.error());
    if (!*player) return platform::fail("No music is playing");
    return music_of(**player);
  }

  platform::Result<void> play() override { return control(platform::PlayerMethod::Play); }
  platform::Result<void> pause() override { return control(platform::PlayerMethod::Pause); }
  platform::Result<void> next_track() override { return control(platform::PlayerMethod::Next); }
  platform::Result<void> previous_track() override { return control(platform::PlayerMethod::Previous); }

  platform::Result<void> open_music_app() override {
    const MusicApp app = get_preferences().music_app;
    auto player = chosen(app);
    // A desktop file is started only while no player for the choice runs.
    if (player && *player) return bring_to_front(*players_, **player);
    if (app == MusicApp::SPOTIFY) return platform::launch_desktop_app("spotify.desktop");
    if (auto desktop_player = platform::default_audio_player()) return platform::launch_desktop_app(*desktop_player);
    return platform::fail("No music player is installed");
  }

  bool is_preferred_music_app_open() override {
    auto player = chosen(get_preferences().music_app);
    return player && *player;
  }

  void report_now_playing(Emit emit, std::stop_token stop) override {
    {
      std::lock_guard lock(report_mutex_);
      emit_ = std::move(emit);
    }
    if (auto* players = connected()) {
      players->request_update();
    } else {
      report();
    }
    // The bus thread reports from here on; this thread only waits for the end, so
    // nothing is sent once the program has stopped its tasks.
    while (wait_unless_stopped(stop, std::chrono::hours(1))) {
    }
    std::lock_guard lock(report_mutex_);
    emit_ = nullptr;
  }

  // Called on the in-order worker, after a preference change: never waits for a connection
  // under way (the worker runs the page's other calls), which reports what it finds once made.
  void preferences_changed() override {
    std::unique_lock lock(connect_mutex_, std::try_to_lock);
    if (!lock.owns_lock()) return;
    if (players_) {
      players_->request_update();
      return;
    }
    lock.unlock();
    report();
  }

 private:
  // The watcher, connected on first use; nullptr while there is no session bus.
  platform::MediaPlayers* connected() {
    std::lock_guard lock(connect_mutex_);
    if (players_) return players_.get();
    const auto now = Clock::now();
    if (attempted_ && now - last_attempt_ < reconnect_interval) return nullptr;
    attempted_ = true;
    last_attempt_ = now;
    auto watcher = platform::watch_media_players();
    if (!watcher) {
      // One line per reason, not one per command.
      if (watcher.error() != connect_error_) platform::log_error("No media players: ", watcher.error());
      connect_error_ = watcher.error();
      return nullptr;
    }
    players_ = std::move(*watcher);
    // report() does nothing until report_now_playing has been called.
    players_->on_change([this] { report(); });
    return players_.get();
  }

  // The player standing for `app`, nothing when none is there, or why the players
  // cannot be known.
  platform::Result<std::optional<platform::MediaPlayer>> chosen(MusicApp app) {
    auto* players = connected();
    if (players == nullptr) {
      std::lock_guard lock(connect_mutex_);
      return platform::fail("No media players: " + connect_error_.text);
    }
    return choose_player(players->players(), app);
  }

  platform::Result<void> control(platform::PlayerMethod method) {
    const MusicApp app = get_preferences().music_app;
    auto player = chosen(app);
    if (!player) return platform::fail(player.error());
    if (!*player) return platform::fail(not_running_text(app));
    return players_->call((*player)->bus_name, method);
  }

  platform::Result<Music> music_of(const platform::MediaPlayer& player) {
    return music_from_player(player, [this](std::string_view art_url) {
      std::lock_guard lock(artwork_mutex_);
      return artwork_.page_address(art_url);
    });
  }

  // On the watcher's thread, or on the caller's while there is no bus.
  void report() {
    std::lock_guard lock(report_mutex_);
    if (!emit_) return;
    const Preferences preferences = get_preferences();
    if (!preferences.accessibility_permission) return;
    std::optional<platform::MediaPlayer> player;
    {
      std::lock_guard connect_lock(connect_mutex_);
      if (players_) player = choose_player(players_->players(), preferences.music_app);
    }
    std::optional<NowPlayingReports::Report> decided;
    if (!player) {
      decided = reports_.player_absent();
    } else if (auto music = music_of(*player)) {
      decided = reports_.playing(*music);
    } else {
      decided = reports_.no_track();
    }
    if (!decided) return;
    if (auto sent = emit_(decided->music); !sent) platform::log_line("Failed to emit event: ", sent.error());
    if (decided->log_no_music) platform::log_line("No music!");
  }

  std::mutex connect_mutex_;  // guards the watcher and the connection attempt
  std::unique_ptr<platform::MediaPlayers> players_;
  bool attempted_ = false;
  Clock::time_point last_attempt_;
  platform::Error connect_error_;

  std::mutex report_mutex_;  // one decision at a time, in order
  Emit emit_;
  NowPlayingReports reports_;

  // Last: the remote covers' thread reports through the members above, so it ends first.
  std::mutex artwork_mutex_;
  ArtworkAddresses artwork_{std::make_unique<RemoteCovers>(
      [](const std::string& address) {
        return platform::fetch_bounded(address, max_artwork_bytes, remote_cover_time_limit);
      },
      // A cover from the web arrived: the record is decided again, now with it.
      [this] { report(); })};
};

}  // namespace

std::unique_ptr<MusicBackend> mpris_music_backend() { return std::make_unique<MprisBackend>(); }

}  // namespace vellumbar
