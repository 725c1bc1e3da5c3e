// The player script's output as the core reads it: UTF-8 first, then six "|"-separated
// parts. A record it gives goes to every page as JSON, so it must serialise. The UTF-8
// check and the lossy decoder (used on the script's errors) are hand-written decoders
// of the same rules, so each is checked against the other on every input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "src/bridge_records.hpp"
#include "src/music.hpp"
#include "src/text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view output(reinterpret_cast<const char*>(data), size);
  const bool valid = vellumbar::is_valid_utf8(output);
  const std::string decoded = vellumbar::decode_utf8_lossy(output);
  if (!vellumbar::is_valid_utf8(decoded) || valid != (decoded == output)) std::abort();
  if (!valid) return 0;  // the core answers "Failed to convert output to string"
  auto music = vellumbar::parse_now_playing(output);
  if (!music) {
    if (music.error().text != "No music is playing") std::abort();
    return 0;
  }
  const std::string text = vellumbar::music_json(*music).dump();
  const auto read_back = nlohmann::json::parse(text);
  if (read_back.at("track_name") != music->track_name || read_back.at("artwork_url") != music->artwork_url)
    std::abort();
  return 0;
}
