/*
 * Picks one player out of a list and turns its fields into a Music record. The choice is a single
 * pass that keeps the best candidate so far, and the record is refused for the same players that
 * the choice ranks lowest, since both ask has_track. Nothing here keeps state between calls.
 */
#include "src/mpris_music.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

namespace vellumbar {
namespace {

bool has_track(const platform::MediaPlayer& player) { return player.title && is_track_title(*player.title); }

}  // namespace

std::optional<platform::MediaPlayer> choose_player(const std::vector<platform::MediaPlayer>& players,
                                                   MusicApp app) {
  const platform::MediaPlayer* best = nullptr;
  for (const auto& player : players) {
    const bool is_spotify = player.bus_name == spotify_bus_name;
    // Two booleans are compared, so UNSET acts as MUSIC: the right side is false for both and only
    // the Spotify player is skipped.
    if (is_spotify != (app == MusicApp::SPOTIFY)) continue;
    if (best == nullptr) {
      best = &player;
      continue;
    }
    // A player with nothing loaded (a second mpv just opened, which says Playing for a
    // moment) would take the panel from the track the user is listening to.
    if (has_track(player) != has_track(*best)) {
      if (has_track(player)) best = &player;
      continue;
    }
    const bool playing = player.playback_status == "Playing";
    const bool best_playing = best->playback_status == "Playing";
    if (playing != best_playing) {
      if (playing) best = &player;
      continue;
    }
    // Each key decides only when the two differ, otherwise the next one is asked. Two paused
    // players with tracks and last_playing 5 and 9 are settled here, for the 9.
    if (player.last_playing != best->last_playing) {
      if (player.last_playing > best->last_playing) best = &player;
      continue;
    }
    if (player.appeared < best->appeared) best = &player;
  }
  if (best == nullptr) return std::nullopt;
  return *best;
}

MusicApp music_app_for_player_name(std::string_view name) {
  return name == "Spotify" ? MusicApp::SPOTIFY : MusicApp::MUSIC;
}

platform::Result<void> bring_to_front(platform::MediaPlayers& players, const platform::MediaPlayer& player) {
  if (player.can_raise) return players.call(player.bus_name, platform::PlayerMethod::Raise);
  // The prefix is cut by length, and the min keeps substr's start inside a shorter bus name, where
  // it would otherwise throw std::out_of_range.
  std::string name = player.identity;
  // Without an Identity, the bus name's own part ("vlc" of org.mpris.MediaPlayer2.vlc).
  if (name.empty()) name = player.bus_name.substr(std::min(player.bus_name.size(), mpris_name_prefix.size()));
  return platform::fail(name + " cannot be brought to the front");
}

platform::Result<Music> music_from_player(const platform::MediaPlayer& player,
                                          const std::function<std::string(std::string_view)>& artwork) {
  // Has to come first: it also proves that title is set, which the dereference below relies on.
  if (!has_track(player)) return platform::fail("No music is playing");
  Music music;
  music.track_name = *player.title;
  music.album_name = player.album;
  for (const auto& artist : player.artists) {
    if (!music.artist_name.empty()) music.artist_name += ", ";
    music.artist_name += artist;
  }
  music.artwork_url = artwork(player.art_url);
  if (player.track_number) music.track_number = std::to_string(*player.track_number);
  music.can_go_previous = player.can_go_previous;
  music.can_go_next = player.can_go_next;
  music.player_state = player.playback_status;
  // The lambda takes unsigned char because std::tolower is undefined for the negative values a
  // plain char can hold.
  std::ranges::transform(music.player_state, music.player_state.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return with_plain_text(std::move(music));
}

}  // namespace vellumbar
