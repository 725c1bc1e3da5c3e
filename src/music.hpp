#pragma once
// The music players (Spotify, Music), read and driven through `osascript`.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/processes.hpp"
#include "platform/result.hpp"
#include "src/settings.hpp"

namespace vellumbar {

// What the player is playing, as the interpreter reports it.
struct Music {
  std::string track_name;
  std::string album_name;
  std::string artist_name;
  std::string artwork_url;   // as reported, a trailing line break included
  std::string track_number;  // decimal text
  std::string player_state;  // the player's own word: "playing", "paused", ...
  // Whether the player offers the previous and the next track, where it says so (MPRIS's
  // CanGoPrevious and CanGoNext). Absent from the script backend's records: the page then
  // judges by the track number.
  std::optional<bool> can_go_previous;
  std::optional<bool> can_go_next;

  bool operator==(const Music&) const = default;
};

// `music` with its texts (title, album, artist, track number, state) stripped of the
// characters that draw as boxes or reorder a page's text (without_hidden_controls). Both
// backends make their records through it.
Music with_plain_text(Music music);

// Whether `title` names a track: something besides white space once stripped as above.
// A record whose title does not is no track.
bool is_track_title(std::string_view title);

// Runs a one-line AppleScript. Fails with the interpreter's standard error when it
// does not exit with 0, or with the system's description when it cannot start.
platform::Result<void> run_osascript(const std::string& script,
                                     std::chrono::milliseconds timeout = platform::default_process_timeout);

// "Spotify" for SPOTIFY, "Music" for MUSIC and UNSET.
std::string get_music_app_str();

// `text` as the inside of a JavaScript string literal: no text can end the literal
// or change the script around it. Plain names come back unchanged.
std::string javascript_string_contents(std::string_view text);

// The JavaScript for Automation script that prints the player's state as
// "track|album|artist|state|number|artwork", for the player named `app`.
std::string now_playing_script(std::string_view app);

// The record from the interpreter's output: exactly six "|"-separated parts, its texts
// through with_plain_text.
platform::Result<Music> parse_now_playing(std::string_view output);

// Reads what `app` is playing. Fails with "No music is playing" when there is no
// track, "Failed to execute osascript" when the interpreter cannot start, and
// "Failed to convert output to string" when its output is not UTF-8.
platform::Result<Music> get_music_data(std::string_view app,
                                       std::chrono::milliseconds timeout = platform::default_process_timeout);

// The process name of `app`'s player: "Spotify" or "Music", or empty for UNSET
// (no process matches).
std::string_view player_process_name(MusicApp app);

// True when the chosen player's process runs.
bool is_preferred_music_app_open();

// tell application "<player>" to <verb>
std::string player_command_script(std::string_view app, std::string_view verb);

platform::Result<void> pause();
platform::Result<void> play();
platform::Result<void> next_track();
platform::Result<void> previous_track();
// Starts the player when it is not running and brings it to the front.
platform::Result<void> open_music_app();

}  // namespace vellumbar
