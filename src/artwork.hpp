#pragma once
// The player's artwork address as the page can show it: a data: address, since the pages
// reach no files and no remote images. A local file (file://) is read; a web address is
// fetched by the core (remote_covers.hpp). Only the address the current track names is ever read, only when it
// is a regular image file of at most max_artwork_bytes that declares at most
// max_artwork_pixels; a larger picture is handed on scaled to artwork_side, the most the
// pages draw (56 CSS pixels at up to four device pixels each).
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.hpp"
#include "src/remote_covers.hpp"

namespace vellumbar {

inline constexpr std::size_t max_artwork_bytes = 4 * 1024 * 1024;
// 4096 × 4096: a cover the core decodes needs at most 64 MiB while it is scaled.
inline constexpr std::size_t max_artwork_pixels = 4096 * 4096;
inline constexpr int artwork_side = 256;

// The local path of a file:// address (host empty or "localhost", %XX decoded), or
// nothing for any other address.
std::optional<std::string> local_path_of(std::string_view address);

// "image/png", "image/jpeg", "image/gif" or "image/webp" from the file's first bytes,
// or nothing.
std::optional<std::string_view> image_type_of(std::string_view bytes);

// The data: address of an image's bytes, fitted to the bounds above.
platform::Result<std::string> image_as_data_address(std::string_view bytes);

// The data: address of the image file at `path`, fitted to the bounds above.
platform::Result<std::string> image_file_as_data_address(const std::string& path);

// file:// and, with remote covers, http(s) as data; anything else or an unreadable file
// empty; a refused file is logged once per address. A file is read once for each change of it:
// the last few covers are kept by address, size and modification time, so a player that
// changes its track many times a second, or switches between a few covers, costs no reads.
class ArtworkAddresses {
 public:
  // Without remote covers, web addresses show nothing.
  explicit ArtworkAddresses(std::unique_ptr<RemoteCovers> remote = nullptr) : remote_(std::move(remote)) {}

  // A web cover not fetched yet is empty, and asked for: the remote covers' `on_ready`
  // says when to ask again.
  std::string page_address(std::string_view art_url);
  // How often a file was read and fitted, for tests.
  std::size_t files_read() const { return files_read_; }

 private:
  struct Kept {
    std::string identity;  // address, size and modification time
    std::string data_address;
  };
  static constexpr std::size_t kept_covers = 4;
  std::deque<Kept> kept_;  // newest first
  std::string last_refused_;
  std::size_t files_read_ = 0;
  std::unique_ptr<RemoteCovers> remote_;  // last: its thread ends first
};

}  // namespace vellumbar
