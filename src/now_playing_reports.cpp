#include "src/now_playing_reports.hpp"

namespace vellumbar {

std::optional<NowPlayingReports::Report> NowPlayingReports::player_absent() {
  // The poller repeats this record every two seconds; told of changes, once is enough.
  if (absent_) return std::nullopt;
  absent_ = true;
  forget_track();
  return Report{};
}

std::optional<NowPlayingReports::Report> NowPlayingReports::no_track() {
  absent_ = false;
  if (no_music_) return std::nullopt;
  forget_track();
  return Report{.music = {}, .log_no_music = true};
}

std::optional<NowPlayingReports::Report> NowPlayingReports::playing(const Music& music) {
  absent_ = false;
  if (music.track_name == last_track_name_ && music.player_state == last_player_state_) return std::nullopt;
  last_track_name_ = music.track_name;
  last_player_state_ = music.player_state;
  no_music_ = false;
  return Report{.music = music};
}

void NowPlayingReports::forget_track() {
  no_music_ = true;
  last_track_name_.clear();
  last_player_state_.clear();
}

}  // namespace vellumbar
