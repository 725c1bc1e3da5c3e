#pragma once
// The "music" event's rules for a backend that is told of changes instead of asking:
// the same states as the poller's (an empty record when the player is absent, one empty
// record and "No music!" when it has no track, a record only when the track name or the
// state changes), decided each time something may have changed.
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
  // The player plays `music`.
  std::optional<Report> playing(const Music& music);

 private:
  void forget_track();

  bool absent_ = false;  // the empty record for an absent player has been sent
  bool no_music_ = false;
  std::string last_track_name_;
  std::string last_player_state_;
};

}  // namespace vellumbar
