#pragma once
// The two ways the program reaches the user's player, behind the same operations:
//   script: the player's scripting interface through `osascript`, read by the poller
//           every one or two seconds (the desktop the program was first written for);
//   mpris:  the desktop's MPRIS players on the session bus, followed through their
//           change signals (Linux desktops; the default).
// The environment variable VELLUMBAR_MEDIA_BACKEND ("mpris" or "script") chooses, once
// per process. The script backend also keeps the actions tab on its keyboard shortcuts.
#include <functional>
#include <memory>
#include <stop_token>
#include <optional>
#include <string_view>

#include "platform/result.hpp"
#include "src/music.hpp"

namespace vellumbar {

enum class MediaBackendKind { Mpris, Script };

inline constexpr std::string_view media_backend_variable = "VELLUMBAR_MEDIA_BACKEND";

// The backend `setting` names: "mpris", "script", or Mpris when it is unset or empty.
// Nothing for any other text.
std::optional<MediaBackendKind> media_backend_from_setting(const char* setting);

class MusicBackend {
 public:
  using Emit = std::function<platform::Result<void>(const Music&)>;

  virtual ~MusicBackend() = default;
  virtual MediaBackendKind kind() const = 0;

  virtual platform::Result<Music> get_music_data(std::string_view app) = 0;
  virtual platform::Result<void> play() = 0;
  virtual platform::Result<void> pause() = 0;
  virtual platform::Result<void> next_track() = 0;
  virtual platform::Result<void> previous_track() = 0;
  virtual platform::Result<void> open_music_app() = 0;
  virtual bool is_preferred_music_app_open() = 0;

  // Sends "music" through `emit` by the poller's rules until `stop` asks it to end, then
  // returns; nothing is sent after that. Call once, off the UI thread.
  virtual void report_now_playing(Emit emit, std::stop_token stop) = 0;
  // The player choice or the permission changed: reported at once where the backend
  // is told of changes, at the next cycle where it polls.
  virtual void preferences_changed() = 0;
};

std::unique_ptr<MusicBackend> script_music_backend();
std::unique_ptr<MusicBackend> mpris_music_backend();

// The process's backend, chosen from VELLUMBAR_MEDIA_BACKEND at first use (an unknown
// value is logged and the default used).
MusicBackend& music_backend();

}  // namespace vellumbar
