/*
 * Copies a Music or Preferences record into a JSON object that keeps insertion order, so the order
 * of the assignments is the order the page receives; the music app goes out as its text.
 */
#include "src/bridge_records.hpp"

namespace vellumbar {

Json music_json(const Music& music) {
  Json json = Json::object();
  json["track_name"] = music.track_name;
  json["album_name"] = music.album_name;
  json["artist_name"] = music.artist_name;
  json["artwork_url"] = music.artwork_url;
  json["track_number"] = music.track_number;
  json["player_state"] = music.player_state;
  return json;
}

Json preferences_json(const Preferences& preferences) {
  Json json = Json::object();
  json["music_app"] = music_app_text(preferences.music_app);
  json["accessibility_permission"] = preferences.accessibility_permission;
  return json;
}

}  // namespace vellumbar
