#pragma once
// Where the program keeps its files.
#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// The per-user folder for the program's data, `folder_name` inside the system's
// application-data location, or nothing when no home directory can be found.
// Platform-specific: macOS uses HOME/Library/Application Support; Linux uses
// $XDG_CONFIG_HOME, else HOME/.config. HOME falls back to the user database.
std::optional<std::filesystem::path> app_data_dir(std::string_view folder_name);

}  // namespace platform
