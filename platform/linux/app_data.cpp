// The program's data folder on Linux: the XDG configuration folder.
#include "platform/app_data.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace platform {
namespace {

// A variable set to the empty string counts as unset, so the caller moves on to its next source.
std::optional<std::string> non_empty_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::optional<std::string> home_from_user_database() {
  // sysconf gives -1 when it has no suggestion; the buffer then starts at 16384 bytes.
  long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // ERANGE means the entry did not fit, so the buffer doubles and the lookup runs again. Any other
  // failure, or a user without an entry, ends the loop with found still null.
  while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE) {
    buffer.resize(buffer.size() * 2);
  }
  if (found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0') return std::nullopt;
  // pw_dir points into buffer, which goes away on return, hence the copy.
  return std::string(found->pw_dir);
}

}  // namespace

std::optional<std::filesystem::path> app_data_dir(std::string_view folder_name) {
  if (auto config = non_empty_env("XDG_CONFIG_HOME")) return std::filesystem::path(*config) / folder_name;
  auto home = non_empty_env("HOME");
  if (!home) home = home_from_user_database();
  if (!home) return std::nullopt;
  return std::filesystem::path(*home) / ".config" / folder_name;
}

Result<void> prepare_app_data_location(const std::filesystem::path& folder) {
  const std::filesystem::path location = folder.parent_path();
  if (location.empty()) return {};
  // Each missing level is created on its own, so every new folder gets the private mode.
  std::filesystem::path partial;
  // For /home/u/.config the levels tried are /, /home, /home/u and /home/u/.config.
  for (const auto& part : location) {
    partial /= part;
    struct stat status {};
    if (::stat(partial.c_str(), &status) == 0) continue;
    // EEXIST is no failure: another process may have created the level since the stat above.
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
      return fail("cannot create the folder " + partial.string() + ": " + std::strerror(errno));
    }
  }
  return {};
}

}  // namespace platform
