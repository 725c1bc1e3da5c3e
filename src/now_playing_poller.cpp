#include "src/now_playing_poller.hpp"

#include "platform/log.hpp"
#include "src/settings.hpp"

namespace vellumbar {

NowPlayingPoller::NowPlayingPoller(Emit emit, Sleep sleep) : emit_(std::move(emit)), sleep_(std::move(sleep)) {}

void NowPlayingPoller::run(std::optional<std::size_t> cycles) {
  for (std::size_t done = 0; !cycles || done < *cycles; ++done) run_cycle();
}

void NowPlayingPoller::run_cycle() {
  const Preferences preferences = get_preferences();
  if (!preferences.accessibility_permission) {
    sleep_(long_wait);
    return;
  }

  processes_.refresh();
  const std::string_view player = player_process_name(preferences.music_app);
  if (player.empty() || !processes_.has_process_named(player)) {
    send(Music{});
    forget_track();
    sleep_(long_wait);
    return;
  }

  auto music = get_music_data(player);
  if (!music) {
    if (!no_music_) {
      send(Music{});
      platform::log_line("No music!");
      forget_track();
    }
    sleep_(long_wait);
    return;
  }

  if (music->track_name == last_track_name_ && music->player_state == last_player_state_) {
    sleep_(short_wait);
    return;
  }
  last_track_name_ = music->track_name;
  last_player_state_ = music->player_state;
  send(*music);
  no_music_ = false;
  sleep_(long_wait);
}

void NowPlayingPoller::send(const Music& music) {
  if (auto sent = emit_(music); !sent) platform::log_line("Failed to emit event: ", sent.error());
}

void NowPlayingPoller::forget_track() {
  no_music_ = true;
  last_track_name_.clear();
  last_player_state_.clear();
}

}  // namespace vellumbar
