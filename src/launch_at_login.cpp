/*
 * Reads and writes the login entry identified by desktop_id, putting the switch's name in front of
 * errors from the platform's login-entry calls.
 */
#include "src/launch_at_login.hpp"

#include "platform/autostart.hpp"

namespace vellumbar {

platform::Result<bool> launch_at_login() {
  auto enabled = platform::starts_at_login(desktop_id);
  if (!enabled) return platform::fail(platform::with_context("Launch at login: ", enabled.error()));
  return *enabled;
}

platform::Result<void> set_launch_at_login(bool enabled) {
  platform::LoginEntry entry{.id = std::string(desktop_id),
                             .name = "VellumBar",
                             .comment = "The notch that grows into a panel of music, timer and camera",
                             .executable = {},
                             .icon = std::string(desktop_id)};
  // Only switching on needs the program's path. Switching off passes an empty executable, so a
  // failed path lookup cannot keep the entry from being removed.
  if (enabled) {
    auto executable = platform::running_executable();
    if (!executable) return platform::fail(executable.error());
    entry.executable = *executable;
  }
  auto done = platform::set_starts_at_login(entry, enabled);
  if (!done) return platform::fail(platform::with_context("Launch at login: ", done.error()));
  return {};
}

}  // namespace vellumbar
