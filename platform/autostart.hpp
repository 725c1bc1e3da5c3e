#pragma once
// Starting the program when the user logs in.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace platform {

// What the login entry says about the program.
struct LoginEntry {
  std::string id;          // the desktop-file id, e.g. "com.vellumbar.dev" (no ".desktop")
  std::string name;        // shown by the desktop's list of start-up programs
  std::string comment;
  std::filesystem::path executable;  // absolute path of the program to start
  std::string icon;        // an icon name of the theme
};

// Where the entry for `id` lives, or nothing when no home folder can be found.
// Platform-specific: Linux: an XDG autostart entry, $XDG_CONFIG_HOME/autostart/ID.desktop
// (else HOME/.config/autostart/ID.desktop).
std::optional<std::filesystem::path> login_entry_path(std::string_view id);

// Whether the user's session starts the program: the entry exists and is not switched off
// (`Hidden=true`, or GNOME's `X-GNOME-Autostart-enabled=false`).
Result<bool> starts_at_login(std::string_view id);

// Writes the entry (whole, through a temporary file renamed over the old one, synced) or
// removes it; removing an entry that is not there succeeds. Blocks on the disk: never
// call it on the UI thread.
Result<void> set_starts_at_login(const LoginEntry& entry, bool enabled);

// The desktop entry's text for `entry`: fails on an executable path that the desktop-entry
// format cannot carry (control characters).
Result<std::string> login_entry_text(const LoginEntry& entry);

// The absolute path of the running program.
Result<std::filesystem::path> running_executable();

}  // namespace platform
