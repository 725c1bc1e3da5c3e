// The process-wide preferences, the player choice and the privacy permissions.
#include "src/settings.hpp"

#include "platform/accessibility.hpp"
#include "platform/log.hpp"
#include "platform/processes.hpp"

namespace vellumbar {

// Initialized at compile time, so it can be locked even during static initialization; the loader
// waits for the first lock().
constinit SharedPreferences PREFERENCES{load_preferences};

SharedPreferences::Guard SharedPreferences::lock() {
  // The loader runs before mutex_ is taken. permission_ is stored before has_loaded_, so a reader
  // that sees has_loaded_ true also sees the loaded permission.
  std::call_once(loaded_, [this] {
    value_ = loader_();
    permission_.store(value_.accessibility_permission);
    has_loaded_.store(true);
  });
  // A Guard cannot be copied, so it is built directly in the caller's variable; its destructor
  // publishes the permission while lock_ is still held.
  return Guard(mutex_, value_, permission_);
}

bool SharedPreferences::accessibility_permission() {
  if (!has_loaded_.load()) return copy().accessibility_permission;
  return permission_.load();
}

Preferences get_preferences() { return PREFERENCES.copy(); }

platform::Result<void> set_music_app(std::string_view app) {
  std::string lower(app);
  for (char& c : lower) {
    // Only A to Z change, whatever the locale: 'S' is 83, and 83 - 65 + 97 gives 115, 's'.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  auto preferences = PREFERENCES.lock();
  if (lower == "spotify") {
    preferences->music_app = MusicApp::SPOTIFY;
  } else if (lower == "music") {
    preferences->music_app = MusicApp::MUSIC;
  } else {
    return {};
  }
  return preferences->save_settings();
}

bool ask_accessibility_permission(const TrustCheck& is_trusted) {
  auto preferences = PREFERENCES.lock();
  // A refusal returns before the record is touched, so a permission recorded earlier stays
  // recorded.
  if (!is_trusted(/*prompt=*/true)) return false;
  preferences->accessibility_permission = true;
  (void)preferences->save_settings();  // already on standard error; the permission itself is granted
  return true;
}

bool ask_accessibility_permission() { return ask_accessibility_permission(platform::is_accessibility_trusted); }

void open_accessibility_automation() {
  auto opened = platform::run_program("open", {std::string(automation_settings_address)});
  if (!opened) platform::log_error("Failed to open System Preferences: ", opened.error());
}

void handle_setup_window_closing(const std::function<void(int)>& end_process) {
  if (!PREFERENCES.accessibility_permission()) end_process(0);
}

}  // namespace vellumbar
