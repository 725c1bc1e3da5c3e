#pragma once
// The settings window's "Launch at login" switch: the desktop session's login entry for
// this program.
#include <string_view>

#include "platform/result.hpp"

namespace vellumbar {

// The program's desktop-file id: the installed desktop entry, icon and AppStream file carry
// the same name (CMakeLists.txt), so the login entry names the same program.
inline constexpr std::string_view desktop_id = "com.vellumbar.dev";

// Whether the program starts when the user logs in.
platform::Result<bool> launch_at_login();

// Writes the login entry (starting the running program's file) or removes it. Touches the
// disk: runs on a worker thread.
platform::Result<void> set_launch_at_login(bool enabled);

}  // namespace vellumbar
