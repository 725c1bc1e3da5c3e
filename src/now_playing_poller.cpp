/*
 * Reads the player once per cycle and emits what the reports find worth sending. A cycle checks
 * permission, process and track in that order, ends at the first that is missing, and sleeps once
 * before it returns, so a caller can loop without a wait of its own.
 */
#include "src/now_playing_poller.hpp"

#include "platform/log.hpp"
#include "src/settings.hpp"

namespace vellumbar {

NowPlayingPoller::NowPlayingPoller(Emit emit, Sleep sleep, PageAddress page_address)
    : emit_(std::move(emit)), sleep_(std::move(sleep)), page_address_(std::move(page_address)) {}

void NowPlayingPoller::run(std::optional<std::size_t> cycles) {
  // No count means no end; a count of 0 runs nothing.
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
    send(reports_.player_absent());
    sleep_(long_wait);
    return;
  }

  auto music = get_music_data(player);
  if (!music) {
    send(reports_.no_track());
    sleep_(long_wait);
    return;
  }

  // Replaced before the report is made, so the record that is judged and sent carries the page's
  // address.
  music->artwork_url = page_address_(music->artwork_url);
  auto report = reports_.playing(*music);
  // An unchanged track is read again sooner.
  const bool changed = report.has_value();
  send(std::move(report));
  sleep_(changed ? long_wait : short_wait);
}

void NowPlayingPoller::send(std::optional<NowPlayingReports::Report> report) {
  if (!report) return;
  // A failed emission is only logged, and the cycle goes on to its sleep.
  if (auto sent = emit_(report->music); !sent) platform::log_line("Failed to emit event: ", sent.error());
  if (report->log_no_music) platform::log_line("No music!");
}

}  // namespace vellumbar
