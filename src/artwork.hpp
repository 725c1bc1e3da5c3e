#pragma once
// The player's artwork address as the page can show it. Web addresses pass unchanged;
// a local file (file://) is read and given as a data: address, since the pages can
// reach no files. Only the address the current track names is ever read, only when it
// is a regular image file of at most max_artwork_bytes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace vellumbar {

inline constexpr std::size_t max_artwork_bytes = 4 * 1024 * 1024;

// The local path of a file:// address (host empty or "localhost", %XX decoded), or
// nothing for any other address.
std::optional<std::string> local_path_of(std::string_view address);

// "image/png", "image/jpeg", "image/gif" or "image/webp" from the file's first bytes,
// or nothing.
std::optional<std::string_view> image_type_of(std::string_view bytes);

// The data: address of the image file at `path`.
platform::Result<std::string> image_file_as_data_address(const std::string& path);

// http(s) addresses unchanged, file:// as data (the last one cached), anything else or
// an unreadable file empty; a refused file is logged once per address.
class ArtworkAddresses {
 public:
  std::string page_address(std::string_view art_url);

 private:
  std::string last_file_;  // address, size and modification time
  std::string last_data_address_;
  std::string last_refused_;
};

}  // namespace vellumbar
