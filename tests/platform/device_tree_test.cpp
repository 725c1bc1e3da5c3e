// The device tree's board and the display driver's notch band, read from files laid out in a
// temporary folder: what counts as a board, and the bound on what is read.
#include "platform/device_tree.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using namespace std::string_literals;

// Owns one uniquely named directory for the length of a test. Copying is deleted because the first
// copy destroyed would remove the directory while the other still used it.
class Folder {
 public:
  Folder() {
    std::string name = (std::filesystem::temp_directory_path() / "vellumbar-device-tree-XXXXXX").string();
    // mkdtemp overwrites the trailing XXXXXX in place, so the name must be a writable string, and
    // path_ is taken from it only afterwards.
    if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    path_ = name;
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  std::filesystem::path file(const std::string& name, const std::string& bytes) const {
    const auto path = path_ / name;
    // The stream is a temporary that closes at the end of the statement, so the bytes are on file
    // before the path is returned. Opening truncates, so a reused name holds only the latest
    // bytes.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::filesystem::path missing() const { return path_ / "missing"; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A list that fills exactly `size` bytes: the board, then padding entries.
std::string list_of_size(std::size_t size) {
  // The s suffix keeps the NUL inside the string; a plain literal would be cut at it. This entry
  // takes 12 bytes.
  std::string bytes = "apple,j314s\0"s;
  // For 4096 this adds 4083 bytes, and the closing NUL makes 12 + 4083 + 1 = 4096. The size must
  // be at least 13, or the unsigned subtraction wraps around.
  bytes += std::string(size - bytes.size() - 1, 'x');
  bytes += '\0';
  return bytes;
}

TEST(DeviceTreeBoard, TheFirstEntryIsTheBoardWhenItIsApples) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::string> board;
    std::string error;  // when there is no board; {} stands for the file's path
  };
  // Only the first entry decides: "apple," is refused although a full Apple entry follows it. The
  // bound is inclusive, so 4096 bytes are read and 4097 refused, even though both lists begin with
  // the same valid board.
  const Case cases[] = {
      {"a 14-inch MacBook Pro", "apple,j314s\0apple,t6000\0apple,arm-platform\0"s, "j314s", ""},
      {"a board no table knows", "apple,j999\0apple,t9999\0apple,arm-platform\0"s, "j999", ""},
      {"only the board", "apple,j413\0"s, "j413", ""},
      {"a list at the bound", list_of_size(4096), "j314s", ""},
      {"a list one byte over the bound", list_of_size(4097), std::nullopt, "{} is larger than 4096 bytes"},
      {"1 MiB", list_of_size(1 << 20), std::nullopt, "{} is larger than 4096 bytes"},
      {"no NUL at all", "apple,j314s"s, std::nullopt, "{} is not a NUL-separated list"},
      {"empty", ""s, std::nullopt, "{} is not a NUL-separated list"},
      {"an empty first entry", "\0apple,j314s\0"s, std::nullopt, "{} names no board first"},
      {"another vendor", "qcom,x1e80100-crd\0qcom,x1e80100\0"s, std::nullopt,
       "the board \"qcom,x1e80100-crd\" of {} is not Apple's"},
      {"a vendor that only starts like Apple's", "applesauce,j314s\0"s, std::nullopt,
       "the board \"applesauce,j314s\" of {} is not Apple's"},
      {"Apple's vendor without a board", "apple,\0apple,t6000\0"s, std::nullopt, "{} names Apple but no board"},
      {"control bytes in the board", "apple,j3\n14s\0"s, std::nullopt, "{} names a board that is not printable text"},
  };
  Folder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = folder.file("compatible", c.bytes);
    const auto board = platform::device_tree_board(path);
    if (c.board) {
      ASSERT_TRUE(board) << board.error();
      EXPECT_EQ(*board, *c.board);
    } else {
      ASSERT_FALSE(board) << *board;
      std::string expected = c.error;
      // Only the first {} is replaced, and a text without one would make replace() throw, so every
      // row that expects an error must contain it.
      expected.replace(expected.find("{}"), 2, path.string());
      EXPECT_EQ(board.error().text, expected);
    }
  }
}

TEST(DeviceTreeBoard, WhatIsNoReadableFileGivesNoBoard) {
  Folder folder;
  const auto fifo = folder.path() / "fifo";
  // A FIFO's path exists like a file's, so the refusal has to come from its type and not from a
  // failed lookup.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    const char* name;
    std::filesystem::path path;
    std::string error;
  } cases[] = {
      {"missing", folder.missing(), "cannot open " + folder.missing().string() + ": No such file or directory"},
      {"a folder", folder.path(), folder.path().string() + " is not a regular file"},
      // Nothing writes to it: an open that waited for a writer would never return.
      {"a FIFO", fifo, fifo.string() + " is not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto board = platform::device_tree_board(c.path);
    ASSERT_FALSE(board) << *board;
    EXPECT_EQ(board.error().text, c.error);
  }
}

TEST(NotchBand, ReadsTheDriversParameter) {
  const struct {
    const char* name;
    std::optional<std::string> bytes;  // nothing: no such file
    // Three outcomes: shown, hidden, or nothing when the file is missing or holds something else.
    // At most one newline may follow the single character, which is why "Y" with a megabyte of
    // newlines gives nothing.
    std::optional<bool> shown;
  } cases[] = {
      {"Y", "Y\n", true},
      {"N", "N\n", false},
      {"1", "1\n", true},
      {"0", "0\n", false},
      {"Y without its newline", "Y", true},
      {"a word", "yes\n", std::nullopt},
      {"lower case", "n\n", std::nullopt},
      {"two values", "Y\nN\n", std::nullopt},
      {"garbage", "\x01\xff", std::nullopt},
      {"empty", "", std::nullopt},
      {"oversized", "Y" + std::string(1 << 20, '\n'), std::nullopt},
      {"missing: the module is not loaded", std::nullopt, std::nullopt},
  };
  Folder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty string still creates a file, while no string at all selects a path that does not
    // exist, so "empty" and "missing" are separate cases.
    const auto path = c.bytes ? folder.file("show_notch", *c.bytes) : folder.missing();
    // Both sides are optionals, so a hidden band (false) and no answer (nullopt) do not compare
    // equal.
    EXPECT_EQ(platform::notch_band_shown(path), c.shown);
  }
}

}  // namespace
