/*
 * Answers a request path with a stored page file: the path is resolved to an entry, the entry's
 * Brotli data is decompressed or taken from the cache, and the content type follows from the
 * entry's extension. The cache is the one state that changes, and its mutex guards it. The bodies
 * handed out are views into that cache, not copies.
 */
#include "shell/page_files.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <cctype>

namespace shell {
namespace {

std::string lower_extension(std::string_view path) {
  auto slash = path.rfind('/');
  auto dot = path.rfind('.');
  // A dot before the last slash belongs to a directory: "/v1.2/readme" has no extension, while
  // "/img/Logo.PNG" gives "png".
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string extension(path.substr(dot + 1));
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
  return extension;
}

}  // namespace

std::string_view content_type_for(std::string_view path) {
  static const std::pair<std::string_view, std::string_view> types[] = {
      {"html", "text/html; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"json", "application/json"},
      {"png", "image/png"},
      {"gif", "image/gif"},
      {"svg", "image/svg+xml"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"webp", "image/webp"},
      {"ico", "image/x-icon"},
      {"woff2", "font/woff2"},
      {"woff", "font/woff"},
      {"ttf", "font/ttf"},
      {"wasm", "application/wasm"},
      {"txt", "text/plain; charset=utf-8"},
  };
  // Unlisted and missing extensions both end in the generic binary type below.
  auto extension = lower_extension(path);
  for (const auto& [ext, type] : types)
    if (ext == extension) return type;
  return "application/octet-stream";
}

Result<std::vector<uint8_t>> brotli_decompress(std::span<const uint8_t> compressed, size_t size) {
  std::vector<uint8_t> out(size);
  // Goes in as the buffer's capacity and comes back as the number of bytes written.
  size_t out_size = size;
  // A zero-length output buffer still needs a valid pointer.
  uint8_t empty = 0;
  auto status = BrotliDecoderDecompress(compressed.size(), compressed.data(), &out_size,
                                        size ? out.data() : &empty);
  // Data longer than `size` also ends here, because the decoder then asks for more output instead
  // of reporting success.
  if (status != BROTLI_DECODER_RESULT_SUCCESS) return fail("the stored file is not a valid Brotli stream");
  // Catches the opposite case, a valid stream that yields fewer bytes than the table states.
  if (out_size != size) return fail("the stored file decompressed to an unexpected size");
  return out;
}

const StoredFile* PageFiles::find(std::string_view path) const {
  auto found = std::ranges::find_if(files_, [&](const StoredFile& file) { return file.path == path; });
  return found == files_.end() ? nullptr : &*found;
}

const StoredFile* PageFiles::resolve(std::string_view request_path) const {
  // Trailing slashes go first, so "/settings/" is looked up as "/settings", then "/settings.html",
  // then "/settings/index.html"; "/" becomes empty and gets the index page.
  std::string path(request_path);
  while (!path.empty() && path.back() == '/') path.pop_back();
  if (path.empty()) return find("/index.html");
  if (path.front() != '/') path.insert(path.begin(), '/');
  if (auto* file = find(path)) return file;
  if (auto* file = find(path + ".html")) return file;
  if (auto* file = find(path + "/index.html")) return file;
  return find("/index.html");
}

Result<std::span<const uint8_t>> PageFiles::decompressed(const StoredFile& file) const {
  // Held through the decompression too, so two threads asking for the same new entry do not both
  // decompress it; requests for other entries wait meanwhile.
  std::lock_guard lock(cache_mutex_);
  // Keyed by the entry's address, which works because `resolve` returns pointers into the table
  // itself.
  if (auto cached = cache_.find(&file); cached != cache_.end()) return std::span<const uint8_t>(cached->second);
  auto body = brotli_decompress({file.compressed, file.compressed_size}, file.size);
  if (!body) return fail(body.error());  // not kept: a corrupt entry is reported at every request
  return std::span<const uint8_t>(cache_.emplace(&file, std::move(*body)).first->second);
}

Result<PageResponse> PageFiles::serve(std::string_view request_path) const {
  const StoredFile* file = resolve(request_path);
  if (!file) return fail("no stored page file answers " + std::string(request_path));
  auto body = decompressed(*file);
  if (!body) return fail(platform::with_context(std::string(file->path) + ": ", body.error()));
  // Typed by the entry that answered, not by the request: "/settings" answered by "/index.html" is
  // sent as HTML.
  return PageResponse{std::string(file->path), std::string(content_type_for(file->path)), *body};
}

}  // namespace shell
