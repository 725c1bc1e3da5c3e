#pragma once
// The now-playing record from the desktop's MPRIS players: which player stands for the
// user's choice, and how its fields become a Music record.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/media_players.hpp"
#include "platform/result.hpp"
#include "src/music.hpp"
#include "src/settings.hpp"

namespace vellumbar {

inline constexpr std::string_view mpris_name_prefix = "org.mpris.MediaPlayer2.";
inline constexpr std::string_view spotify_bus_name = "org.mpris.MediaPlayer2.spotify";

// SPOTIFY: the Spotify player. MUSIC and UNSET: the desktop's music player, one of the
// others: one with a track before one without, then the one playing (the latest to
// start, if several), otherwise the one that played last, otherwise the first to appear.
std::optional<platform::MediaPlayer> choose_player(const std::vector<platform::MediaPlayer>& players,
                                                   MusicApp app);

// The player a page names for get_music_data: "Spotify" is Spotify, any other name the
// desktop's music player, as in the scripts' table.
MusicApp music_app_for_player_name(std::string_view name);

// What "Open the player" does with the running `player`: Raise it when it can; otherwise
// fail with a text the page shows. Its desktop file is never started again: for a player
// already running that opens a second, empty instance (mpv does).
platform::Result<void> bring_to_front(platform::MediaPlayers& players, const platform::MediaPlayer& player);

// The record of what `player` plays. Fails with "No music is playing" when it has no
// current track (no title, or one of white space and hidden controls alone: is_track_title).
// Its texts go through with_plain_text. The artists are joined with ", ", the status is lower case
// ("playing", "paused", "stopped"); `artwork` turns the player's artUrl into an
// address the page can show. CanGoPrevious and CanGoNext pass as the player said them.
platform::Result<Music> music_from_player(const platform::MediaPlayer& player,
                                          const std::function<std::string(std::string_view)>& artwork);

}  // namespace vellumbar
