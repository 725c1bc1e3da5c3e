#include "src/dimensions.hpp"

#include <array>
#include <string>
#include <thread>
#include <utility>

#include "platform/device_tree.hpp"
#include "platform/log.hpp"
#include "platform/processes.hpp"
#include "src/bridge_schema.gen.hpp"
#include "src/text.hpp"

namespace vellumbar {
namespace {

constexpr std::string_view unknown_model = "Unknown Mac Device";
// The notch is 3.7 cm by 0.644 cm on every model; only the display's density differs. The
// density table and the model label come from src/bridge_schema.json, which the page reads too.
using bridge_schema::model_label;

// The model sysctl names, with its label ("hw.model: Mac15,3"), or why it names none.
platform::Result<std::string> model_from_sysctl() {
  auto output = platform::run_program("sysctl", {"hw.model"});
  if (!output) return platform::fail(output.error());
  if (!output->exited_normally) return platform::fail("sysctl was killed by a signal");
  if (!output->succeeded()) return platform::fail("sysctl exited with code " + std::to_string(output->exit_code));
  std::string text(trim_white_space(decode_utf8_lossy(output->stdout_bytes)));
  // The label alone is trimmed to "hw.model:", so it names no model either.
  if (!text.starts_with(model_label)) return platform::fail("sysctl printed no model");
  return text;
}

std::optional<std::string_view> model_of_board(std::string_view board) {
  for (const auto& [known_board, model] : bridge_schema::device_tree_boards) {
    if (known_board == board) return model;
  }
  return std::nullopt;
}

}  // namespace

std::string read_model_id() {
  return read_model_id_from(platform::device_tree_compatible_path, platform::notch_band_parameter_path);
}

std::string read_model_id_from(const std::filesystem::path& device_tree_compatible,
                               const std::filesystem::path& notch_band_parameter) {
  auto from_sysctl = model_from_sysctl();
  if (from_sysctl) return std::move(*from_sysctl);
  const std::string failure = "Cannot read the machine's model (sysctl hw.model): " + from_sysctl.error().text;
  const auto board = platform::device_tree_board(device_tree_compatible);
  if (!board) {
    platform::log_error(failure, "; the device tree names no board (", board.error(), "); using \"",
                        std::string(unknown_model), "\"");
    return std::string(unknown_model);
  }
  const auto model = model_of_board(*board);
  if (!model) {
    platform::log_error(failure, "; the device tree's board \"", *board, "\" is no model known here; using \"",
                        std::string(unknown_model), "\"");
  } else {
    platform::log_error(failure, "; using \"", std::string(*model), "\", the model of the device tree's board \"",
                        *board, "\"");
  }
  // The geometry is the same either way: the overlay is placed at the top edge of the screen
  // it is given, and that edge is below the camera housing when the driver hides the band.
  if (platform::notch_band_shown(notch_band_parameter) == false) {
    platform::log_error("The display hides the notch band (apple_dcp show_notch), so the notch is drawn at the top "
                        "edge of the screen, below the camera");
  }
  if (!model) return std::string(unknown_model);
  return std::string(model_label) + std::string(*model);
}

OnceReading::OnceReading(std::function<std::string()> read) : read_(std::move(read)) {}

OnceReading::~OnceReading() {
  std::unique_lock lock(mutex_);
  answered_.wait(lock, [this] { return !started_ || answer_.has_value(); });
}

void OnceReading::start() {
  {
    std::lock_guard lock(mutex_);
    if (started_) return;
    started_ = true;
  }
  std::thread([this] {
    std::string answer = read_();
    // Notified under the lock: once it is released the destructor may end the object.
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
    answered_.notify_all();
  }).detach();
}

std::string OnceReading::wait() {
  start();
  std::unique_lock lock(mutex_);
  answered_.wait(lock, [this] { return answer_.has_value(); });
  return *answer_;
}

std::optional<std::string> OnceReading::wait(std::stop_token stop) {
  start();
  std::unique_lock lock(mutex_);
  if (!answered_.wait(lock, stop, [this] { return answer_.has_value(); })) return std::nullopt;
  return *answer_;
}

OnceReading& machine_model() {
  // Never destroyed: its read may still wait for the system tool when the program ends.
  static auto* model = new OnceReading(read_model_id);
  return *model;
}

std::optional<uint32_t> known_pixel_density(std::string_view model_identifier) {
  for (const auto& [model, density] : bridge_schema::pixel_density) {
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
