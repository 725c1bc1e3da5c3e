#pragma once
// What Linux on an Apple-silicon laptop says of the machine, where macOS would answer
// `sysctl hw.model`: the board the device tree names, and whether the display driver
// shows the band beside the camera housing. Both are small kernel files, read with a
// bound, so a file that is not what it should be is refused rather than read for ever.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/result.hpp"

namespace platform {

// The same file as /proc/device-tree/compatible.
inline constexpr const char* device_tree_compatible_path = "/sys/firmware/devicetree/base/compatible";
// Present only while Asahi's display driver is loaded.
inline constexpr const char* notch_band_parameter_path = "/sys/module/apple_dcp/parameters/show_notch";

// The machine's board without its vendor ("j314s" for "apple,j314s"): the first entry of
// the device tree's NUL-separated compatible list, e.g. "apple,j314s\0apple,t6000\0...".
// Fails, saying why, when the file is missing or unreadable, larger than 4 KiB, holds no
// NUL, or its first entry is empty, not printable text or not Apple's.
// Platform-specific: Linux; other systems have no such file and fail like a missing one.
Result<std::string> device_tree_board(const std::filesystem::path& compatible = device_tree_compatible_path);

// Whether Asahi's display driver (apple_dcp) shows the notch band ("Y" or "1") or hides it,
// so that the screen starts below the camera housing ("N" or "0"); nothing when the module
// is not loaded or the parameter reads as neither.
std::optional<bool> notch_band_shown(const std::filesystem::path& parameter = notch_band_parameter_path);

}  // namespace platform
