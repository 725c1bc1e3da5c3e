// The model query through a fake `sysctl` and, where it names no model, a device tree laid
// out in a temporary folder; the one reading of it that every request waits for, and the
// notch geometry from it.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "src/dimensions.hpp"
#include "tests/core/test_support.hpp"

namespace vellumbar {
namespace {

using namespace std::string_literals;
using testing::FakeTools;

// The device tree's compatible list and the display driver's notch band parameter, each
// written only when given, so a machine's own device tree never takes part.
class DeviceTree {
 public:
  // An argument left out means no file at all, so the reader meets a path that cannot be opened,
  // as on a machine without a device tree or without the display driver loaded.
  explicit DeviceTree(std::optional<std::string> compatible, std::optional<std::string> show_notch = std::nullopt) {
    if (compatible) testing::write_file(compatible_path(), *compatible);
    if (show_notch) testing::write_file(show_notch_path(), *show_notch);
  }
  // Public because the expected messages quote this path, which lies in the object's own temporary
  // folder.
  std::filesystem::path compatible_path() const { return dir_.path() / "compatible"; }
  std::filesystem::path show_notch_path() const { return dir_.path() / "show_notch"; }
  // Passes both paths explicitly. The tests that call the plain read_model_id() instead are those
  // where the fake sysctl prints a model, so the fallback to a device tree does not come into play
  // there.
  std::string read_model_id() const { return read_model_id_from(compatible_path(), show_notch_path()); }

 private:
  testing::TempDir dir_;
};

// The list separates its entries with NUL bytes and the board comes first. The s suffix makes a
// std::string of the literal's full length; without it the conversion from a C string would stop
// at the first NUL and leave just "apple,j314s".
const std::string j314s = "apple,j314s\0apple,t6000\0apple,arm-platform\0"s;
// What Linux's sysctl does: it knows no hw.model.
constexpr const char* linux_sysctl =
    "echo 'sysctl: cannot stat /proc/sys/hw/model: No such file or directory' >&2; exit 255";

// The label "hw.model: " stays part of the answer and only the line end goes.
// Dimensions::for_model takes the text with the label, so callers pass it on unchanged.
TEST(ModelQuery, ReturnsTrimmedOutputOfSysctlHwModel) {
  FakeTools tools;
  tools.add("sysctl", "printf 'hw.model: Mac15,3\\n'");
  EXPECT_EQ(read_model_id(), "hw.model: Mac15,3");
  ASSERT_EQ(tools.calls("sysctl").size(), 1u);
  EXPECT_EQ(tools.calls("sysctl")[0], std::vector<std::string>{"hw.model"});
  EXPECT_EQ(tools.stdin_of("sysctl"), "");
}

// A read that answers only when the test lets it, counting how often it ran.
struct HeldRead {
  // Must be declared before released, whose initializer takes the future from it; members are
  // initialized in the order of declaration.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Atomic because the read may increment it on another thread than the one on which the test
  // compares it.
  std::atomic<int> runs = 0;
  // The returned function holds a pointer to this object, so a HeldRead must outlive the
  // OnceReading that runs it. The tests declare held first, which makes it the last to be
  // destroyed.
  std::function<std::string()> read() {
    return [this] {
      ++runs;
      released.wait();
      return std::string("hw.model: Mac14,7");
    };
  }
};

// Two starts and five waits share one run of the read. A second start that read again would leave
// runs at 2.
TEST(ModelReading, ReadsOnceForEveryWaiterAndAnswersThemAllAlike) {
  HeldRead held;
  OnceReading reading(held.read());
  reading.start();
  reading.start();
  std::vector<std::future<std::string>> waiters;
  // The async policy is needed: a deferred call would run only inside get(), and the wait_for
  // below would report deferred instead of timeout.
  for (int n = 0; n < 4; ++n) waiters.push_back(std::async(std::launch::async, [&] { return reading.wait(); }));
  // None answers while the read runs.
  for (auto& waiter : waiters) EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  held.release.set_value();
  for (auto& waiter : waiters) EXPECT_EQ(waiter.get(), "hw.model: Mac14,7");
  // A wait that comes after the answer gets the kept one; the read does not run again.
  EXPECT_EQ(reading.wait(), "hw.model: Mac14,7");
  EXPECT_EQ(held.runs, 1);
}

// Nothing here calls start(), yet the read has run once by the end, so waiting is enough to begin
// it.
TEST(ModelReading, AWaitEndsWithoutAnAnswerWhenAStopIsAsked) {
  HeldRead held;
  OnceReading reading(held.read());
  std::stop_source stop;
  auto waiter = std::async(std::launch::async, [&] { return reading.wait(stop.get_token()); });
  // The stop may arrive before or after the waiter has begun to wait, and both orders must end the
  // wait. The read is still held at this point, so nullopt can come only from the stop.
  stop.request_stop();
  EXPECT_EQ(waiter.get(), std::nullopt);
  held.release.set_value();  // the reading's end waits for its read
  // A default stop_token can never be stopped, so this wait lasts until the answer. It shows that
  // the stopped wait gave up only for itself and left the reading usable.
  EXPECT_EQ(reading.wait(std::stop_token{}), "hw.model: Mac14,7");
  EXPECT_EQ(held.runs, 1);
}

// The object is destroyed with neither a start nor a wait before it. If its end began the read
// after all, the test would hang, because nothing releases held.
TEST(ModelReading, NotStartedNeverReads) {
  HeldRead held;
  { OnceReading reading(held.read()); }
  EXPECT_EQ(held.runs, 0);
}

// A printed model counts only when sysctl ends with status zero, so the first two cases print a
// good line and must still lose it. A null body marks the case where the script is written but not
// made executable.
TEST(ModelQuery, FailuresGiveUnknownMacDevice) {
  const struct {
    const char* name;
    const char* body;
  } cases[] = {
      {"non-zero exit despite output", "printf 'hw.model: Mac15,3\\n'; echo oops >&2; exit 1"},
      {"killed by a signal", "printf 'hw.model: Mac15,3\\n'; kill -9 $$"},
      {"not executable", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTools tools;
    // With no device tree to fall back on, a failed sysctl must end at the fixed text.
    const DeviceTree none(std::nullopt);
    if (c.body != nullptr) {
      tools.add("sysctl", c.body);
      EXPECT_EQ(none.read_model_id(), "Unknown Mac Device");
    } else {
      testing::write_file(tools.dir() / "sysctl", "#!/bin/sh\necho hw.model: Mac15,3\n");
      // PATH is cut down to the fakes' folder, because the search for a program goes on past a
      // file it may not execute and could find the machine's own sysctl.
      testing::ScopedEnv only_fakes("PATH", tools.dir().string());
      EXPECT_EQ(none.read_model_id(), "Unknown Mac Device");
    }
  }
}

TEST(ModelQuery, MissingSysctlGivesUnknownMacDevice) {
  testing::TempDir empty;
  testing::ScopedEnv path("PATH", empty.path().string());
  const DeviceTree none(std::nullopt);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(none.read_model_id(), "Unknown Mac Device");
  // One line carries the whole story: why sysctl gave nothing, why the device tree gave nothing,
  // and the value used instead.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Cannot read the machine's model (sysctl hw.model): Failed to execute child process \u201csysctl\u201d "
            "(No such file or directory); the device tree names no board (cannot open " +
                none.compatible_path().string() + ": No such file or directory); using \"Unknown Mac Device\"\n");
  const Dimensions dimensions = Dimensions::for_model(none.read_model_id());
  // An unknown model is taken at 219 ppi: 219 / 2.54 * 3.7 * 0.5 + 25 = 184.51.
  EXPECT_NEAR(dimensions.notch_width, 184.51, 0.005);
  EXPECT_NEAR(dimensions.notch_height, 32.76, 0.005);
}

// Octal 377 is the byte 0xFF, which never occurs in UTF-8. It becomes U+FFFD, the bytes EF BF BD,
// so the name is no longer exactly "Mac15,3" and gets the default width instead of 210.
TEST(ModelQuery, InvalidUtf8IsReplacedAndMatchesNoModel) {
  FakeTools tools;
  tools.add("sysctl", "printf 'hw.model: Mac15,3\\377\\n'");
  EXPECT_EQ(read_model_id(), "hw.model: Mac15,3\xEF\xBF\xBD");
  EXPECT_NEAR(Dimensions::for_model(read_model_id()).notch_width, 184.51, 0.005);
}

// The last three cases exit with status zero, so success alone is not enough: the output must hold
// a model after the label. Each kind of failure keeps its own reason in the message while the
// fallback is the same.
TEST(ModelQuery, WithoutAModelFromSysctlTheDeviceTreesBoardNamesIt) {
  const struct {
    const char* name;
    const char* body;
    const char* reason;
  } cases[] = {
      {"Linux's sysctl", linux_sysctl, "sysctl exited with code 255"},
      {"killed by a signal", "kill -9 $$", "sysctl was killed by a signal"},
      {"nothing printed", "exit 0", "sysctl printed no model"},
      {"the label alone", "printf 'hw.model: \\n'", "sysctl printed no model"},
      {"another key", "printf 'kernel.ostype = Linux\\n'", "sysctl printed no model"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTools tools;
    tools.add("sysctl", c.body);
    const DeviceTree tree(j314s);
    ::testing::internal::CaptureStderr();
    const std::string model = tree.read_model_id();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Cannot read the machine's model (sysctl hw.model): "s + c.reason +
                  "; using \"MacBookPro18,3\", the model of the device tree's board \"j314s\"\n");
    // The board's model comes back with sysctl's label in front, so for_model handles both sources
    // alike.
    EXPECT_EQ(model, "hw.model: MacBookPro18,3");
    // The 14-inch display's 254 ppi, not the default 219.
    const Dimensions dimensions = Dimensions::for_model(model);
    EXPECT_NEAR(dimensions.notch_width, 210.0, 1e-9);
    EXPECT_NEAR(dimensions.notch_height, 37.2, 1e-9);
  }
}

TEST(ModelQuery, EachKnownBoardNamesItsModel) {
  const struct {
    const char* board;
    const char* model;
    double notch_width;
  } cases[] = {
      {"j314s", "MacBookPro18,3", 210.00}, {"j314c", "MacBookPro18,4", 210.00}, {"j316s", "MacBookPro18,1", 210.00},
      {"j316c", "MacBookPro18,2", 210.00}, {"j413", "Mac14,2", 188.15},        {"j415", "Mac14,15", 188.15},
      {"j414s", "Mac14,9", 210.00},        {"j414c", "Mac14,5", 210.00},        {"j416s", "Mac14,10", 210.00},
      {"j416c", "Mac14,6", 210.00},        {"j493", "Mac14,7", 190.33},         {"j293", "MacBookPro17,1", 210.00},
      {"j313", "MacBookAir10,1", 190.33},
  };
  FakeTools tools;
  tools.add("sysctl", linux_sysctl);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.board);
    // The entries after the first are the same for every row, so the board alone must decide the
    // model. The vendor prefix "apple," is cut before the lookup.
    const DeviceTree tree("apple,"s + c.board + "\0apple,t8103\0apple,arm-platform\0"s);
    const std::string model = tree.read_model_id();
    EXPECT_EQ(model, "hw.model: "s + c.model);
    EXPECT_NEAR(Dimensions::for_model(model).notch_width, c.notch_width, 0.005);
  }
}

// A board missing from the table and a list that names no Apple board are reported differently but
// give the same model. The bare "j314s" is refused although the table knows that board, since the
// vendor prefix is required.
TEST(ModelQuery, AnUnknownBoardOrNoBoardGivesUnknownMacDevice) {
  const struct {
    const char* name;
    std::optional<std::string> compatible;
    std::string said;  // after sysctl's reason; {} stands for the compatible file's path
  } cases[] = {
      {"a board no table knows", "apple,j999\0apple,t9999\0apple,arm-platform\0"s,
       "; the device tree's board \"j999\" is no model known here; using \"Unknown Mac Device\""},
      {"a board without its vendor", "j314s\0apple,t6000\0"s,
       "; the device tree names no board (the board \"j314s\" of {} is not Apple's); using \"Unknown Mac Device\""},
      {"another vendor's machine", "raspberrypi,4-model-b\0brcm,bcm2711\0"s,
       "; the device tree names no board (the board \"raspberrypi,4-model-b\" of {} is not Apple's); using \"Unknown "
       "Mac Device\""},
      {"no device tree", std::nullopt,
       "; the device tree names no board (cannot open {}: No such file or directory); using \"Unknown Mac Device\""},
  };
  FakeTools tools;
  tools.add("sysctl", linux_sysctl);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DeviceTree tree(c.compatible);
    std::string said = c.said;
    // The folder differs on each run, so the path is filled in here. The first row has no
    // placeholder, and replace() called with npos would throw.
    if (const auto at = said.find("{}"); at != std::string::npos) said.replace(at, 2, tree.compatible_path().string());
    ::testing::internal::CaptureStderr();
    const std::string model = tree.read_model_id();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Cannot read the machine's model (sysctl hw.model): sysctl exited with code 255" + said + "\n");
    EXPECT_EQ(model, "Unknown Mac Device");
    EXPECT_NEAR(Dimensions::for_model(model).notch_width, 184.51, 0.005);
  }
}

// The tree would name another model, MacBookPro18,3, and its band is hidden, yet standard error
// stays empty: once sysctl answers, neither of the two files has a say.
TEST(ModelQuery, AModelFromSysctlWinsOverTheDeviceTree) {
  FakeTools tools;
  tools.add("sysctl", "printf 'hw.model: Mac15,3\\n'");
  const DeviceTree tree(j314s, "N\n");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(tree.read_model_id(), "hw.model: Mac15,3");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// The notice needs a board in the device tree, though not a known one: j999 still gets it. Of the
// values tried, N and 0 mean hidden, while an unreadable value or a missing file is passed over
// silently.
TEST(ModelQuery, AHiddenNotchBandIsSaidOnlyWithABoard) {
  const std::string band_line =
      "The display hides the notch band (apple_dcp show_notch), so the notch is drawn at the top edge of the screen, "
      "below the camera\n";
  const struct {
    const char* name;
    std::optional<std::string> compatible;
    std::optional<std::string> show_notch;
    bool said;
  } cases[] = {
      {"hidden (N)", j314s, "N\n", true},
      {"hidden (0)", j314s, "0\n", true},
      {"hidden on a board no table knows", "apple,j999\0"s, "N\n", true},
      {"shown (Y)", j314s, "Y\n", false},
      {"shown (1)", j314s, "1\n", false},
      {"garbage", j314s, "maybe\n", false},
      {"the driver not loaded", j314s, std::nullopt, false},
      {"hidden without a board", std::nullopt, "N\n", false},
  };
  FakeTools tools;
  tools.add("sysctl", linux_sysctl);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DeviceTree tree(c.compatible, c.show_notch);
    ::testing::internal::CaptureStderr();
    const std::string model = tree.read_model_id();
    const std::string said = ::testing::internal::GetCapturedStderr();
    // One line for sysctl's failure, then the band's when it is hidden.
    const auto first_line_end = said.find('\n');
    // Must stop the test here: with npos, the + 1 below would wrap to 0 and compare the whole
    // text.
    ASSERT_NE(first_line_end, std::string::npos) << said;
    // When sysctl's line is the only one, the start position equals the length, for which substr
    // gives an empty string and does not throw.
    EXPECT_EQ(said.substr(first_line_end + 1), c.said ? band_line : "");
    // The band changes nothing of the model, so nothing of the geometry.
    if (c.compatible == j314s) {
      EXPECT_EQ(model, "hw.model: MacBookPro18,3");
    }
  }
}

TEST(Geometry, Mac15_3FromSysctlGives210By37_2) {
  FakeTools tools;
  tools.add("sysctl", "printf 'hw.model: Mac15,3\\n'");
  const Dimensions dimensions = Dimensions::for_model(read_model_id());
  // Density over 2.54 gives pixels per centimetre, here 254 / 2.54 = 100; then 100 * 3.7 * 0.5 =
  // 185, and the fixed 25 makes 210.
  EXPECT_DOUBLE_EQ(dimensions.notch_width, 254.0 / 2.54 * 3.7 * 0.5 + 25);
  EXPECT_NEAR(dimensions.notch_width, 210.0, 1e-9);
  EXPECT_NEAR(dimensions.notch_height, 37.2, 1e-9);
}

// The lookup is exact: a change of case or a trailing space already falls to the default. The
// widths follow from four densities: 254 gives 210.00, 227 gives 190.33, 224 gives 188.15 and the
// default 219 gives 184.51.
TEST(Geometry, DensityTableRowsAndDefault) {
  const struct {
    const char* model;
    double width;
    double height;
  } cases[] = {
      {"Mac15,3", 210.00, 37.20},        {"MacBookPro17,1", 210.00, 37.20}, {"Mac16,5", 210.00, 37.20},
      {"Mac14,7", 190.33, 33.78},        {"MacBookAir10,1", 190.33, 33.78}, {"Mac14,2", 188.15, 33.40},
      {"Mac14,15", 188.15, 33.40},       {"Mac15,12", 188.15, 33.40},       {"Mac15,13", 188.15, 33.40},
      {"macbookair10,1", 184.51, 32.76}, {"MAC15,3", 184.51, 32.76},        {"Mac15,3 ", 184.51, 32.76},
      {"Unknown Mac Device", 184.51, 32.76}, {"", 184.51, 32.76},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    // The name is accepted with or without sysctl's label. For the empty row the second form is
    // the label alone, which must also give the default.
    for (const std::string& text : {std::string(c.model), "hw.model: " + std::string(c.model)}) {
      const Dimensions dimensions = Dimensions::for_model(text);
      // The table holds values rounded to two decimals, so the tolerance is half of the last
      // digit: 227 ppi gives 190.3346 against 190.33.
      EXPECT_NEAR(dimensions.notch_width, c.width, 0.005);
      EXPECT_NEAR(dimensions.notch_height, c.height, 0.005);
    }
  }
}

// Here the names go in without the label. A row lost from the density table is reported under its
// own name.
TEST(Geometry, TableHasTwentySevenRows) {
  const char* rows[] = {"Mac16,1",  "Mac16,6",  "Mac16,8",        "Mac16,7",        "Mac16,5",        "Mac15,3",
                        "Mac15,6",  "Mac15,8",  "Mac15,10",       "Mac15,7",        "Mac15,9",        "Mac15,11",
                        "Mac14,5",  "Mac14,9",  "Mac14,6",        "Mac14,10",       "Mac14,7",        "MacBookPro18,3",
                        "MacBookPro18,4", "MacBookPro18,1", "MacBookPro18,2", "MacBookPro17,1", "Mac15,13",
                        "Mac15,12", "Mac14,15", "Mac14,2",  "MacBookAir10,1"};
  for (const char* row : rows) EXPECT_TRUE(known_pixel_density(row).has_value()) << row;
  EXPECT_EQ(known_pixel_density("Mac14,7"), 227u);
  EXPECT_EQ(known_pixel_density("Mac14,2"), 224u);
  EXPECT_EQ(known_pixel_density("Mac16,1"), 254u);
  // An unknown name gives no value rather than 219, so the default belongs to for_model and
  // callers of this function can tell the two apart.
  EXPECT_FALSE(known_pixel_density("Mac13,1").has_value());
}

// Only the notch follows the density. The window and the focused size stay fixed, with the focused
// 434 by 126 fitting inside the 520 by 146 window.
TEST(Geometry, ConstantFieldsWhateverTheModel) {
  for (const char* model : {"hw.model: Mac15,3", "hw.model: Mac14,2", "Unknown Mac Device"}) {
    const Dimensions dimensions = Dimensions::for_model(model);
    EXPECT_EQ(dimensions.window_width, 520);
    EXPECT_EQ(dimensions.window_height, 146);
    EXPECT_EQ(dimensions.focused_width, 434);
    EXPECT_EQ(dimensions.focused_height, 126);
  }
}

}  // namespace
}  // namespace vellumbar
