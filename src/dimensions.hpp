#pragma once
// The size of the camera notch and of the windows drawn around it, in points.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellumbar {

// The trimmed output of `sysctl hw.model` ("hw.model: Mac15,3"), or "Unknown Mac Device".
// Blocks while the system tool runs; never fails.
std::string get_model_id();

// Pixels per inch of the built-in display of `model_identifier` (exact, case-sensitive),
// or nothing for a model the table does not know.
std::optional<uint32_t> known_pixel_density(std::string_view model_identifier);

inline constexpr uint32_t default_pixel_density = 219;

struct Dimensions {
  double notch_width = 0;   // hover zone of the resting notch, centred on the screen
  double notch_height = 0;  // measured down from the top edge
  double window_width = 520;
  double window_height = 146;
  double focused_width = 434;  // hover zone of the expanded panel
  double focused_height = 126;

  // Dimensions::new: C++ cannot name a function `new`, so the factory is `create`.
  // Runs the model query itself; never fails.
  static Dimensions create();

  // The geometry for a model text as get_model_id gives it (label optional).
  static Dimensions for_model(std::string_view model_text);
};

}  // namespace vellumbar
