#pragma once
// The user's persisted choices (preferences.json) and the privacy permissions the
// program depends on.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace vellumbar {

// The player the notch follows. UNSET comes only from the file: scripts then drive
// Music, but no player counts as running.
enum class MusicApp { SPOTIFY, MUSIC, UNSET };

// "SPOTIFY", "MUSIC" or "UNSET", as the file and the page write it.
std::string_view music_app_text(MusicApp app);
// The exact (case-sensitive) inverse of music_app_text.
std::optional<MusicApp> music_app_from_text(std::string_view text);

struct Preferences {
  MusicApp music_app = MusicApp::MUSIC;
  bool accessibility_permission = false;

  // Writes the record whole to preferences.json, replacing the file in one step.
  // Without a home directory nothing is written. A failure is reported on standard
  // error with the path and the reason, and returned with the same text. Called with
  // PREFERENCES locked.
  platform::Result<void> save_settings() const;

  bool operator==(const Preferences&) const = default;
};

// --- The file --------------------------------------------------------------------

// The folder name from its three parts: spaces in the last two become hyphens, empty
// parts are dropped, the rest joined with dots ("com.vellumbar.Amber-Lagoon").
std::string project_folder_name(std::string_view qualifier, std::string_view organization,
                                std::string_view application);

// The program's data folder, or nothing without a home directory.
std::optional<std::filesystem::path> preferences_folder();
inline constexpr std::string_view preferences_file_name = "preferences.json";

// The file as written: two-space indented, fields in order, no final line break.
std::string preferences_text(const Preferences& preferences);

// The file as read: one JSON object with both keys (each once, of the right type);
// other keys are ignored; only white space may follow. The error says which rule the
// text breaks, in a few words.
platform::Result<Preferences> parse_preferences(std::string_view text);

// Far above the 70 bytes the program writes; a larger file is not read at all.
inline constexpr std::uintmax_t max_preferences_file_size = 1u << 20;

// What is at the path: nothing, a record, or something that cannot be used (with the
// reason: not a regular file, too large, not UTF-8, not a record, no permission).
// Opens without blocking and reads at most the cap, so a FIFO or a link to a device
// cannot hold up or flood the start.
struct FileReading {
  enum class State { Missing, Record, Unreadable };
  State state = State::Missing;
  Preferences record;  // the defaults unless state is Record
  std::string reason;
};
FileReading read_preferences_file(const std::filesystem::path& path);

// The text of a small file of the program's folder, read as read_preferences_file reads:
// nothing when it is missing; an error for anything but a regular file of at most
// max_preferences_file_size bytes of UTF-8.
platform::Result<std::optional<std::string>> read_small_text_file(const std::filesystem::path& path);

// Writes `bytes` as `folder`/`name` (the folder created if missing) through a temporary
// file renamed over it, as preferences.json is saved (a symbolic link stays a link).
platform::Result<void> write_file_in_folder(const std::filesystem::path& folder, std::string_view name,
                                            std::string_view bytes);

// The record stored in `folder`, or the defaults when the file is missing or cannot
// be used; an unusable file is named on standard error with the reason, in one line.
// Reading never creates or changes anything.
Preferences load_preferences_from(const std::filesystem::path& folder);
// The same for the program's data folder (defaults without a home directory), first
// removing the temporary files of saves that a killed process left behind.
Preferences load_preferences();

// Removes ".preferences.json.<pid>.tmp" files (of `file_name`) in `folder` that no save is
// writing.
void remove_stale_temporary_files(const std::filesystem::path& folder,
                                  std::string_view file_name = preferences_file_name);

// Writes `preferences` into `folder` (created if missing, its parent is not) through a
// temporary file renamed over preferences.json, so the file is always whole. When
// preferences.json is a symbolic link, the file it leads to is replaced and the link
// stays. A file there that cannot be read as a record is first kept beside it as
// "preferences.json.invalid" (".invalid.1", … when that exists).
platform::Result<void> write_preferences_file(const std::filesystem::path& folder, const Preferences& preferences);

// --- The process-wide record ----------------------------------------------------

// One Preferences value behind one lock, loaded on first use: exactly one thread
// runs the loader, the others wait for it. The accessibility permission is also kept
// outside the lock, published as each guard is released, so the UI thread can read it
// without waiting for a save (which holds the lock through its file syncs).
class SharedPreferences {
 public:
  using Loader = Preferences (*)();

  class Guard {
   public:
    Preferences& operator*() const { return *value_; }
    Preferences* operator->() const { return value_; }
    ~Guard() { permission_->store(value_->accessibility_permission); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    friend class SharedPreferences;
    Guard(std::mutex& mutex, Preferences& value, std::atomic<bool>& permission)
        : lock_(mutex), value_(&value), permission_(&permission) {}
    std::unique_lock<std::mutex> lock_;
    Preferences* value_;
    std::atomic<bool>* permission_;
  };

  constexpr explicit SharedPreferences(Loader loader) : loader_(loader) {}

  // Hold the guard only to copy the record, or to change it and save.
  Guard lock();
  Preferences copy() { return *lock(); }

  // The permission as the record last held it when a guard was released; never waits
  // for a guard held now. Before the first load it loads (no save can be under way then).
  bool accessibility_permission();

 private:
  Loader loader_;
  std::once_flag loaded_;
  std::atomic<bool> has_loaded_{false};
  std::atomic<bool> permission_{false};
  std::mutex mutex_;
  Preferences value_;
};

extern constinit SharedPreferences PREFERENCES;

// --- Operations ------------------------------------------------------------------

Preferences get_preferences();

// Records the player chosen on the page: "spotify" or "music" in any letter case.
// Any other text changes and writes nothing. The record keeps the choice even when
// the save fails; the save's error is returned so the page learns of it.
platform::Result<void> set_music_app(std::string_view app);

// Asks the system whether the process is trusted for accessibility, letting it prompt
// the user; when trusted, records the permission and saves. The lock is held
// throughout, so a concurrent set_music_app waits. The answer is the system's: a
// failed save is reported on standard error only.
using TrustCheck = std::function<bool(bool prompt)>;
bool ask_accessibility_permission(const TrustCheck& is_trusted);
bool ask_accessibility_permission();

inline constexpr std::string_view automation_settings_address =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Automation";

// Has `open` show the automation privacy settings; a failure to start it is reported
// on standard error and is otherwise ignored.
void open_accessibility_automation();

// The setup window is being closed: before the accessibility permission is recorded
// that ends the program with status 0 (through `end_process`); after, nothing happens.
// Runs on the UI thread, so it reads the permission without taking the record's lock.
void handle_setup_window_closing(const std::function<void(int)>& end_process);

}  // namespace vellumbar
