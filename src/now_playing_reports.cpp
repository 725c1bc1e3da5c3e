#include "src/now_playing_reports.hpp"

namespace vellumbar {

std::optional<NowPlayingReports::Report> NowPlayingReports::player_absent() {
  // Not after another empty record: the shell keeps the last record for pages that listen
  // later, so repeating it would only wake the pages.
  if (no_music_) return std::nullopt;
  forget_track();
  return Report{};
}

std::optional<NowPlayingReports::Report> NowPlayingReports::no_track() {
  if (no_music_) return std::nullopt;
  forget_track();
  return Report{.music = {}, .log_no_music = true};
}

std::optional<NowPlayingReports::Report> NowPlayingReports::playing(const Music& music) {
  // A record without a title reads as no track in the pages; sent after an empty record it
  // would be a second empty one.
  if (!is_track_title(music.track_name)) return no_track();
  if (music == last_) return std::nullopt;
  last_ = music;
  no_music_ = false;
  return Report{.music = music};
}

void NowPlayingReports::forget_track() {
  no_music_ = true;
  last_ = {};
}

}  // namespace vellumbar
