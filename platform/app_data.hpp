#pragma once
// Where the program keeps its files.
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/result.hpp"

namespace platform {

// The per-user folder for the program's data, `folder_name` inside the system's
// application-data location, or nothing when no home directory can be found.
// Platform-specific: macOS uses HOME/Library/Application Support; Linux uses
// $XDG_CONFIG_HOME, else HOME/.config. HOME falls back to the user database.
std::optional<std::filesystem::path> app_data_dir(std::string_view folder_name);

// Makes sure the location that holds `folder` (the parent of an app_data_dir) exists
// before the program's own folder is created in it; reading never calls this.
// Platform-specific: on macOS the Application Support folder always exists and this
// does nothing; on Linux a fresh account may have no configuration folder yet, so it
// is created (with its parents) with mode 0700, as the XDG base-directory rules ask.
Result<void> prepare_app_data_location(const std::filesystem::path& folder);

}  // namespace platform
