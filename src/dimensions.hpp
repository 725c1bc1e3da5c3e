#pragma once
// The size of the camera notch and of the windows drawn around it, in points.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "src/bridge_schema.gen.hpp"

namespace vellumbar {

// The trimmed output of `sysctl hw.model` ("hw.model: Mac15,3"). Where sysctl names no
// model (Linux has no hw.model), the model of the board the device tree names, in the same
// form ("hw.model: MacBookPro18,3" for "apple,j314s"); else "Unknown Mac Device".
// Runs the system tool and blocks while it runs (within the child process bound); never
// fails.
std::string read_model_id();
// The same with the device tree's compatible list and the display driver's notch band
// parameter read from the files given (platform/device_tree.hpp). A name of its own, so the
// program's read_model_id stays one function that OnceReading can take.
std::string read_model_id_from(const std::filesystem::path& device_tree_compatible,
                               const std::filesystem::path& notch_band_parameter);

// One answer read once, on a thread of its own, for any number of waiters. The machine's
// model does not change while the program runs, and a system tool that hangs must hold
// up only those who need the answer, never the UI thread, and only once.
class OnceReading {
 public:
  explicit OnceReading(std::function<std::string()> read);
  // Waits for a read that is still running, so its thread never outlives the object.
  ~OnceReading();
  OnceReading(const OnceReading&) = delete;
  OnceReading& operator=(const OnceReading&) = delete;

  // Starts the read unless it has started already; returns at once.
  void start();
  // Starts the read if needed and waits for its answer.
  std::string wait();
  // The same, but gives up (nothing) as soon as `stop` is asked for.
  std::optional<std::string> wait(std::stop_token stop);

 private:
  std::function<std::string()> read_;
  std::mutex mutex_;  // guards started_ and answer_
  std::condition_variable_any answered_;
  bool started_ = false;
  std::optional<std::string> answer_;
};

// The machine's model (read_model_id), read once for the whole run: the program starts
// the read as it starts, and every later request waits for that one answer. Never call
// the waiting forms on the UI thread.
OnceReading& machine_model();
inline std::string get_model_id() { return machine_model().wait(); }

// Pixels per inch of the built-in display of `model_identifier` (exact, case-sensitive),
// or nothing for a model the table does not know.
std::optional<uint32_t> known_pixel_density(std::string_view model_identifier);

inline constexpr uint32_t default_pixel_density = bridge_schema::default_pixel_density;

struct Dimensions {
  double notch_width = 0;   // hover zone of the resting notch, centred on the screen
  double notch_height = 0;  // measured down from the top edge
  double window_width = 520;
  double window_height = 146;
  double focused_width = 434;  // hover zone of the expanded panel
  double focused_height = 126;

  // Dimensions::new: C++ cannot name a function `new`, so the factory is `create`.
  // Waits for the machine's model (get_model_id); never fails.
  static Dimensions create();

  // The geometry for a model text as get_model_id gives it (label optional).
  static Dimensions for_model(std::string_view model_text);
};

}  // namespace vellumbar
