/*
 * Turns a cover's address into a data: address a page can show, or an empty string. Web addresses
 * go to the remote covers; a file address is decoded to a path, looked up in a small cache by the
 * file's identity, and on a miss read, recognised by its first bytes, fitted and encoded in
 * base64. Failures travel up as results as far as the cache lookup, which logs them and turns them
 * into an empty address.
 */
#include "src/artwork.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/image_fitting.hpp"
#include "platform/log.hpp"

namespace vellumbar {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Packs three bytes into 24 bits and writes them as four characters; a short last group is padded
// with =, so the single byte M gives TQ==.
std::string base64(std::string_view bytes) {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
    if (n > 1) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (n > 2) value |= static_cast<unsigned char>(bytes[i + 2]);
    out += alphabet[(value >> 18) & 63];
    out += alphabet[(value >> 12) & 63];
    out += n > 1 ? alphabet[(value >> 6) & 63] : '=';
    out += n > 2 ? alphabet[value & 63] : '=';
  }
  return out;
}

// Closes the descriptor on every return path; copying is off because two owners would close it
// twice.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<std::string> local_path_of(std::string_view address) {
  constexpr std::string_view scheme = "file://";
  if (address.substr(0, scheme.size()) != scheme) return std::nullopt;
  std::string_view rest = address.substr(scheme.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = rest.substr(0, slash);
  if (!host.empty() && host != "localhost") return std::nullopt;
  rest = rest.substr(slash);
  // A literal ? or # would begin a query or fragment, not belong to the file name; in a path they
  // must come as %3F or %23.
  if (rest.find_first_of("?#") != std::string_view::npos) return std::nullopt;
  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      path += rest[i];
      continue;
    }
    // Both digits must exist: in /a%4 the % is at index 2 of 4 characters, so the address is
    // refused.
    if (i + 2 >= rest.size()) return std::nullopt;
    const int high = hex_value(rest[i + 1]);
    const int low = hex_value(rest[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    const char decoded = static_cast<char>(high * 16 + low);
    // A zero byte would end the path early when it is passed on as a C string.
    if (decoded == '\0') return std::nullopt;
    path += decoded;
    i += 2;
  }
  return path;
}

std::optional<std::string_view> image_type_of(std::string_view bytes) {
  if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return "image/png";
  if (bytes.starts_with("\xFF\xD8\xFF")) return "image/jpeg";
  if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return "image/gif";
  // Bytes 4 to 7 hold the RIFF length, which varies, so they are not compared.
  if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") return "image/webp";
  return std::nullopt;
}

platform::Result<std::string> image_file_as_data_address(const std::string& path) {
  // Not blocking: a FIFO named as artwork must not hold the caller.
  FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return platform::fail(std::string("cannot open it: ") + std::strerror(errno));
  struct stat status {};
  if (fstat(file.get(), &status) != 0) return platform::fail(std::string("cannot read it: ") + std::strerror(errno));
  if (!S_ISREG(status.st_mode)) return platform::fail("it is not a regular file");
  // Checked before the buffer is allocated; the loop below reads no more than this size, even if
  // the file grows meanwhile.
  if (static_cast<std::size_t>(status.st_size) > max_artwork_bytes) {
    return platform::fail("it is larger than " + std::to_string(max_artwork_bytes / (1024 * 1024)) + " MiB");
  }
  std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = read(file.get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return platform::fail(std::string("cannot read it: ") + std::strerror(errno));
    // The file became shorter since fstat; the resize below drops the unfilled zeros.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return image_as_data_address(bytes);
}

platform::Result<std::string> image_as_data_address(std::string_view bytes) {
  const auto type = image_type_of(bytes);
  if (!type) return platform::fail("it is not a PNG, JPEG, GIF or WebP image");
  auto fitted = platform::fit_image(bytes, *type, {.max_pixels = max_artwork_pixels, .max_side = artwork_side});
  if (!fitted) return platform::fail(fitted.error());
  // The type named is the fitted picture's, not the one detected above.
  return "data:" + fitted->type + ";base64," + base64(fitted->bytes);
}

std::string ArtworkAddresses::page_address(std::string_view art_url) {
  if (art_url.starts_with("https://") || art_url.starts_with("http://")) {
    if (!remote_) return {};
    return remote_->page_address(art_url).value_or(std::string());
  }
  const auto path = local_path_of(art_url);
  if (!path) return {};
  // Some players write every track's cover to the same file: the cache holds while
  // the file is unchanged.
  struct stat status {};
  // Device and inode tell apart a file replaced by another of the same size and time. If stat
  // fails the identity is empty, and the result of the read is not kept.
  const std::string identity = stat(path->c_str(), &status) == 0
                                   ? std::string(art_url) + '\n' + std::to_string(status.st_dev) + ':' +
                                         std::to_string(status.st_ino) + '\n' + std::to_string(status.st_size) + '\n' +
                                         std::to_string(status.st_mtim.tv_sec) + '.' +
                                         std::to_string(status.st_mtim.tv_nsec)
                                   : std::string();
  if (!identity.empty()) {
    auto kept = std::ranges::find(kept_, identity, &Kept::identity);
    if (kept != kept_.end()) {
      // Moves the hit to the front and keeps the order of the rest: with A B C D, a hit on C gives
      // C A B D, so the cover unused longest is dropped first.
      std::rotate(kept_.begin(), kept, kept + 1);
      return kept_.front().data_address;
    }
  }
  ++files_read_;
  auto data = image_file_as_data_address(*path);
  if (!data) {
    // Just the latest refused address is remembered, so a file that is rewritten and refused again
    // in a row logs once.
    if (art_url != last_refused_) platform::log_error("Not showing the artwork ", *path, ": ", data.error());
    last_refused_ = std::string(art_url);
  }
  std::string address = data ? std::move(*data) : std::string();
  if (identity.empty()) return address;
  // A refusal is kept as well: a refused file is not read again until it changes.
  kept_.push_front({identity, std::move(address)});
  if (kept_.size() > kept_covers) kept_.pop_back();
  return kept_.front().data_address;
}

}  // namespace vellumbar
