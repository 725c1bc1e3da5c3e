#pragma once
// The records that cross the bridge, in the JSON forms the pages receive.
#include <nlohmann/json.hpp>

#include "src/music.hpp"
#include "src/settings.hpp"

namespace vellumbar {

// Keeps key order, so records serialise in field order.
using Json = nlohmann::ordered_json;

// The compact JSON object with the six fields in order.
Json music_json(const Music& music);

// {"music_app": "MUSIC", "accessibility_permission": false}
Json preferences_json(const Preferences& preferences);

}  // namespace vellumbar
