#include "src/dimensions.hpp"

#include <array>
#include <utility>

#include "platform/processes.hpp"
#include "src/text.hpp"

namespace vellumbar {
namespace {

constexpr std::string_view unknown_model = "Unknown Mac Device";
constexpr std::string_view model_label = "hw.model: ";

// The notch is 3.7 cm by 0.644 cm on every model; only the display's density differs.
// The page keeps the same table for drawing the notch: change both together.
constexpr std::array<std::pair<std::string_view, uint32_t>, 27> density_table{{
    {"Mac16,1", 254},        {"Mac16,6", 254},        {"Mac16,8", 254},        {"Mac16,7", 254},
    {"Mac16,5", 254},        {"Mac15,3", 254},        {"Mac15,6", 254},        {"Mac15,8", 254},
    {"Mac15,10", 254},       {"Mac15,7", 254},        {"Mac15,9", 254},        {"Mac15,11", 254},
    {"Mac14,5", 254},        {"Mac14,9", 254},        {"Mac14,6", 254},        {"Mac14,10", 254},
    {"Mac14,7", 227},        {"MacBookPro18,3", 254}, {"MacBookPro18,4", 254}, {"MacBookPro18,1", 254},
    {"MacBookPro18,2", 254}, {"MacBookPro17,1", 254}, {"Mac15,13", 224},       {"Mac15,12", 224},
    {"Mac14,15", 224},       {"Mac14,2", 224},        {"MacBookAir10,1", 227},
}};

}  // namespace

std::string get_model_id() {
  auto output = platform::run_program("sysctl", {"hw.model"});
  if (!output || !output->succeeded()) return std::string(unknown_model);
  return std::string(trim_white_space(decode_utf8_lossy(output->stdout_bytes)));
}

std::optional<uint32_t> known_pixel_density(std::string_view model_identifier) {
  for (const auto& [model, density] : density_table) {
    if (model == model_identifier) return density;
  }
  return std::nullopt;
}

Dimensions Dimensions::for_model(std::string_view model_text) {
  if (model_text.starts_with(model_label)) model_text.remove_prefix(model_label.size());
  const double d = known_pixel_density(model_text).value_or(default_pixel_density);
  const double k = d / 2.54;
  Dimensions dimensions;
  dimensions.notch_width = k * 3.7 * 0.5 + 25;
  dimensions.notch_height = k * 0.644 * 0.5 + 5;
  return dimensions;
}

Dimensions Dimensions::create() { return for_model(get_model_id()); }

}  // namespace vellumbar
