#include "src/music_backend.hpp"

#include <cstdlib>
#include <thread>

#include "platform/log.hpp"
#include "platform/web_fetch.hpp"
#include "src/artwork.hpp"
#include "src/now_playing_poller.hpp"
#include "src/stoppable_tasks.hpp"

namespace vellumbar {
namespace {

class ScriptBackend final : public MusicBackend {
 public:
  MediaBackendKind kind() const override { return MediaBackendKind::Script; }
  platform::Result<Music> get_music_data(std::string_view app) override { return vellumbar::get_music_data(app); }
  platform::Result<void> play() override { return vellumbar::play(); }
  platform::Result<void> pause() override { return vellumbar::pause(); }
  platform::Result<void> next_track() override { return vellumbar::next_track(); }
  platform::Result<void> previous_track() override { return vellumbar::previous_track(); }
  platform::Result<void> open_music_app() override { return vellumbar::open_music_app(); }
  bool is_preferred_music_app_open() override { return vellumbar::is_preferred_music_app_open(); }

  void report_now_playing(Emit emit, std::stop_token stop) override {
    // Covers reach the pages as the MPRIS backend's do: read or fetched by the core, bounded
    // and scaled. A cover from the web is taken up by the next cycle once it has arrived.
    ArtworkAddresses artwork(std::make_unique<RemoteCovers>(
        [](const std::string& address) {
          return platform::fetch_bounded(address, max_artwork_bytes, remote_cover_time_limit);
        },
        [] {}));
    NowPlayingPoller poller(
        std::move(emit), [stop](std::chrono::milliseconds wait) { wait_unless_stopped(stop, wait); },
        [&artwork](std::string_view art_url) { return artwork.page_address(art_url); });
    while (!stop.stop_requested()) poller.run_cycle();
  }
  // The poller copies the preferences at every cycle.
  void preferences_changed() override {}
};

}  // namespace

std::optional<MediaBackendKind> media_backend_from_setting(const char* setting) {
  const std::string_view text = setting != nullptr ? setting : "";
  if (text.empty() || text == "mpris") return MediaBackendKind::Mpris;
  if (text == "script") return MediaBackendKind::Script;
  return std::nullopt;
}

std::unique_ptr<MusicBackend> script_music_backend() { return std::make_unique<ScriptBackend>(); }

MusicBackend& music_backend() {
  // Never destroyed: command workers and the backend's own thread may still use it
  // while the process ends.
  static MusicBackend* const backend = [] {
    const char* setting = std::getenv(std::string(media_backend_variable).c_str());
    auto kind = media_backend_from_setting(setting);
    if (!kind) {
      platform::log_error("Unknown ", media_backend_variable, " \"", setting,
                          "\" (expected \"mpris\" or \"script\"); using mpris");
      kind = MediaBackendKind::Mpris;
    }
    return (*kind == MediaBackendKind::Script ? script_music_backend() : mpris_music_backend()).release();
  }();
  return *backend;
}

}  // namespace vellumbar
