// The machine's board and the display driver's notch band, from the kernel's files on Linux.
#include "platform/device_tree.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace platform {
namespace {

// The compatible list of a real board is well under a hundred bytes.
constexpr std::size_t compatible_limit = 4096;
// A module parameter is one short value and a newline.
constexpr std::size_t parameter_limit = 64;

class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The whole of a regular file of at most `limit` bytes. Reads at most one byte more,
// whatever the file claims as its size: sysfs reports a page for every attribute.
Result<std::string> read_small_file(const std::filesystem::path& path, std::size_t limit) {
  // Without blocking, so a FIFO at the path cannot hold the open; it is refused below.
  const OpenFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) return fail("cannot open " + path.string() + ": " + std::strerror(errno));
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return fail("cannot read " + path.string() + ": " + std::strerror(errno));
  if (!S_ISREG(status.st_mode)) return fail(path.string() + " is not a regular file");
  std::string bytes(limit + 1, '\0');
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail("cannot read " + path.string() + ": " + std::strerror(errno));
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > limit) return fail(path.string() + " is larger than " + std::to_string(limit) + " bytes");
  bytes.resize(filled);
  return bytes;
}

bool printable(std::string_view text) {
  for (const char c : text) {
    if (c <= ' ' || c > '~') return false;
  }
  return true;
}

}  // namespace

Result<std::string> device_tree_board(const std::filesystem::path& compatible) {
  auto bytes = read_small_file(compatible, compatible_limit);
  if (!bytes) return fail(bytes.error());
  const std::size_t end = bytes->find('\0');
  if (end == std::string::npos) return fail(compatible.string() + " is not a NUL-separated list");
  const std::string_view first = std::string_view(*bytes).substr(0, end);
  if (first.empty()) return fail(compatible.string() + " names no board first");
  if (!printable(first)) return fail(compatible.string() + " names a board that is not printable text");
  constexpr std::string_view apple = "apple,";
  if (!first.starts_with(apple)) {
    return fail("the board \"" + std::string(first) + "\" of " + compatible.string() + " is not Apple's");
  }
  if (first.size() == apple.size()) return fail(compatible.string() + " names Apple but no board");
  return std::string(first.substr(apple.size()));
}

std::optional<bool> notch_band_shown(const std::filesystem::path& parameter) {
  const auto bytes = read_small_file(parameter, parameter_limit);
  if (!bytes) return std::nullopt;
  std::string_view value = *bytes;
  if (value.ends_with('\n')) value.remove_suffix(1);
  if (value == "Y" || value == "1") return true;
  if (value == "N" || value == "0") return false;
  return std::nullopt;
}

}  // namespace platform
