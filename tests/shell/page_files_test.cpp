/*
 * Checks how stored, Brotli-compressed page files are found by request path and handed out
 * decompressed. Most tests build a small table with the Fixture, wrap it in a PageFiles and then
 * either resolve a path to its stored entry or serve it to get bytes, path and content type. The
 * last test runs the same steps on the table built into the program. Entries point into buffers
 * the Fixture owns, so it is declared before the PageFiles and outlives it.
 */
#include <gtest/gtest.h>

#include <brotli/encode.h>

#include "shell/page_files.hpp"

using shell::PageFiles;
using shell::StoredFile;

namespace {

std::vector<uint8_t> compress(std::string_view text) {
  size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 16;
  std::vector<uint8_t> out(size);
  // The size variable goes in as the room in the buffer and comes back as the length written,
  // which is why the buffer is trimmed to it afterwards.
  EXPECT_TRUE(BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const uint8_t*>(text.data()), &size, out.data()));
  out.resize(size);
  return out;
}

// A small stored table: the page, its script, an image with every byte value, a nested page.
struct Fixture {
  // Tests pick entries by position: 0 is the page, 1 the script and 2 the image, so new entries
  // belong at the end. The image holds the 256 byte values twice, 512 bytes in all, zero bytes
  // included.
  std::vector<std::pair<std::string, std::string>> contents = {
      {"/index.html", "<!doctype html><div id=\"root\"></div>"},
      {"/assets/index-abc.js", "console.log('page')"},
      {"/icon.png", [] { std::string all; for (int i = 0; i < 256; ++i) all += char(i); return all + all; }()},
      {"/docs/index.html", "<p>docs</p>"},
      {"/about.html", "<p>about</p>"},
      {"/empty.txt", ""},
  };
  // Owns the compressed bytes that the entries in files point to. Copying a Fixture would leave
  // the copy's entries pointing into the original's buffers.
  std::vector<std::vector<uint8_t>> packed;
  std::vector<StoredFile> files;

  Fixture() {
    for (const auto& [path, text] : contents) packed.push_back(compress(text));
    for (size_t i = 0; i < contents.size(); ++i)
      files.push_back({contents[i].first, packed[i].data(), packed[i].size(), contents[i].second.size()});
  }
};

// Built from the iterator range rather than a C string, so zero bytes in the image are kept and
// the comparison covers the full length.
std::string text(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

TEST(PageFiles, ResolvesPathsWithTheirFallbacks) {
  Fixture fixture;
  PageFiles pages(fixture.files);
  struct Case {
    const char* request;
    const char* answered_by;
  };
  // An exact match wins; "/about" finds "/about.html" and "/docs" finds "/docs/index.html", with
  // or without a final slash. Whatever is left falls back to the top index page, even a missing
  // image. Matching respects case, so "/ICON.PNG" gets the page, and a missing leading slash is
  // tolerated.
  for (auto [request, answered_by] : {Case{"/index.html", "/index.html"}, Case{"", "/index.html"},
                                      Case{"/", "/index.html"}, Case{"/settings", "/index.html"},
                                      Case{"/setup", "/index.html"}, Case{"/about", "/about.html"},
                                      Case{"/docs", "/docs/index.html"}, Case{"/docs/", "/docs/index.html"},
                                      Case{"/icon.png", "/icon.png"}, Case{"/missing.png", "/index.html"},
                                      Case{"/ICON.PNG", "/index.html"}, Case{"assets/index-abc.js", "/assets/index-abc.js"}}) {
    const StoredFile* file = pages.resolve(request);
    ASSERT_NE(file, nullptr) << request;
    EXPECT_EQ(file->path, answered_by) << request;
  }
}

TEST(PageFiles, ServesDecompressedBytesWithTheirContentType) {
  Fixture fixture;
  PageFiles pages(fixture.files);
  auto icon = pages.serve("/icon.png");
  ASSERT_TRUE(icon) << icon.error();
  EXPECT_EQ(text(icon->body), fixture.contents[2].second);
  EXPECT_EQ(icon->content_type, "image/png");
  auto route = pages.serve("/settings");
  ASSERT_TRUE(route);
  // The result carries the path of the file that answered, not the one requested, so the content
  // type is that of the page.
  EXPECT_EQ(route->path, "/index.html");
  EXPECT_EQ(text(route->body), fixture.contents[0].second);
  EXPECT_EQ(route->content_type, "text/html; charset=utf-8");
  auto empty = pages.serve("/empty.txt");
  // An empty file is a success with an empty body, distinct from a failure to decompress.
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_TRUE(empty->body.empty());
}

TEST(PageFiles, EachEntryIsDecompressedOnceAndTheSameBytesServeEveryRequest) {
  Fixture fixture;
  PageFiles pages(fixture.files);
  auto first = pages.serve("/");
  auto route = pages.serve("/settings");
  auto again = pages.serve("/index.html");
  ASSERT_TRUE(first && route && again);
  // Comparing addresses, not contents, shows that the three requests share one decompressed
  // buffer; equal text alone would also pass if each request decompressed its own copy.
  EXPECT_EQ(route->body.data(), first->body.data());
  EXPECT_EQ(again->body.data(), first->body.data());
  EXPECT_EQ(text(again->body), fixture.contents[0].second);
  auto icon = pages.serve("/icon.png");
  ASSERT_TRUE(icon);
  EXPECT_NE(icon->body.data(), first->body.data());
}

TEST(PageFiles, WithoutAnIndexNothingAnswersUnknownPaths) {
  Fixture fixture;
  // Drops the first entry, "/index.html". The nested "/docs/index.html" stays in the table, yet it
  // must not become the fallback for unknown paths.
  std::vector<StoredFile> no_index(fixture.files.begin() + 1, fixture.files.end());
  PageFiles pages(no_index);
  EXPECT_EQ(pages.resolve("/settings"), nullptr);
  EXPECT_FALSE(pages.serve("/settings"));
  ASSERT_TRUE(pages.serve("/icon.png"));
}

TEST(PageFiles, ACorruptEntryIsAnErrorNotACrash) {
  Fixture fixture;
  std::vector<uint8_t> garbage = {0xff, 0x00, 0x13, 0x37};
  // The declared length of 19 is the real length of the script, so the only thing wrong with this
  // entry is its bytes.
  fixture.files[1] = {"/assets/index-abc.js", garbage.data(), garbage.size(), 19};
  // The stream itself stays valid and yields 36 bytes while the entry now claims 37, which leads
  // to the second error message rather than the first.
  fixture.files[0].size += 1;  // a size that does not match the stream
  PageFiles pages(fixture.files);
  auto script = pages.serve("/assets/index-abc.js");
  ASSERT_FALSE(script);
  EXPECT_EQ(script.error().text, "/assets/index-abc.js: the stored file is not a valid Brotli stream");
  auto page = pages.serve("/");
  ASSERT_FALSE(page);
  EXPECT_EQ(page.error().text, "/index.html: the stored file decompressed to an unexpected size");
}

TEST(PageFiles, ContentTypesFitTheKindOfFile) {
  struct Case {
    const char* path;
    const char* type;
  };
  // The extension is matched without regard to case, unlike the paths in resolve. A dot in a
  // directory name does not count: "/dir.v2/file" has no extension and gets the general binary
  // type, as "/README" does.
  for (auto [path, type] : {Case{"/index.html", "text/html; charset=utf-8"},
                            Case{"/assets/index-CrETdzlo.js", "text/javascript; charset=utf-8"},
                            Case{"/assets/index-BklCwHDg.css", "text/css; charset=utf-8"},
                            Case{"/icon.png", "image/png"}, Case{"/cat.GIF", "image/gif"},
                            Case{"/yellow-cat.GIF", "image/gif"}, Case{"/loading.svg", "image/svg+xml"},
                            Case{"/data.json", "application/json"}, Case{"/font.woff2", "font/woff2"},
                            Case{"/README", "application/octet-stream"}, Case{"/dir.v2/file", "application/octet-stream"}})
    EXPECT_EQ(shell::content_type_for(path), type) << path;
}

TEST(PageFiles, TheProgramsStoredTableHasThePageDocument) {
  PageFiles pages(shell::stored_page_files());
  auto page = pages.serve("/");
  ASSERT_TRUE(page) << page.error();
  EXPECT_EQ(page->path, "/index.html");
  EXPECT_NE(text(page->body).find("<div id=\"root\"></div>"), std::string::npos);
}
