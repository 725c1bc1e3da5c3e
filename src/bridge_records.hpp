#pragma once
// The records that cross the bridge, in the JSON forms the pages receive. The functions are
// generated from src/bridge_schema.json (bridge_records.gen.cpp), the table the page's types come
// from too; the records themselves are music.hpp's and settings.hpp's, field for field (the
// generated file stops the build when they hold a field or a value the schema does not).
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/result.hpp"

#include "src/activities/peek_records.hpp"
#include "src/display_options.hpp"
#include "src/music.hpp"
#include "src/settings.hpp"

namespace vellumbar {

// Keeps key order, so records serialise in field order.
using Json = nlohmann::ordered_json;

// The compact JSON object with the fields in order; the optional ones only when known.
Json music_json(const Music& music);

// {"music_app": "MUSIC", "accessibility_permission": false}
Json preferences_json(const Preferences& preferences);
// {"show_on": "BUILT_IN", "monitor": "", "hide_over_full_screen": false}
Json display_options_json(const DisplayOptions& options);

// {"level": 40, "muted": false} and {"percentage": 20, "state": "DISCHARGING"}
Json volume_peek_json(const VolumePeek& peek);
Json battery_peek_json(const BatteryPeek& peek);

// The records from their JSON forms: an object with exactly the record's keys, each of its kind.
platform::Result<Music> music_from_json(const Json& json);
platform::Result<Preferences> preferences_from_json(const Json& json);
platform::Result<VolumePeek> volume_peek_from_json(const Json& json);
platform::Result<BatteryPeek> battery_peek_from_json(const Json& json);
platform::Result<DisplayOptions> display_options_from_json(const Json& json);

// Whether the schema has a record of that name ("Music", "Preferences"): a command's reply kind
// is a record's name or a plain JSON kind.
bool is_record(std::string_view name);
// Whether `json` is the wire form of the record `name`: fails with the reason it is not, as the
// record's from-JSON function words it, or when no record has that name.
platform::Result<void> check_record(std::string_view name, const Json& json);

}  // namespace vellumbar
