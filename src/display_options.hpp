#pragma once
// Where the overlay is shown and whether it steps aside for full-screen windows: the
// settings window's display options, kept in display.json beside preferences.json. The core
// needs them before any page has loaded, so they live in the core, not in a page's storage.
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace vellumbar {

// Which monitor the overlay goes on. BUILT_IN is the rule the program always had (the
// laptop's panel where the compositor places the overlay, the primary monitor on X11);
// MONITOR names one by its connector and falls back to BUILT_IN while it is not connected.
enum class ShowOn { BUILT_IN, PRIMARY, MONITOR };

// "BUILT_IN", "PRIMARY" or "MONITOR", as the file and the page write it.
std::string_view show_on_text(ShowOn show_on);
// The exact (case-sensitive) inverse of show_on_text.
std::optional<ShowOn> show_on_from_text(std::string_view text);

struct DisplayOptions {
  ShowOn show_on = ShowOn::BUILT_IN;
  std::string monitor;  // the connector's name ("HDMI-A-1") with MONITOR, else empty
  bool hide_over_full_screen = false;

  bool operator==(const DisplayOptions&) const = default;
};

inline constexpr std::string_view display_options_file_name = "display.json";

// The options stored in `folder`, or the defaults when the file is missing; a file that
// cannot be used is named on standard error with the reason, and the defaults are used.
DisplayOptions load_display_options_from(const std::filesystem::path& folder);

// Writes the options whole into `folder` (created if missing) through a temporary file
// renamed over display.json.
platform::Result<void> write_display_options_file(const std::filesystem::path& folder, const DisplayOptions& options);

// The options checked as the page sends them: MONITOR needs a name; the others keep none.
platform::Result<DisplayOptions> display_options_from_page(std::string_view show_on, std::string_view monitor,
                                                           bool hide_over_full_screen);

// The process-wide options, read from the program's folder on first use. A change is saved,
// kept even when the save fails (the error is returned), and handed to the listener.
class DisplayOptionsStore {
 public:
  using Loader = DisplayOptions (*)();
  using Listener = std::function<void(const DisplayOptions&)>;

  constexpr explicit DisplayOptionsStore(Loader loader) : loader_(loader) {}

  DisplayOptions copy();
  platform::Result<void> change(const DisplayOptions& options);
  // Called on the changing thread after each change; the set-up hook hands it to the UI thread.
  void on_change(Listener listener);

 private:
  Loader loader_;
  std::once_flag loaded_;
  std::mutex mutex_;       // guards value_ and listener_, never held across a save
  std::mutex save_mutex_;  // one save at a time, in the order of the changes
  // Optional: its std::string cannot be constant-initialised by every compiler (clang with
  // libstdc++ 12), and it holds nothing before the first use anyway.
  std::optional<DisplayOptions> value_;
  std::optional<Listener> listener_;  // optional: an empty std::function is not constant-initialised
};

extern constinit DisplayOptionsStore DISPLAY_OPTIONS;

}  // namespace vellumbar
