#pragma once
// The "music" event's rules, shared by the backend that is told of changes and the one
// that polls: an empty record when the player is absent, an empty record and "No music!"
// when a track ends, a record only when it is news (by the rule the backend chooses);
// decided each time something may have changed, and never the empty record twice in a row.
#include <optional>

#include "src/music.hpp"

namespace vellumbar {

class NowPlayingReports {
 public:
  // What makes a record news.
  //   TrackOrState: a new track name or state (the poller, which reads a whole record
  //                 each time, and whose readings should not wake the pages otherwise);
  //   WholeRecord:  any field (MPRIS players send artwork and artist after the title,
  //                 and a next track of the same name keeps nothing of the last one).
  enum class Compare { TrackOrState, WholeRecord };

  explicit NowPlayingReports(Compare compare = Compare::TrackOrState) : compare_(compare) {}

  struct Report {
    Music music;            // to send
    bool log_no_music = false;  // write "No music!" too
  };

  // The chosen player is not there.
  std::optional<Report> player_absent();
  // The player is there but reading it failed (no current track).
  std::optional<Report> no_track();
  // The player plays `music`.
  std::optional<Report> playing(const Music& music);

 private:
  void forget_track();

  Compare compare_;
  bool no_music_ = false;  // the last record sent was the empty one
  Music last_;  // the last record sent; empty after a track ends
};

}  // namespace vellumbar
