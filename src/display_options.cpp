// The display options: their file (display.json) and the process-wide value.
#include "src/display_options.hpp"

#include "platform/json/bounded_json.hpp"
#include "platform/log.hpp"
#include "src/bridge_records.hpp"
#include "src/settings.hpp"

namespace vellumbar {

// Constant-initialised with just a function pointer, so other start-up code may use it whatever
// the order of initialisation; the lambda captures nothing and runs at the first copy() or
// change().
constinit DisplayOptionsStore DISPLAY_OPTIONS{[] {
  const auto folder = preferences_folder();
  if (!folder) return DisplayOptions{};
  remove_stale_temporary_files(*folder, display_options_file_name);
  return load_display_options_from(*folder);
}};

std::string_view show_on_text(ShowOn show_on) {
  switch (show_on) {
    case ShowOn::BUILT_IN: return "BUILT_IN";
    case ShowOn::PRIMARY: return "PRIMARY";
    case ShowOn::MONITOR: return "MONITOR";
  }
  return "BUILT_IN";
}

std::optional<ShowOn> show_on_from_text(std::string_view text) {
  // Matching against show_on_text keeps the two directions in step, but a new value must also be
  // added to this list or its text is refused.
  for (ShowOn show_on : {ShowOn::BUILT_IN, ShowOn::PRIMARY, ShowOn::MONITOR}) {
    if (show_on_text(show_on) == text) return show_on;
  }
  return std::nullopt;
}

platform::Result<DisplayOptions> display_options_from_page(std::string_view show_on, std::string_view monitor,
                                                           bool hide_over_full_screen) {
  const auto chosen = show_on_from_text(show_on);
  if (!chosen) return platform::fail("\"show_on\" is not one of BUILT_IN, PRIMARY, MONITOR");
  if (*chosen == ShowOn::MONITOR && monitor.empty()) return platform::fail("no monitor is named");
  // A connector's name is short and printable; anything else did not come from list_monitors.
  if (monitor.size() > 64) return platform::fail("the monitor's name is longer than 64 bytes");
  for (char c : monitor) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
    // control characters, refusing UTF-8 names.
    if (static_cast<unsigned char>(c) < 0x20) return platform::fail("the monitor's name holds a control character");
  }
  // A name sent with another choice is dropped, though it had to pass the checks above: PRIMARY
  // with "HDMI-A-1" is kept with an empty monitor.
  return DisplayOptions{.show_on = *chosen,
                        .monitor = *chosen == ShowOn::MONITOR ? std::string(monitor) : std::string(),
                        .hide_over_full_screen = hide_over_full_screen};
}

DisplayOptions load_display_options_from(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / display_options_file_name;
  auto unusable = [&](const std::string& reason) {
    platform::log_error("Ignoring the display options file ", path.string(), ": ", reason, "; using the defaults");
    return DisplayOptions{};
  };
  auto bytes = read_small_text_file(path);
  if (!bytes) return unusable(bytes.error().text);
  // The read succeeded but found no file: the defaults apply, with nothing logged here.
  if (!*bytes) return {};
  auto json = platform::json::parse_ordered(**bytes);
  if (!json) return unusable(json.error().text);
  auto options = display_options_from_json(*json);
  if (!options) return unusable(options.error().text);
  // Held to the page's rules too, so a hand-edited file cannot name what the page could not.
  auto checked = display_options_from_page(show_on_text(options->show_on), options->monitor,
                                           options->hide_over_full_screen);
  if (!checked) return unusable(checked.error().text);
  return *checked;
}

platform::Result<void> write_display_options_file(const std::filesystem::path& folder, const DisplayOptions& options) {
  return write_file_in_folder(folder, display_options_file_name, display_options_json(options).dump(2));
}

DisplayOptions DisplayOptionsStore::copy() {
  // Simultaneous first callers wait here for a single load, which also guarantees that value_ is
  // filled below. It runs before mutex_ is taken, so the file is not read under that lock.
  std::call_once(loaded_, [this] { value_ = loader_(); });
  std::lock_guard lock(mutex_);
  return *value_;
}

platform::Result<void> DisplayOptionsStore::change(const DisplayOptions& options) {
  // Loads even though the value is about to be replaced: otherwise a later copy() would run the
  // loader and overwrite this change with what it returns.
  std::call_once(loaded_, [this] { value_ = loader_(); });
  // Saves go one after another, outside the value's lock: the UI thread reads the options
  // when monitors change and must not wait for a file to reach the disk.
  std::lock_guard saving(save_mutex_);
  std::optional<Listener> listener;
  {
    std::lock_guard lock(mutex_);
    value_ = options;
    listener = listener_;
  }
  const auto folder = preferences_folder();
  platform::Result<void> saved = folder ? write_display_options_file(*folder, options)
                                        : platform::fail("there is no folder for the display options (no home directory)");
  if (!saved) {
    saved = platform::fail("Failed to save the display options: " + saved.error().text);
    platform::log_error(saved.error().text);
  }
  // Runs with mutex_ released, so the listener may call copy(); save_mutex_ is still held, so it
  // must not call change() on this thread. The outer test covers no listener registered, the inner
  // one an empty function.
  if (listener && *listener) (*listener)(options);
  return saved;
}

void DisplayOptionsStore::on_change(Listener listener) {
  std::lock_guard lock(mutex_);
  // Replaces the earlier listener; a change that has already copied the old one still calls that.
  listener_ = std::move(listener);
}

}  // namespace vellumbar
