#pragma once
// The "music" event's rules, shared by the backend that is told of changes and the one
// that polls: an empty record when the player is absent, an empty record and "No music!"
// when a track ends, a record whenever any of its fields changed (a cover or an artist
// that comes after its title, a next track of the same name), never the same one twice;
// decided each time something may have changed, and never the empty record twice in a row.
#include <optional>

#include "src/music.hpp"

namespace vellumbar {

class NowPlayingReports {
 public:
  struct Report {
    Music music;            // to send
    bool log_no_music = false;  // write "No music!" too
  };

  // The chosen player is not there.
  std::optional<Report> player_absent();
  // The player is there but reading it failed (no current track).
  std::optional<Report> no_track();
  // The player plays `music`; a record whose title is no track title (is_track_title) counts
  // as no_track().
  std::optional<Report> playing(const Music& music);

 private:
  void forget_track();

  bool no_music_ = false;  // the last record sent was the empty one
  Music last_;  // the last record sent; empty after a track ends
};

}  // namespace vellumbar
