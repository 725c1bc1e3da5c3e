#include "src/dimensions.hpp"

#include <array>
#include <string>
#include <thread>
#include <utility>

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

}  // namespace

std::string read_model_id() {
  auto output = platform::run_program("sysctl", {"hw.model"});
  if (!output || !output->succeeded()) {
    const std::string reason = !output                    ? output.error().text
                               : output->exited_normally ? "sysctl exited with code " + std::to_string(output->exit_code)
                                                         : std::string("sysctl was killed by a signal");
    platform::log_error("Cannot read the machine's model (sysctl hw.model): ", reason, "; using \"",
                        std::string(unknown_model), "\"");
    return std::string(unknown_model);
  }
  return std::string(trim_white_space(decode_utf8_lossy(output->stdout_bytes)));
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
