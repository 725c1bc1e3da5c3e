#pragma once
// The page files stored inside the program: each file of the front-end build,
// Brotli-compressed and keyed by its path, answered to the web views on request.
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/json.hpp"

namespace shell {

struct StoredFile {
  std::string_view path;     // begins with "/"
  const uint8_t* compressed; // Brotli stream
  size_t compressed_size;
  size_t size;               // size once decompressed
};

// The table the build generates from the front-end's output (library vb_page_files).
std::span<const StoredFile> stored_page_files();

std::string_view content_type_for(std::string_view path);

Result<std::vector<uint8_t>> brotli_decompress(std::span<const uint8_t> compressed, size_t size);

struct PageResponse {
  std::string path;  // the entry that answered
  std::string content_type;
  std::span<const uint8_t> body;  // held by the PageFiles that served it, for its whole life
};

class PageFiles {
 public:
  explicit PageFiles(std::span<const StoredFile> files) : files_(files) {}

  // The entry a request path is answered with: the path itself, else the path with
  // ".html" appended, else with "/index.html" appended, else "/index.html" (so every
  // route of the page gets the page document). Nothing only when there is no
  // "/index.html" either.
  const StoredFile* resolve(std::string_view request_path) const;

  // The resolved entry decompressed, with its content type. Each entry is decompressed
  // once, at its first request, and kept: every window loads the same few files, and a
  // page load should not wait for Brotli again. Any thread.
  Result<PageResponse> serve(std::string_view request_path) const;

 private:
  const StoredFile* find(std::string_view path) const;
  Result<std::span<const uint8_t>> decompressed(const StoredFile& file) const;

  std::span<const StoredFile> files_;
  mutable std::mutex cache_mutex_;  // guards cache_
  // Entries once decompressed; never changed or removed, so their bytes stay where they are.
  mutable std::map<const StoredFile*, std::vector<uint8_t>> cache_;
};

}  // namespace shell
