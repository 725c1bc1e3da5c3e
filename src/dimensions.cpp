#include "src/dimensions.hpp"

#include <array>
#include <string>
#include <thread>
#include <utility>

#include "platform/log.hpp"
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
