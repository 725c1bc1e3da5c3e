#pragma once
// The program's static shell configuration: identity, the declared "main" window,
// the updater settings and the permission grants.
#include <cstdint>
#include <span>
#include <string_view>

#include "shell/config.hpp"

namespace vellumbar {

shell::AppConfig app_config();

// Settings the build writes in (build_settings.cpp.in): the program's version (project()
// in CMakeLists.txt, the one place it is set), the default window icon, which the tray
// shows too, and the update endpoint and public key (CMake cache options
// VELLUMBAR_UPDATE_ENDPOINT and VELLUMBAR_UPDATE_PUBKEY, empty unless given).
std::string_view program_version();
std::span<const uint8_t> default_window_icon_png();
std::string_view update_endpoint();
std::string_view update_pubkey();

}  // namespace vellumbar
