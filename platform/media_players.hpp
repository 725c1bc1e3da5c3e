#pragma once
// The desktop's media players as they announce themselves on the session bus (MPRIS):
// what each is playing, kept current from the players' own change signals, and their
// transport controls. Nothing here polls: an idle desktop costs no wake-ups.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.hpp"

namespace platform {

// One player's state as last reported. Fields the player did not give (or gave with
// the wrong type, which is logged once) are empty.
struct MediaPlayer {
  std::string bus_name;         // "org.mpris.MediaPlayer2.spotify"
  std::string playback_status;  // "Playing", "Paused", "Stopped", as the player says it
  std::optional<std::string> title;
  std::string album;
  std::vector<std::string> artists;
  std::optional<std::int64_t> track_number;
  std::string art_url;
  std::string desktop_entry;  // the desktop file's name without ".desktop"
  std::string identity;       // the player's own name for itself ("VLC media player")
  bool can_raise = false;
  // CanGoPrevious and CanGoNext; empty while the player has not said.
  std::optional<bool> can_go_previous;
  std::optional<bool> can_go_next;
  std::uint64_t appeared = 0;      // order of appearance on the bus, from 1
  std::uint64_t last_playing = 0;  // when it was last seen playing (same clock), 0 never

  bool operator==(const MediaPlayer&) const = default;
};

// The transport controls and Raise, by their MPRIS method names.
enum class PlayerMethod { Play, Pause, Next, Previous, Raise };
std::string_view method_name(PlayerMethod method);

// Every D-Bus call is bounded by this; a player or bus that never answers fails the call.
inline constexpr std::chrono::milliseconds bus_call_timeout{5000};

class MediaPlayers {
 public:
  virtual ~MediaPlayers() = default;
  // The players on the bus whose state has been read, in order of appearance.
  virtual std::vector<MediaPlayer> players() const = 0;
  // Calls `method` on the player; fails with the player's or the bus's error, or with a
  // Timeout error after bus_call_timeout. Any thread but the UI thread.
  virtual Result<void> call(const std::string& bus_name, PlayerMethod method) = 0;
  // `handler` runs on the watcher's own thread after every change of any player (one
  // appearing, vanishing, changing what it plays or its status) and after
  // request_update(). Set once, before the first change matters.
  virtual void on_change(std::function<void()> handler) = 0;
  // Runs the change handler once more on the watcher's thread, for a change of
  // something the caller combines with the players (such as the user's choice).
  virtual void request_update() = 0;
};

// Connects to the session bus and starts following its players on a thread of its
// own. Fails with the reason when there is no session bus.
Result<std::unique_ptr<MediaPlayers>> watch_media_players();

// Starts the desktop program whose desktop file is `desktop_id` ("spotify.desktop"),
// without waiting for it.
Result<void> launch_desktop_app(const std::string& desktop_id);
// The desktop file name of the user's default player for audio files, if any.
std::optional<std::string> default_audio_player();

}  // namespace platform
