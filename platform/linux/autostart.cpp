// Launch at login on Linux: the XDG autostart entry of the desktop's session manager.
#include "platform/autostart.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/app_data.hpp"

namespace platform {
namespace {

// Reads errno, so it has to be called before anything else can change it.
std::string system_error(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

// One argument of an Exec line: quoted when it holds a character the format reserves,
// with ", `, $ and \ escaped inside the quotes.
std::string exec_argument(const std::string& argument) {
  static constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
  if (!argument.empty() && argument.find_first_of(reserved) == std::string::npos) return argument;
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// A string value of a desktop entry: backslashes doubled; `%` doubled in Exec, where it
// starts a field code.
std::string entry_value(const std::string& text, bool exec) {
  // For Exec this runs on the result of exec_argument, so a path is escaped twice: /opt/a$b
  // becomes "/opt/a\$b" there and "/opt/a\\$b" here, quotes included. /opt/50% needs no quotes and
  // comes out as /opt/50%%.
  std::string value;
  for (char c : text) {
    if (c == '\\') value += "\\\\";
    else if (exec && c == '%') value += "%%";
    else value += c;
  }
  return value;
}

bool has_control_character(const std::string& text) {
  // Unsigned, because the bytes of non-ASCII UTF-8 letters would be negative in a signed char and
  // pass for control characters.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

Result<void> write_all(int fd, const std::string& bytes, const std::filesystem::path& path) {
  size_t written = 0;
  while (written < bytes.size()) {
    // write may take only part: if 200 of 300 bytes go out, the next round starts at offset 200
    // with 100 left.
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(system_error("cannot write", path));
    written += static_cast<size_t>(n);
  }
  return {};
}

Result<void> sync_folder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail(system_error("cannot open", folder));
  const int synced = ::fsync(fd);
  // close may overwrite errno, and the message below needs the value from fsync.
  const int saved = errno;
  ::close(fd);
  errno = saved;
  if (synced != 0) return fail(system_error("cannot sync", folder));
  return {};
}

Result<void> create_folder(const std::filesystem::path& folder) {
  // The configuration folder itself is made private (the XDG rule); autostart/ inside it
  // keeps the usual mode.
  if (auto prepared = prepare_app_data_location(folder); !prepared) return prepared;
  // A folder left from an earlier call is no error. mkdir makes one level only, so the parent has
  // to exist by now.
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return fail(system_error("cannot create the folder", folder));
  return {};
}

// Replaces the entry in one step: the text goes to a temporary file in the same folder, which
// rename then puts in place, so a reader sees the old entry or the new one and not half of either.
// `written` keeps the first error; after it the later steps are skipped, except close, and the
// temporary file is removed.
Result<void> write_entry(const std::filesystem::path& path, const std::string& text) {
  const auto folder = path.parent_path();
  if (auto made = create_folder(folder); !made) return made;
  std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return fail(system_error("cannot create a file in", folder));
  auto written = write_all(fd, text, temporary);
  // mkostemp creates the file with mode 0600; fchmod sets 0644 whatever the umask.
  if (written && ::fchmod(fd, 0644) != 0) written = fail(system_error("cannot set the mode of", temporary));
  // Flushed before the rename, or a crash could leave the final name on a file whose data never
  // reached the disk.
  if (written && ::fsync(fd) != 0) written = fail(system_error("cannot sync", temporary));
  if (::close(fd) != 0 && written) written = fail(system_error("cannot close", temporary));
  if (written && ::rename(temporary.c_str(), path.c_str()) != 0) written = fail(system_error("cannot replace", path));
  if (!written) {
    ::unlink(temporary.c_str());
    return written;
  }
  // Makes the rename itself durable. A failure here is reported although the new entry is already
  // in place.
  return sync_folder(folder);
}

Result<void> remove_entry(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0) {
    // Nothing to remove is success, so switching off twice works.
    if (errno == ENOENT) return {};
    return fail(system_error("cannot remove", path));
  }
  return sync_folder(path.parent_path());
}

}  // namespace

std::optional<std::filesystem::path> login_entry_path(std::string_view id) {
  auto folder = app_data_dir("autostart");
  if (!folder) return std::nullopt;
  return *folder / (std::string(id) + ".desktop");
}

Result<std::string> login_entry_text(const LoginEntry& entry) {
  const std::string executable = entry.executable.string();
  if (!entry.executable.is_absolute()) return fail("the program's path is not absolute: " + executable);
  // A newline in the path would end the Exec line and let the rest be read as another key.
  if (has_control_character(executable)) return fail("the program's path holds a control character");
  std::ostringstream text;
  text << "[Desktop Entry]\n"
       << "Type=Application\n"
       << "Name=" << entry_value(entry.name, false) << "\n"
       << "Comment=" << entry_value(entry.comment, false) << "\n"
       << "Exec=" << entry_value(exec_argument(executable), true) << "\n"
       << "Icon=" << entry_value(entry.icon, false) << "\n"
       << "Terminal=false\n"
       << "X-GNOME-Autostart-enabled=true\n";
  return text.str();
}

Result<bool> starts_at_login(std::string_view id) {
  auto path = login_entry_path(id);
  if (!path) return fail("no home folder: the login entry has no place");
  std::error_code error;
  // exists gives false both for a missing file and for a failed check; only `error` tells them
  // apart.
  if (!std::filesystem::exists(*path, error)) {
    if (error) return fail("cannot read " + path->string() + ": " + error.message());
    return false;
  }
  std::ifstream file(*path);
  if (!file) return fail(system_error("cannot read", *path));
  for (std::string line; std::getline(file, line);) {
    // An entry can be present and still be switched off by either of these lines; a file with
    // neither counts as on.
    if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false") return false;
  }
  return true;
}

Result<void> set_starts_at_login(const LoginEntry& entry, bool enabled) {
  auto path = login_entry_path(entry.id);
  if (!path) return fail("no home folder: the login entry has no place");
  // Off deletes the file rather than marking it, and on writes the whole text anew from `entry`,
  // so edits made to the file by hand do not survive either.
  if (!enabled) return remove_entry(*path);
  auto text = login_entry_text(entry);
  if (!text) return fail(text.error());
  return write_entry(*path, *text);
}

Result<std::filesystem::path> running_executable() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return fail("cannot find the running program: " + error.message());
  // A program replaced on disk while it runs (a package upgrade) reads as "PATH (deleted)";
  // the new file at PATH is the one to start next time.
  static constexpr std::string_view deleted = " (deleted)";
  std::string text = path.string();
  // "/usr/bin/app (deleted)" loses its last 10 characters and gives "/usr/bin/app".
  if (text.ends_with(deleted)) text.resize(text.size() - deleted.size());
  return std::filesystem::path(text);
}

}  // namespace platform
