// The records' generated JSON forms against the wire forms the page reads
// (tests/bridge/record_cases.json, shared with the page's test), and the density table the
// core compiles in against the one file both sides are generated from.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "src/bridge_records.hpp"
#include "src/dimensions.hpp"

namespace vellumbar {
namespace {

Json read_json(const char* path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return Json::parse(text.str());
}

// The record's wire form read and written again by the generated functions.
platform::Result<std::string> round_trip(const std::string& record, const std::string& wire) {
  const Json json = Json::parse(wire);
  if (record == "Music") {
    auto music = music_from_json(json);
    if (!music) return platform::fail(music.error());
    return music_json(*music).dump();
  }
  if (record == "Preferences") {
    auto preferences = preferences_from_json(json);
    if (!preferences) return platform::fail(preferences.error());
    return preferences_json(*preferences).dump();
  }
  return platform::fail("no such record: " + record);
}

TEST(BridgeRecords, EveryWireFormRoundTripsByteForByte) {
  const Json cases = read_json(BRIDGE_RECORD_CASES);
  ASSERT_FALSE(cases.at("round_trip").empty());
  for (const auto& entry : cases.at("round_trip")) {
    const auto wire = entry.at("wire").get<std::string>();
    const auto written = round_trip(entry.at("record").get<std::string>(), wire);
    ASSERT_TRUE(written.has_value()) << wire << ": " << written.error().text;
    EXPECT_EQ(*written, wire);
  }
}

TEST(BridgeRecords, FormsTheRecordDoesNotHaveAreRefused) {
  const Json cases = read_json(BRIDGE_RECORD_CASES);
  ASSERT_FALSE(cases.at("refused").empty());
  for (const auto& entry : cases.at("refused")) {
    const auto wire = entry.at("wire").get<std::string>();
    EXPECT_FALSE(round_trip(entry.at("record").get<std::string>(), wire).has_value()) << wire;
  }
}

TEST(BridgeRecords, TheSerialisersWriteTheRecordsTheProgramHolds) {
  Music music{.track_name = "Paper Planes", .album_name = "Vellum Sessions", .artist_name = "The Folds",
              .artwork_url = "https://example.com/a.jpg\n", .track_number = "3", .player_state = "playing"};
  EXPECT_EQ(music_json(music).dump(),
            R"({"track_name":"Paper Planes","album_name":"Vellum Sessions","artist_name":"The Folds",)"
            R"("artwork_url":"https://example.com/a.jpg\n","track_number":"3","player_state":"playing"})");
  EXPECT_EQ(preferences_json(Preferences{.music_app = MusicApp::SPOTIFY, .accessibility_permission = true}).dump(),
            R"({"music_app":"SPOTIFY","accessibility_permission":true})");
}

// The page is generated from the same file (frontend/tests/unit/bridge-records.test.ts checks its side).
TEST(BridgeSchema, TheDensityTableIsTheSchemasOwn) {
  const Json schema = read_json(BRIDGE_SCHEMA);
  const auto& models = schema.at("pixel_density").at("models");
  ASSERT_FALSE(models.empty());
  for (const auto& [model, density] : models.items()) {
    EXPECT_EQ(known_pixel_density(model), std::optional<uint32_t>(density.get<uint32_t>())) << model;
  }
  EXPECT_EQ(default_pixel_density, schema.at("pixel_density").at("default").get<uint32_t>());
  EXPECT_EQ(known_pixel_density("Mac99,9"), std::nullopt);
  // The label get_model_id's text carries is the schema's: with it or without, the same size.
  const std::string label = schema.at("model_label").get<std::string>();
  const std::string model = models.begin().key();
  EXPECT_EQ(Dimensions::for_model(label + model).notch_width, Dimensions::for_model(model).notch_width);
  EXPECT_NE(Dimensions::for_model(label + model).notch_width, Dimensions::for_model("x" + label + model).notch_width);
}

}  // namespace
}  // namespace vellumbar
