// The player bridge: one interpreter process per operation, no state between calls.
#include "src/music.hpp"

#include <utility>
#include <vector>

#include "src/settings.hpp"
#include "src/text.hpp"

namespace vellumbar {
namespace {

constexpr std::string_view no_music_error = "No music is playing";

// The parts are views into `text`, which must outlive them. Empty parts are kept, so "a||b" gives
// "a", "" and "b", and an empty text gives one empty part.
std::vector<std::string_view> split_at_bars(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t bar = text.find('|'); bar != std::string_view::npos; bar = text.find('|', start)) {
    parts.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

// The preference is read at each call, so a new player choice applies from the next command on.
platform::Result<void> tell_player(std::string_view verb) {
  return run_osascript(player_command_script(get_music_app_str(), verb));
}

}  // namespace

Music with_plain_text(Music music) {
  // artwork_url is not in this list and passes through unchanged.
  for (std::string* text : {&music.track_name, &music.album_name, &music.artist_name, &music.track_number, &music.player_state})
    *text = without_hidden_controls(*text);
  return music;
}

bool is_track_title(std::string_view title) { return !trim_white_space(without_hidden_controls(title)).empty(); }

platform::Result<void> run_osascript(const std::string& script, std::chrono::milliseconds timeout) {
  auto output = platform::run_program("osascript", {"-e", script}, timeout);
  // This is the error of running the program at all, such as a timeout; a script that ran and
  // failed is handled further down.
  if (!output) return platform::fail(output.error());
  if (output->succeeded()) return {};
  // The interpreter's own message is the answer; a script that died without one still
  // fails with a text that says what happened.
  std::string message = decode_utf8_lossy(output->stderr_bytes);
  // Trimming only decides whether there is a message; the text itself is passed on untrimmed.
  if (!trim_white_space(message).empty()) return platform::fail(std::move(message));
  // Asked before the exit code is used, since a process ended by a signal has no exit code of its
  // own.
  if (!output->exited_normally) return platform::fail("osascript was killed by a signal");
  return platform::fail("osascript failed with exit code " + std::to_string(output->exit_code) + " and no message");
}

std::string get_music_app_str() {
  return get_preferences().music_app == MusicApp::SPOTIFY ? "Spotify" : "Music";
}

platform::Result<Music> parse_now_playing(std::string_view output) {
  const auto parts = split_at_bars(output);
  // Output without a bar, even an empty one, splits into one part and ends here, which is how a
  // script that printed nothing becomes "No music is playing".
  if (parts.size() != 6) return platform::fail(std::string(no_music_error));
  Music music;
  // The assignments copy the views into strings, so the record does not depend on `output` staying
  // alive.
  music.track_name = parts[0];
  music.album_name = parts[1];
  music.artist_name = parts[2];
  music.player_state = trim_white_space(parts[3]);
  music.track_number = parts[4];
  music.artwork_url = parts[5];
  return with_plain_text(std::move(music));
}

platform::Result<Music> get_music_data(std::string_view app, std::chrono::milliseconds timeout) {
  // The exit status and standard error are not looked at: a failed script prints
  // nothing, which parses as no music.
  auto output = platform::run_program("osascript", {"-l", "JavaScript", "-e", now_playing_script(app)}, timeout);
  if (!output) {
    // A timeout keeps its own error so that callers can tell it from the other failures, which all
    // get one fixed text.
    if (output.error().kind == platform::ErrorKind::Timeout) return platform::fail(output.error());
    return platform::fail("Failed to execute osascript");
  }
  // One invalid byte refuses the whole output, unlike run_osascript, which decodes an error
  // message lossily because it is only shown.
  if (!is_valid_utf8(output->stdout_bytes)) return platform::fail("Failed to convert output to string");
  return parse_now_playing(output->stdout_bytes);
}

std::string_view player_process_name(MusicApp app) {
  switch (app) {
    case MusicApp::SPOTIFY: return "Spotify";
    case MusicApp::MUSIC: return "Music";
    case MusicApp::UNSET: return {};
  }
  // Reached only by a value outside the enumerators. With no default case, compilers can warn when
  // a new MusicApp is not handled above.
  return {};
}

bool is_preferred_music_app_open() {
  const std::string_view name = player_process_name(get_preferences().music_app);
  // With UNSET the answer is false without reading the process list.
  if (name.empty()) return false;
  platform::ProcessList processes;
  processes.refresh();
  return processes.has_process_named(name);
}

std::string player_command_script(std::string_view app, std::string_view verb) {
  // Nothing is escaped, so `app` must hold no quote and `verb` must be a complete command. "Music"
  // and "next track" give: tell application "Music" to next track.
  return "tell application \"" + std::string(app) + "\" to " + std::string(verb);
}

platform::Result<void> pause() { return tell_player("pause"); }
platform::Result<void> play() { return tell_player("play"); }
platform::Result<void> next_track() { return tell_player("next track"); }
platform::Result<void> previous_track() { return tell_player("previous track"); }
platform::Result<void> open_music_app() { return tell_player("activate"); }

}  // namespace vellumbar
