#pragma once
// The background task that reports what the chosen player is playing: the event
// "music" whenever the track name or the player state changes, and an empty record
// when there is nothing to show.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/processes.hpp"
#include "platform/result.hpp"
#include "src/music.hpp"

namespace vellumbar {

class NowPlayingPoller {
 public:
  using Emit = std::function<platform::Result<void>(const Music&)>;
  using Sleep = std::function<void(std::chrono::milliseconds)>;

  static constexpr std::chrono::milliseconds short_wait{1000};  // after an unchanged track
  static constexpr std::chrono::milliseconds long_wait{2000};   // after anything else

  NowPlayingPoller(Emit emit, Sleep sleep);

  // One cycle: copies the preferences, looks for the player, reads it, maybe sends,
  // then waits.
  void run_cycle();
  // `cycles` cycles, or for ever.
  void run(std::optional<std::size_t> cycles = std::nullopt);

 private:
  void send(const Music& music);
  void forget_track();

  Emit emit_;
  Sleep sleep_;
  platform::ProcessList processes_;
  std::string last_track_name_;
  std::string last_player_state_;
  bool no_music_ = false;
};

}  // namespace vellumbar
