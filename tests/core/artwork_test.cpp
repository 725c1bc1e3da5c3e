// Covers as the pages get them: the declared size read before any pixel, large pictures
// scaled to what the pages draw, and each cover file read once for each change of it.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/image_fitting.hpp"
#include "src/artwork.hpp"
#include "src/remote_covers.hpp"
#include "tests/core/test_support.hpp"

namespace vellumbar {
namespace {

std::uint32_t crc32_of(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void put_u32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void put_chunk(std::string& png, std::string_view type, std::string_view data) {
  put_u32(png, static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type) + std::string(data);
  png += typed;
  put_u32(png, crc32_of(typed));
}

// A PNG of one RGBA colour, `declared_width` × `declared_height` in its header; its pixel
// data is `rows` rows of `width` pixels (stored, not compressed). With fewer rows than
// declared it is a header that promises far more than it holds.
std::string rgba_png(std::uint32_t width, std::uint32_t height, std::uint32_t rows) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  put_u32(header, width);
  put_u32(header, height);
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
  put_chunk(png, "IHDR", header);
  std::string raw;
  for (std::uint32_t row = 0; row < rows; ++row) {
    raw += '\0';  // no filter
    for (std::uint32_t x = 0; x < width; ++x) raw += std::string("\x20\x80\xC0\xFF", 4);
  }
  std::string zlib("\x78\x01", 2);
  std::uint32_t a = 1, b = 0;
  for (unsigned char byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  for (std::size_t at = 0; at == 0 || at < raw.size(); at += 65535) {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    zlib += static_cast<char>(at + n >= raw.size() ? 1 : 0);
    zlib += static_cast<char>(n & 0xFF);
    zlib += static_cast<char>(n >> 8);
    zlib += static_cast<char>(~n & 0xFF);
    zlib += static_cast<char>((~n >> 8) & 0xFF);
    zlib += raw.substr(at, n);
  }
  put_u32(zlib, (b << 16) | a);
  put_chunk(png, "IDAT", zlib);
  put_chunk(png, "IEND", "");
  return png;
}

std::string rgba_png(std::uint32_t width, std::uint32_t height) { return rgba_png(width, height, height); }

std::string base64_of(std::string_view bytes) {
  auto address = image_as_data_address(bytes);
  return address ? address->substr(address->find(',') + 1) : std::string();
}

constexpr platform::ImageBounds cover_bounds{.max_pixels = max_artwork_pixels, .max_side = artwork_side};

TEST(ArtworkFitting, DeclaredSizeDecidesBeforeDecoding) {
  struct Case {
    const char* what;
    std::string png;
    bool accepted;
    int width = 0;
    int height = 0;
  };
  const std::vector<Case> cases{
      {"a small picture", rgba_png(40, 30), true, 40, 30},
      {"a picture at the drawn size", rgba_png(artwork_side, 8), true, artwork_side, 8},
      {"a wide picture is scaled, its proportions kept", rgba_png(1024, 512), true, artwork_side, artwork_side / 2},
      {"a tall picture is scaled", rgba_png(300, 1200), true, 64, artwork_side},
      {"20,000 × 20,000 declared in a few bytes", rgba_png(20000, 20000, 1), false},
      {"one pixel over the bound", rgba_png(4097, 4096, 1), false},
      {"a header with no pixels", rgba_png(16, 16, 0).substr(0, 33), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto fitted = platform::fit_image(c.png, "image/png", cover_bounds);
    ASSERT_EQ(fitted.has_value(), c.accepted) << (fitted ? "" : fitted.error().text);
    if (!fitted) continue;
    EXPECT_EQ(fitted->width, c.width);
    EXPECT_EQ(fitted->height, c.height);
    // What is handed on decodes to the size said.
    auto again = platform::fit_image(fitted->bytes, fitted->type, cover_bounds);
    ASSERT_TRUE(again) << again.error().text;
    EXPECT_EQ(again->width, c.width);
    EXPECT_EQ(again->height, c.height);
    // A picture that already fits passes as it came.
    if (c.width == 40) {
      EXPECT_EQ(fitted->bytes, c.png);
    }
  }
}

TEST(ArtworkFitting, TheRefusalSaysTheSize) {
  auto fitted = platform::fit_image(rgba_png(20000, 20000, 1), "image/png", cover_bounds);
  ASSERT_FALSE(fitted);
  EXPECT_EQ(fitted.error().text, "it is 20000 × 20000 pixels, more than 16777216");
}

TEST(ArtworkFitting, OnlyTheFourTypesAreDecoded) {
  EXPECT_FALSE(platform::fit_image("<svg xmlns='http://www.w3.org/2000/svg'/>", "image/svg+xml", cover_bounds));
  EXPECT_FALSE(platform::fit_image(rgba_png(4, 4), "image/x-portable-anymap", cover_bounds));
  EXPECT_FALSE(platform::fit_image("\xFF\xD8\xFFjpeg!", "image/jpeg", cover_bounds));
}

TEST(ArtworkFitting, LargeCoverFileReachesThePageScaled) {
  testing::TempDir dir;
  std::ofstream(dir.path() / "large.png", std::ios::binary) << rgba_png(1000, 1000);
  auto address = image_file_as_data_address((dir.path() / "large.png").string());
  ASSERT_TRUE(address) << address.error().text;
  ASSERT_TRUE(address->starts_with("data:image/png;base64,"));
  EXPECT_LT(address->size(), std::size_t{300'000});
}

TEST(ArtworkFitting, EachFileIsReadOnceForEachChange) {
  testing::TempDir dir;
  const auto a = dir.path() / "a.png";
  const auto b = dir.path() / "b.png";
  std::ofstream(a, std::ios::binary) << rgba_png(600, 600);
  std::ofstream(b, std::ios::binary) << rgba_png(20000, 20000, 1);
  const std::string address_a = "file://" + a.string();
  const std::string address_b = "file://" + b.string();
  ArtworkAddresses artwork;
  const std::string first = artwork.page_address(address_a);
  ASSERT_FALSE(first.empty());
  // Many events for two covers, one of them refused: each file read once.
  for (int event = 0; event < 100; ++event) {
    EXPECT_EQ(artwork.page_address(address_a), first);
    EXPECT_EQ(artwork.page_address(address_b), "");
  }
  EXPECT_EQ(artwork.files_read(), 2u);
  // The file rewritten (a new modification time) is read again, once.
  std::ofstream(a, std::ios::binary) << rgba_png(8, 8);
  std::filesystem::last_write_time(a, std::filesystem::last_write_time(a) + std::chrono::seconds(5));
  const std::string rewritten = artwork.page_address(address_a);
  EXPECT_NE(rewritten, first);
  EXPECT_EQ(artwork.page_address(address_a), rewritten);
  EXPECT_EQ(artwork.files_read(), 3u);
}

// Web covers: fetched on the covers' own thread, bounded and scaled as local ones, each
// address once; only the newest of those asked for waits.
TEST(RemoteCovers, FetchedOnceBoundedAndScaled) {
  const std::map<std::string, std::string> server{
      {"https://covers.example/large.png", rgba_png(1000, 500)},
      {"https://covers.example/bomb.png", rgba_png(20000, 20000, 1)},
      {"http://covers.example/small.png", rgba_png(16, 16)},
  };
  std::mutex mutex;
  std::vector<std::string> fetched;
  std::atomic<int> ready{0};
  ArtworkAddresses artwork(std::make_unique<RemoteCovers>(
      [&](const std::string& address) -> platform::Result<std::string> {
        std::lock_guard lock(mutex);
        fetched.push_back(address);
        auto found = server.find(address);
        if (found == server.end()) return platform::fail("the server answered 404");
        return found->second;
      },
      [&] { ready.fetch_add(1); }));
  auto shown = [&](const std::string& address) {
    const int before = ready.load();
    std::string first = artwork.page_address(address);
    if (!first.empty()) return first;
    // Not there yet: empty at once, and there once on_ready said so.
    for (int wait = 0; wait < 500 && ready.load() == before; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return artwork.page_address(address);
  };
  const std::string large = shown("https://covers.example/large.png");
  ASSERT_TRUE(large.starts_with("data:image/png;base64,")) << large.substr(0, 80);
  EXPECT_LT(large.size(), std::size_t{100'000});
  EXPECT_EQ(shown("https://covers.example/bomb.png"), "");
  EXPECT_EQ(shown("http://covers.example/small.png"), "data:image/png;base64," + base64_of(rgba_png(16, 16)));
  EXPECT_EQ(shown("https://covers.example/missing.png"), "");
  for (int event = 0; event < 50; ++event) {
    EXPECT_EQ(artwork.page_address("https://covers.example/large.png"), large);
    EXPECT_EQ(artwork.page_address("https://covers.example/bomb.png"), "");
  }
  std::lock_guard lock(mutex);
  EXPECT_EQ(fetched, (std::vector<std::string>{"https://covers.example/large.png", "https://covers.example/bomb.png",
                                               "http://covers.example/small.png", "https://covers.example/missing.png"}));
}

}  // namespace
}  // namespace vellumbar
