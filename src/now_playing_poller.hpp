#pragma once
// The background task that reports what the chosen player is playing: the event
// "music" whenever the track name or the player state changes, and an empty record
// once when there comes to be nothing to show (now_playing_reports.hpp has the rules).
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/processes.hpp"
#include "platform/result.hpp"
#include "src/music.hpp"
#include "src/now_playing_reports.hpp"

namespace vellumbar {

class NowPlayingPoller {
 public:
  using Emit = std::function<platform::Result<void>(const Music&)>;
  using Sleep = std::function<void(std::chrono::milliseconds)>;
  // The player's artwork address as the pages can show it (ArtworkAddresses::page_address).
  using PageAddress = std::function<std::string(std::string_view art_url)>;

  static constexpr std::chrono::milliseconds short_wait{1000};  // after an unchanged track
  static constexpr std::chrono::milliseconds long_wait{2000};   // after anything else

  NowPlayingPoller(Emit emit, Sleep sleep, PageAddress page_address);

  // One cycle: copies the preferences, looks for the player, reads it, maybe sends,
  // then waits.
  void run_cycle();
  // `cycles` cycles, or for ever.
  void run(std::optional<std::size_t> cycles = std::nullopt);

 private:
  void send(std::optional<NowPlayingReports::Report> report);

  Emit emit_;
  Sleep sleep_;
  PageAddress page_address_;
  platform::ProcessList processes_;
  NowPlayingReports reports_;
};

}  // namespace vellumbar
