#include "src/mpris_music.hpp"

#include <algorithm>
#include <cctype>

namespace vellumbar {

std::optional<platform::MediaPlayer> choose_player(const std::vector<platform::MediaPlayer>& players,
                                                   MusicApp app) {
  const platform::MediaPlayer* best = nullptr;
  for (const auto& player : players) {
    const bool is_spotify = player.bus_name == spotify_bus_name;
    if (is_spotify != (app == MusicApp::SPOTIFY)) continue;
    if (best == nullptr) {
      best = &player;
      continue;
    }
    const bool playing = player.playback_status == "Playing";
    const bool best_playing = best->playback_status == "Playing";
    if (playing != best_playing) {
      if (playing) best = &player;
      continue;
    }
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

platform::Result<Music> music_from_player(const platform::MediaPlayer& player,
                                          const std::function<std::string(std::string_view)>& artwork) {
  if (!player.title || player.title->empty()) return platform::fail("No music is playing");
  Music music;
  music.track_name = *player.title;
  music.album_name = player.album;
  for (const auto& artist : player.artists) {
    if (!music.artist_name.empty()) music.artist_name += ", ";
    music.artist_name += artist;
  }
  music.artwork_url = artwork(player.art_url);
  if (player.track_number) music.track_number = std::to_string(*player.track_number);
  music.player_state = player.playback_status;
  std::ranges::transform(music.player_state, music.player_state.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return music;
}

}  // namespace vellumbar
