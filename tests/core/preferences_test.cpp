// preferences.json in a temporary configuration folder: its text, reading rules,
// atomic saves, and the process-wide record.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <unistd.h>

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <thread>

#include "src/bridge_records.hpp"
#include "src/settings.hpp"
#include "tests/core/test_support.hpp"

namespace vellumbar {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::ScopedEnv;
using testing::TempDir;
using testing::write_file;

// Checks the preferences from the inside out: first the text form through preferences_text and
// parse_preferences, then loading and saving against real files, then the choice of folder and the
// shared record. Most file tests put bytes or special files in place, call load_preferences or
// set_music_app, and compare the disk with get_preferences(). The record and the file are separate
// state, so a failed save may leave them different, and tests that want the file's values in the
// record assign them. Cases that need limits, another user or a fresh process run in a child that
// reports by exit code.
constexpr const char* spotify_false = "{\n  \"music_app\": \"SPOTIFY\",\n  \"accessibility_permission\": false\n}";

// A temporary XDG_CONFIG_HOME and a record reset to the defaults.
class PreferencesTest : public ::testing::Test {
 protected:
  // The record outlives a test, so it is reset here, once the variable already points at the
  // temporary folder.
  PreferencesTest() : config_("XDG_CONFIG_HOME", home_.path().string()) { *PREFERENCES.lock() = Preferences{}; }

  fs::path folder() const { return home_.path() / "com.vellumbar.Amber-Lagoon"; }
  fs::path file() const { return folder() / "preferences.json"; }
  // Writes the bytes directly, past the program's own save, so a test can set up content that a
  // save would not produce.
  void put_file(const std::string& bytes) {
    fs::create_directories(folder());
    write_file(file(), bytes);
  }

  // Comes before config_, whose initialiser reads its path.
  TempDir home_;
  ScopedEnv config_;
};

TEST(PreferencesFolder, NameIsBuiltFromThreeParts) {
  EXPECT_EQ(project_folder_name("com", "vellumbar", "Amber Lagoon"), "com.vellumbar.Amber-Lagoon");
  // Spaces turn into hyphens one for one, so two spaces give two hyphens, and an empty part
  // disappears together with its dot.
  EXPECT_EQ(project_folder_name("", "vellum bar", "Amber  Lagoon"), "vellum-bar.Amber--Lagoon");
  EXPECT_EQ(project_folder_name("com", "", "App"), "com.App");
}

TEST(PreferencesText, WrittenFormIsExact) {
  // The exact form has two-space indents, music_app first and no newline at the end; other tests
  // compare whole files with it.
  EXPECT_EQ(preferences_text({MusicApp::SPOTIFY, false}), spotify_false);
  EXPECT_EQ(preferences_text({MusicApp::MUSIC, true}),
            "{\n  \"music_app\": \"MUSIC\",\n  \"accessibility_permission\": true\n}");
  EXPECT_EQ(preferences_text({MusicApp::UNSET, false}),
            "{\n  \"music_app\": \"UNSET\",\n  \"accessibility_permission\": false\n}");
}

TEST(PreferencesText, ReadingAcceptsAnySpacingAndOrder) {
  // The last case has an unknown key whose object holds its own "music_app". That inner key
  // neither counts as a duplicate nor changes the value, because the rules look at the top level.
  const struct {
    const char* text;
    Preferences expected;
  } cases[] = {
      {spotify_false, {MusicApp::SPOTIFY, false}},
      {R"({"accessibility_permission":true,"music_app":"UNSET"})", {MusicApp::UNSET, true}},
      {" \t\r\n{ \"music_app\" : \"MUSIC\" , \"accessibility_permission\" : true } \n\n ", {MusicApp::MUSIC, true}},
      {R"({"music_app":"SPOTIFY","extra":{"music_app":[1,2]},"accessibility_permission":false,"x":null})",
       {MusicApp::SPOTIFY, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_preferences(c.text), c.expected);
  }
}

TEST(PreferencesText, ReadingRejectsBrokenRules) {
  // Computed, not random, so a failure repeats: i = 0 gives byte 1, i = 1 gives 7919 % 251 + 1 =
  // 139. The bytes stay within 1 to 251, so the text holds no zero byte.
  const std::string garbage_1mb = [] {
    std::string text;
    for (size_t i = 0; text.size() < (1u << 20); ++i) text += static_cast<char>((i * 7919) % 251 + 1);
    return text;
  }();
  // A million open brackets would exhaust the stack of a parser that recursed without a limit.
  const std::string deep_1mb = std::string(1u << 20, '[');
  // The explicit length keeps the leading zero byte; built from the bare literal, the string would
  // end there and be empty.
  const std::string binary = std::string("\x00\x01\xff\xfe{\"music_app\"", 15);
  // Reading is stricter than set_music_app: "music" and "Spotify" are refused here, though the
  // setter takes any letter case. A repeated key is refused even when it is an unknown one, and 1
  // does not pass for true.
  const std::string cases[] = {
      "",
      "   ",
      R"({"music_app":"SPOTIFY","accessibility_permission":fa)",
      R"({"music_app":"SPOTIFY")",
      R"({"music_app":"MUSIC","accessibility_permission":true,"music_app":"SPOTIFY"})",
      R"({"music_app":"MUSIC","accessibility_permission":true,"x":1,"x":2})",
      R"({"music_app":"MUSIC","accessibility_permission":true} x)",
      R"({"music_app":"MUSIC","accessibility_permission":true}{})",
      R"({"music_app":"music","accessibility_permission":true})",
      R"({"music_app":"Spotify","accessibility_permission":true})",
      R"({"music_app":1,"accessibility_permission":true})",
      R"({"music_app":null,"accessibility_permission":true})",
      R"({"music_app":["MUSIC"],"accessibility_permission":true})",
      R"({"music_app":"MUSIC","accessibility_permission":"true"})",
      R"({"music_app":"MUSIC","accessibility_permission":1})",
      R"({"music_app":"MUSIC","accessibility_permission":{}})",
      R"({"music_app":"MUSIC"})",
      R"({"accessibility_permission":true})",
      R"(["MUSIC",true])",
      R"("MUSIC")",
      "{\"music_app\":\"MUSIC\",\"accessibility_permission\":true} // note",
      garbage_1mb,
      deep_1mb,
      binary,
  };
  for (const auto& text : cases) {
    // Cut to 80 characters so that a failure on a 1 MiB case does not flood the output.
    SCOPED_TRACE(text.substr(0, 80));
    const auto parsed = parse_preferences(text);
    ASSERT_FALSE(parsed.has_value());
    EXPECT_FALSE(parsed.error().text.empty());
    EXPECT_LT(parsed.error().text.size(), 100u) << "the reason stays short for huge input";
  }
}

TEST(PreferencesText, RefusalsSayWhichRuleIsBroken) {
  // The byte in the last reason counts from 1: the text up to the colon before the value is 48
  // bytes, "tru" takes 49 to 51, and byte 52 is the brace found where "e" was due.
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {R"({"music_app":"MUSIC"})", "the key \"accessibility_permission\" is missing"},
      {R"({"accessibility_permission":true})", "the key \"music_app\" is missing"},
      {R"({"music_app":"MUSIC","accessibility_permission":true,"music_app":"MUSIC"})", "a key is given twice"},
      {R"({"music_app":"music","accessibility_permission":true})",
       "\"music_app\" is not one of \"SPOTIFY\", \"MUSIC\", \"UNSET\""},
      {R"({"music_app":7,"accessibility_permission":true})", "\"music_app\" is not a string"},
      {R"({"music_app":"MUSIC","accessibility_permission":[]})", "\"accessibility_permission\" is not a boolean"},
      {R"([1])", "not a JSON object"},
      {R"({"music_app":"MUSIC","accessibility_permission":tru})", "not valid JSON (at byte 52)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = parse_preferences(c.text);
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error().text, c.reason);
  }
  // The brackets balance, so the parse is stopped by depth and not by a missing end. Without a
  // depth limit the text would parse as an array and be refused as "not a JSON object", hence the
  // check for the number in the reason.
  const auto deep = parse_preferences(std::string(100000, '[') + std::string(100000, ']'));
  ASSERT_FALSE(deep.has_value());
  EXPECT_NE(deep.error().text.find("64"), std::string::npos) << deep.error();
}

TEST_F(PreferencesTest, BadFilesLoadAsDefaults) {
  // The fourth case is exactly 1 MiB, which is within the size cap, so it is refused for its
  // content. Several others hold a readable "SPOTIFY" beside the broken rule, to show that a bad
  // file is dropped as a whole and not used in part.
  const std::string cases[] = {
      "",
      "{\"music_app\": \"SPOTIFY\",\n  \"accessibility_",
      std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16),
      std::string(1u << 20, 'x'),
      "{\"music_app\":\"SPOTIFY\",\"accessibility_permission\":true,\"accessibility_permission\":true}",
      "{\"music_app\":\"SPOTIFY\",\"accessibility_permission\":true}trailing",
      "{\"music_app\":\"music\",\"accessibility_permission\":true}",
      "{\"music_app\":\"SPOTIFY\"}",
      "{\"music_app\":\"SPOTIFY\",\"accessibility_permission\":\"yes\"}",
      "{\"music_app\":\"SPOT\xff\",\"accessibility_permission\":true}",
  };
  for (const auto& bytes : cases) {
    SCOPED_TRACE(bytes.substr(0, 60));
    // Replaces the content left by the previous case, so the cases do not depend on each other.
    put_file(bytes);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(load_preferences(), Preferences{});
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_file(file()), bytes) << "a bad file stays as it is";
    // One line that names the file and the reason.
    EXPECT_TRUE(said.starts_with("Ignoring the preferences file " + file().string() + ": ")) << said;
    EXPECT_TRUE(said.ends_with("; using the defaults (the first save keeps it as preferences.json.invalid)\n"))
        << said;
    // One newline in all, so the parser's reason must not bring line breaks of its own into the
    // message.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
}

TEST_F(PreferencesTest, AGoodFileOrNoFileIsReadSilently) {
  ::testing::internal::CaptureStderr();
  // The folder does not exist yet at this point: a missing file is a normal first start and earns
  // no message.
  EXPECT_EQ(load_preferences(), Preferences{});
  put_file(spotify_false);
  EXPECT_EQ(load_preferences(), (Preferences{MusicApp::SPOTIFY, false}));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// Loads in a thread so a read that blocks fails the test instead of hanging it.
Preferences load_within_seconds(int seconds, const std::function<void()>& unblock) {
  // A std::async future also waits in its destructor, so giving up after the timeout is not
  // enough; the blocked load has to be released by unblock() before this function can return.
  auto loading = std::async(std::launch::async, [] { return load_preferences(); });
  if (loading.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
    unblock();
    // A non-fatal failure, so control still reaches get() and collects the result of the released
    // load.
    ADD_FAILURE() << "loading the preferences blocked";
  }
  return loading.get();
}

TEST_F(PreferencesTest, OnlyRegularFilesOfAtMostOneMebibyteAreRead) {
  fs::create_directories(folder());
  // Both targets lie outside the preferences folder, so the cases below can reach them through a
  // link that is removed and made again.
  const fs::path fifo = home_.path() / "fifo";
  const fs::path big = home_.path() / "big.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  {
    // A valid record padded past the cap is refused without being read whole.
    std::ofstream out(big);
    out << spotify_false;
  }
  fs::resize_file(big, std::uintmax_t{1} << 32);  // sparse: 4 GiB that would flood memory
  // The links show that the rule is applied to what a path leads to, not to the link itself. The
  // reason also tells which check refused the file: its type or its size.
  const struct {
    const char* name;
    std::function<void()> make;
    const char* reason;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0); }, "not a regular file"},
      {"a link to a FIFO", [&] { fs::create_symlink(fifo, file()); }, "not a regular file"},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file()); }, "not a regular file"},
      {"a folder", [&] { fs::create_directory(file()); }, "not a regular file"},
      {"4 GiB", [&] { fs::create_symlink(big, file()); }, "larger than 1048576 bytes"},
      {"one byte over", [&] { write_file(file(), std::string(max_preferences_file_size + 1, ' ')); },
       "larger than 1048576 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes a link and not its target, so `big` and `fifo` survive from case to case. For the
    // first case there is nothing to remove, which is not an error.
    fs::remove(file());
    c.make();
    ::testing::internal::CaptureStderr();
    const Preferences loaded = load_within_seconds(10, [&] {
      // Opening the FIFO for writing lets a reader stuck in open() go on, and closing it gives
      // that reader the end of the file. O_NONBLOCK makes this open fail at once when there is no
      // reader, instead of blocking in turn.
      const int writer = ::open(file().c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
    });
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(loaded, Preferences{});
    EXPECT_EQ(said, "Ignoring the preferences file " + file().string() + ": " + c.reason +
                        "; using the defaults (the first save keeps it as preferences.json.invalid)\n");
  }
  // Exactly at the cap is still read (and refused only for what it holds).
  fs::remove(file());
  // The record is 65 bytes long, so the cap less 65 spaces go in front of it. Leading spaces are
  // valid JSON, so the record loads and shows that the file was read to its last byte.
  write_file(file(), std::string(max_preferences_file_size - std::string(spotify_false).size(), ' ') + spotify_false);
  EXPECT_EQ(load_preferences(), (Preferences{MusicApp::SPOTIFY, false}));
}

TEST_F(PreferencesTest, TheFirstSaveKeepsAnUnreadableFileBesideIt) {
  // JSON has no comments, so this does not parse although a person would see a valid choice in it.
  const std::string hand_written = "{\"music_app\": \"SPOTIFY\", // my player\n}";
  put_file(hand_written);
  ::testing::internal::CaptureStderr();
  *PREFERENCES.lock() = load_preferences();
  // The failed load left the default, MUSIC, in the record. Choosing the same player again still
  // writes the file, so the copy is made even when the value does not change.
  ASSERT_TRUE(set_music_app("music").has_value());
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(read_file(folder() / "preferences.json.invalid"), hand_written);
  EXPECT_EQ(read_file(file()), "{\n  \"music_app\": \"MUSIC\",\n  \"accessibility_permission\": false\n}");
  EXPECT_NE(said.find("Kept the unreadable preferences file as " + (folder() / "preferences.json.invalid").string()),
            std::string::npos)
      << said;

  // A readable file is replaced without a copy; an older copy is never overwritten.
  ASSERT_TRUE(set_music_app("spotify").has_value());
  EXPECT_FALSE(fs::exists(folder() / "preferences.json.invalid.1"));
  // Nothing loads this text before the next save, so the save itself must look at the file it is
  // about to replace and not rely on what an earlier load found.
  put_file("garbage");
  ASSERT_TRUE(set_music_app("music").has_value());
  EXPECT_EQ(read_file(folder() / "preferences.json.invalid"), hand_written);
  // The names count up: the plain .invalid first, then .invalid.1, then .invalid.2 for the FIFO
  // below.
  EXPECT_EQ(read_file(folder() / "preferences.json.invalid.1"), "garbage");

  // A FIFO in its place is kept too (as the FIFO), and replaced by a file.
  fs::remove(file());
  ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
  ASSERT_TRUE(set_music_app("spotify").has_value());
  // Looks at the type and not the content, because opening a FIFO for reading with no writer would
  // block.
  EXPECT_EQ(fs::status(folder() / "preferences.json.invalid.2").type(), fs::file_type::fifo);
  EXPECT_EQ(read_file(file()), spotify_false);
}

TEST_F(PreferencesTest, StaleTemporaryFilesAreRemovedAtStart) {
  fs::create_directories(folder());
  // Of these names only those with 4242, 1 and 77 have the full form: a leading dot, the file's
  // name, digits and .tmp. The others miss one part of it (a letter in the number, no number,
  // another name, no leading dot) and must survive.
  for (const char* name : {".preferences.json.4242.tmp", ".preferences.json.1.tmp", ".preferences.json.77.tmp",
                           ".preferences.json.x1.tmp", ".preferences.json..tmp", "notes.tmp", "preferences.json.7.tmp"})
    write_file(folder() / name, "{\n  \"music_app\": \"SP");
  // A save in progress (another process holds its lock) is left alone.
  const int writing = ::open((folder() / ".preferences.json.77.tmp").c_str(), O_RDONLY);
  ASSERT_GE(writing, 0);
  // An flock belongs to the open file description and not to the process, so a separate open of
  // the same file by load_preferences meets this lock just as it would meet another process's.
  ASSERT_EQ(::flock(writing, LOCK_EX), 0);
  load_preferences();
  ::close(writing);
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder())) names.insert(entry.path().filename().string());
  // Just 4242 and 1 are gone: 77 was locked, and the rest do not have the form of a temporary
  // file.
  EXPECT_EQ(names, (std::set<std::string>{".preferences.json.77.tmp", ".preferences.json.x1.tmp",
                                          ".preferences.json..tmp", "notes.tmp", "preferences.json.7.tmp"}));
}

TEST_F(PreferencesTest, ASymbolicLinkIsSavedThroughAndStaysALink) {
  // Outside the preferences folder, as when a user keeps the settings elsewhere and links to them.
  const fs::path dotfiles = home_.path() / "dotfiles" / "vellumbar";
  fs::create_directories(dotfiles);
  fs::create_directories(folder());
  const struct {
    const char* name;
    std::function<fs::path()> link;  // makes preferences.json a link; returns the file it leads to
  } cases[] = {
      {"absolute", [&] {
         write_file(dotfiles / "prefs.json", spotify_false);
         fs::create_symlink(dotfiles / "prefs.json", file());
         return dotfiles / "prefs.json";
       }},
      {"relative, through a second link", [&] {
         write_file(dotfiles / "real.json", spotify_false);
         fs::create_symlink("real.json", dotfiles / "middle.json");
         // A relative target is resolved from the folder that holds the link: from the preferences
         // folder, ".." is home_, and middle.json then leads to real.json in its own folder.
         fs::create_symlink("../dotfiles/vellumbar/middle.json", file());
         return dotfiles / "real.json";
       }},
      {"to a file not made yet", [&] {
         // The link dangles, so the save has to create the target rather than treat the link as
         // missing or replace it.
         fs::create_symlink(dotfiles / "new.json", file());
         return dotfiles / "new.json";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(file());
    const fs::path target = c.link();
    // Starts from the other player, so that both the record and the target file have something to
    // change.
    PREFERENCES.lock()->music_app = MusicApp::SPOTIFY;
    ASSERT_TRUE(set_music_app("music").has_value());
    // A rename onto the link's own path would have put a plain file here and left the target with
    // its old text.
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(read_file(target), "{\n  \"music_app\": \"MUSIC\",\n  \"accessibility_permission\": false\n}");
    EXPECT_EQ(load_preferences().music_app, MusicApp::MUSIC);
    // Both folders are searched, since a temporary file could have been made beside the link or
    // beside its target.
    for (const fs::path& dir : {folder(), dotfiles})
      for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
  }
}

TEST_F(PreferencesTest, ALinkToSomethingElseThanAFileIsNotReplaced) {
  fs::create_directories(folder());
  const fs::path fifo = home_.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A device, a FIFO and a folder: three kinds of target that exist but cannot hold the
  // preferences.
  for (const fs::path& target : {fs::path("/dev/null"), fifo, home_.path()}) {
    SCOPED_TRACE(target);
    fs::remove(file());
    fs::create_symlink(target, file());
    ::testing::internal::CaptureStderr();
    const auto saved = set_music_app("spotify");
    ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(saved.has_value());
    // The message names the link's path first and then where it leads, so the user can find both.
    EXPECT_EQ(saved.error().text, "Failed to save the preferences to " + file().string() + ": it is a link to " +
                                      target.string() + ", which is not a regular file");
    // The refusal comes before anything is moved or replaced: the link is still there and still
    // has its old target.
    EXPECT_EQ(fs::read_symlink(file()), target);
    EXPECT_EQ(get_preferences().music_app, MusicApp::SPOTIFY) << "the record keeps the choice";
  }
  // Run as root, a save that renamed a file over the target would have replaced the system's own
  // device.
  EXPECT_TRUE(fs::exists("/dev/null") && fs::is_character_file("/dev/null"));
}

TEST_F(PreferencesTest, GoodFileLoads) {
  // Both values differ from the defaults, MUSIC and false, so falling back to the defaults could
  // not pass for a load.
  put_file("{\"music_app\":\"UNSET\",\"accessibility_permission\":true}");
  EXPECT_EQ(load_preferences(), (Preferences{MusicApp::UNSET, true}));
}

TEST_F(PreferencesTest, NoFileGivesDefaultsAndCreatesNothing) {
  EXPECT_EQ(load_preferences(), Preferences{});
  EXPECT_EQ(preferences_json(get_preferences()).dump(), R"({"music_app":"MUSIC","accessibility_permission":false})");
  // Loading must not create the folder; the first save does that.
  EXPECT_FALSE(fs::exists(folder()));
}

TEST_F(PreferencesTest, FolderIsAFileGivesDefaults) {
  // Makes a folder named preferences.json, so the path exists but holds no text to read.
  fs::create_directories(file());
  EXPECT_EQ(load_preferences(), Preferences{});
}

TEST_F(PreferencesTest, SetMusicAppWritesTheExactBytesAndCreatesTheFolder) {
  set_music_app("SPOTIFY");
  EXPECT_EQ(read_file(file()), spotify_false);
  EXPECT_EQ(get_preferences().music_app, MusicApp::SPOTIFY);
  struct stat status {};
  ASSERT_EQ(stat(file().c_str(), &status), 0);
  // The mask can be read only by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 the file must have mode 0644, the mode of any newly created file, even though the text
  // first goes to a temporary file.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
}

TEST_F(PreferencesTest, SetMusicAppIgnoresLetterCase) {
  const struct {
    const char* app;
    MusicApp expected;
  } cases[] = {{"Music", MusicApp::MUSIC},     {"spotify", MusicApp::SPOTIFY}, {"MUSIC", MusicApp::MUSIC},
               {"SpOtIfY", MusicApp::SPOTIFY}, {"music", MusicApp::MUSIC}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.app);
    // Starts from the player that is not expected; otherwise a call that did nothing would pass.
    PREFERENCES.lock()->music_app = c.expected == MusicApp::MUSIC ? MusicApp::SPOTIFY : MusicApp::MUSIC;
    set_music_app(c.app);
    EXPECT_EQ(get_preferences().music_app, c.expected);
    EXPECT_EQ(load_preferences().music_app, c.expected);
  }
}

TEST_F(PreferencesTest, SetMusicAppWithOtherTextChangesAndWritesNothing) {
  // UNSET is valid in the file but is not a choice the setter accepts. Surrounding spaces are not
  // trimmed, and the full-width letters at the end show that they do not match plain ones.
  for (const char* app : {"", "UNSET", "unset", " spotify", "spotify ", "Apple Music", "Spotify\n", "ＭＵＳＩＣ"}) {
    SCOPED_TRACE(app);
    set_music_app(app);
    EXPECT_EQ(get_preferences(), Preferences{});
    // Without a folder there was no attempt to save, not even one that wrote the same values.
    EXPECT_FALSE(fs::exists(folder()));
  }
  put_file("hand-written");
  // A refused name must also leave an unreadable file where it is: moving it aside is part of a
  // save, and no save takes place.
  set_music_app("nope");
  EXPECT_EQ(read_file(file()), "hand-written");
}

TEST_F(PreferencesTest, ExtraKeyIsDroppedByTheNextSave) {
  // The unknown key does not make the file unreadable, so its two known values are taken.
  put_file(R"({"music_app":"UNSET","theme":"dark","accessibility_permission":true})");
  *PREFERENCES.lock() = load_preferences();
  EXPECT_EQ(get_preferences(), (Preferences{MusicApp::UNSET, true}));
  EXPECT_EQ(preferences_json(get_preferences()).dump(), R"({"music_app":"UNSET","accessibility_permission":true})");
  // The save writes the record and not an edited copy of the file, so "theme" goes, while the
  // permission that came from the file stays true.
  set_music_app("music");
  EXPECT_EQ(read_file(file()), "{\n  \"music_app\": \"MUSIC\",\n  \"accessibility_permission\": true\n}");
}

TEST_F(PreferencesTest, SaveLeavesNoTemporaryFile) {
  // The first save creates the file and the second replaces it, so both paths are covered before
  // the folder is listed.
  set_music_app("spotify");
  set_music_app("music");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder())) names.push_back(entry.path().filename().string());
  // Compares the whole listing, which also rules out a .invalid copy of a file that was readable.
  EXPECT_EQ(names, std::vector<std::string>{"preferences.json"});
}

TEST_F(PreferencesTest, SaveReplacesTheFileInsteadOfRewritingIt) {
  // A reader holding the old file keeps seeing a whole old text, never a cut one.
  put_file(std::string(4096, ' ') + R"({"music_app":"MUSIC","accessibility_permission":false})");
  struct stat before {};
  ASSERT_EQ(stat(file().c_str(), &before), 0);
  set_music_app("spotify");
  struct stat after {};
  ASSERT_EQ(stat(file().c_str(), &after), 0);
  // The old file still exists while the new one is written, so its inode number cannot be reused;
  // a different number means that another file was put in its place.
  EXPECT_NE(before.st_ino, after.st_ino);
  EXPECT_EQ(read_file(file()), spotify_false);
}

// The saves below fail inside a child process (the file-size limit and the user
// switch must not touch the test runner); the child reports through its exit code:
// 7 when the record kept the change and the file kept its old text.
class FailingSaveDeathTest : public ::testing::Test {
 protected:
  FailingSaveDeathTest() : config_("XDG_CONFIG_HOME", home_.path().string()) {
    // In this style the child runs the test binary again and builds the fixture anew. It therefore
    // has a temporary folder and a record of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    fs::create_directories(folder());
    write_file(file(), old_text);
    *PREFERENCES.lock() = Preferences{MusicApp::MUSIC, true};
  }

  // For cases where the failing condition may stay in force while the result is checked; the other
  // case calls report() itself after lifting its limit.
  [[noreturn]] void save_and_report() {
    set_music_app("spotify");
    report();
  }

  [[noreturn]] void report() {
    // The permission must still be true as well: the change touches the player alone, even when
    // the save fails.
    const bool kept = get_preferences() == Preferences{MusicApp::SPOTIFY, true};
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder())) names.push_back(entry.path().filename().string());
    // The listing must hold just the one name, so neither a leftover temporary file nor a .invalid
    // copy goes unnoticed.
    const bool whole = read_file(file()) == old_text && names == std::vector<std::string>{"preferences.json"};
    // A child that gave up root only for its effective ids takes them back here, to be able to
    // delete the folder. The user comes first, because changing the group back needs root's
    // rights.
    if (getuid() == 0 && (seteuid(0) != 0 || setegid(0) != 0)) std::_Exit(3);
    home_.remove();  // the child ends without running destructors
    std::_Exit(kept && whole ? 7 : 1);
  }

  fs::path folder() const { return home_.path() / "com.vellumbar.Amber-Lagoon"; }
  fs::path file() const { return folder() / "preferences.json"; }

  // Leading spaces are valid JSON but are not written by a save, so any rewrite of the file shows,
  // even one with the same values.
  const std::string old_text = std::string(64, ' ') + R"({"music_app":"MUSIC","accessibility_permission":true})";
  TempDir home_;
  ScopedEnv config_;
};

// A disk that fills up in the middle of the write: the old file stays whole and no
// temporary file is left behind.
TEST_F(FailingSaveDeathTest, WriteFailingHalfWayLeavesTheOldFileWhole) {
  // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the child.
  // Only the soft limit is lowered, so it can be raised again. Both write ends of the pipe are
  // closed before the read, which then returns 0 rather than blocking if nothing was reported. The
  // pattern is anchored at both ends, so the report must be the whole of standard error.
  EXPECT_EXIT(
      {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        if (getrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
        const rlimit unlimited = limit;
        limit.rlim_cur = 20;  // shorter than the text
        // Standard error is a file here too: hold the report in a pipe until the limit is lifted.
        int report_pipe[2];
        if (pipe(report_pipe) != 0) std::_Exit(2);
        const int standard_error = dup(2);
        dup2(report_pipe[1], 2);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
        set_music_app("spotify");
        setrlimit(RLIMIT_FSIZE, &unlimited);
        dup2(standard_error, 2);
        close(report_pipe[1]);
        char text[4096];
        const ssize_t length = read(report_pipe[0], text, sizeof text);
        if (length > 0 && write(2, text, static_cast<size_t>(length)) != length) std::_Exit(2);
        report();
      },
      ::testing::ExitedWithCode(7),
      "^Failed to save the preferences to /[^\n]*/com.vellumbar.Amber-Lagoon/preferences.json: File too large\n$");
}

TEST_F(FailingSaveDeathTest, ReadOnlyFolderIsReportedAndTheRecordKeepsTheChange) {
  // The child acts as another user, who needs to read and pass through this outer folder to reach
  // the preferences.
  fs::permissions(home_.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  // Creating or renaming a file needs write permission on the folder, whatever the mode of the
  // file itself, so this alone stops the save.
  fs::permissions(folder(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // The group is changed before the user, since a process without root's rights could no longer do
  // it. Only the effective ids change; the real user stays root, which lets report() switch back.
  EXPECT_EXIT(
      {
        // Root writes anywhere: act as an ordinary user.
        if (geteuid() == 0 && (setegid(65534) != 0 || seteuid(65534) != 0)) std::_Exit(2);
        save_and_report();
      },
      ::testing::ExitedWithCode(7),
      "^Failed to save the preferences to /[^\n]*/com.vellumbar.Amber-Lagoon/preferences.json: Permission denied\n$");
}

TEST_F(PreferencesTest, FailedSaveWhenTheFileIsAFolder) {
  // The folder has content, so it can neither be replaced by a rename nor be removed as an empty
  // one.
  fs::create_directories(file() / "inside");
  ::testing::internal::CaptureStderr();
  const auto saved = set_music_app("spotify");
  const std::string stderr_text = ::testing::internal::GetCapturedStderr();
  ASSERT_FALSE(saved.has_value()) << "a failed save is not reported as done";
  // The caller and standard error get the same text; the log adds just the newline.
  EXPECT_EQ(stderr_text, saved.error().text + "\n");
  EXPECT_EQ(get_preferences().music_app, MusicApp::SPOTIFY);
  EXPECT_TRUE(fs::is_directory(file()));
  EXPECT_TRUE(stderr_text.starts_with("Failed to save the preferences to " + file().string() + ": ")) << stderr_text;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder())) names.push_back(entry.path().filename().string());
  // A folder at this path is not moved aside as .invalid either, unlike the FIFO in the earlier
  // test.
  EXPECT_EQ(names, std::vector<std::string>{"preferences.json"}) << "the temporary file is removed";
}

TEST_F(PreferencesTest, AMissingConfigurationFolderIsCreatedPrivately) {
  // Two levels are missing, "fresh" and ".config", so the save has to create more than its own
  // folder.
  const fs::path config_home = home_.path() / "fresh" / ".config";
  // Overrides the value set by the fixture for the length of this test.
  ScopedEnv config("XDG_CONFIG_HOME", config_home.string());
  set_music_app("spotify");
  EXPECT_EQ(read_file(config_home / "com.vellumbar.Amber-Lagoon" / "preferences.json"), spotify_false);
  for (const fs::path& created : {home_.path() / "fresh", config_home}) {
    struct stat status {};
    ASSERT_EQ(::stat(created.c_str(), &status), 0) << created;
    // The folders are closed to other users, while the file itself follows the process's mask.
    EXPECT_EQ(status.st_mode & 0777, 0700u) << created;
  }
}

TEST_F(PreferencesTest, AConfigurationFolderThatCannotBeMadeFailsTheSaveOnly) {
  // A plain file in the middle of the path makes creating the folder fail, even for root, whom a
  // permission check would not stop.
  write_file(home_.path() / "a-file", "not a folder");
  ScopedEnv config("XDG_CONFIG_HOME", (home_.path() / "a-file" / "config").string());
  ::testing::internal::CaptureStderr();
  set_music_app("spotify");
  const std::string stderr_text = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(stderr_text.starts_with("Failed to save the preferences to ")) << stderr_text;
  EXPECT_NE(stderr_text.find("Not a directory"), std::string::npos) << stderr_text;
  // The choice takes effect for the running program even though it could not be stored.
  EXPECT_EQ(get_preferences().music_app, MusicApp::SPOTIFY);
}

TEST(AppDataFolder, XdgConfigHomeThenHomeThenUserDatabase) {
  TempDir temp;
  {
    // HOME is set as well and leads elsewhere, so the result shows which of the two wins.
    ScopedEnv config("XDG_CONFIG_HOME", (temp.path() / "cfg").string());
    ScopedEnv home("HOME", (temp.path() / "home").string());
    EXPECT_EQ(preferences_folder(), temp.path() / "cfg" / "com.vellumbar.Amber-Lagoon");
  }
  {
    // An empty value counts as unset and falls through to HOME, where ".config" is added to the
    // path.
    ScopedEnv config("XDG_CONFIG_HOME", std::string());
    ScopedEnv home("HOME", (temp.path() / "home").string());
    EXPECT_EQ(preferences_folder(), temp.path() / "home" / ".config" / "com.vellumbar.Amber-Lagoon");
  }
  {
    // One variable is absent and the other empty, so both ways of having no value lead to the user
    // database.
    ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv home("HOME", std::string());
    const fs::path from_database = fs::path(getpwuid(getuid())->pw_dir) / ".config" / "com.vellumbar.Amber-Lagoon";
    EXPECT_EQ(preferences_folder(), from_database);
  }
}

TEST(SharedPreferencesTest, ExactlyOneThreadLoadsAndTheOthersWait) {
  // Static because the loader is turned into a plain function pointer by the unary plus, and a
  // lambda that captures cannot be converted to one.
  static std::atomic<int> loads{0};
  // The 200 ms pause keeps the first load going long enough for the other threads to arrive in the
  // middle of it. A second loader, or a copy handed out too early, would then show in the counts.
  static SharedPreferences shared{+[] {
    ++loads;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return Preferences{MusicApp::SPOTIFY, true};
  }};
  std::vector<std::thread> threads;
  std::atomic<int> saw_loaded{0};
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      // Counts only threads that got the loaded values; one that returned during the load with the
      // defaults would leave the total below 8.
      if (shared.copy() == Preferences{MusicApp::SPOTIFY, true}) ++saw_loaded;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(loads.load(), 1);
  EXPECT_EQ(saw_loaded.load(), 8);
}

// The process-wide record loads lazily from the file; a fresh process shows it.
TEST(PreferencesDeathTest, ProcessWideRecordLoadsTheFileOnFirstUse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir home;
  fs::create_directories(home.path() / "com.vellumbar.Amber-Lagoon");
  write_file(home.path() / "com.vellumbar.Amber-Lagoon" / "preferences.json",
             R"({"music_app":"UNSET","accessibility_permission":true})");
  ScopedEnv config("XDG_CONFIG_HOME", home.path().string());
  // The child starts with a record that nothing has touched, so get_preferences() has to load it.
  // It deletes its own folder first because _Exit skips destructors; code 7 cannot be confused
  // with an ordinary end.
  EXPECT_EXIT(
      {
        const Preferences loaded = get_preferences();
        home.remove();
        std::_Exit(loaded == Preferences{MusicApp::UNSET, true} ? 7 : 1);
      },
      ::testing::ExitedWithCode(7), "");
}

// The program keeps the record in memory and says once at start, and at each save, why
// nothing is read or written.
TEST(PreferencesDeathTest, NoHomeMeansNeverLoadedNorSavedAndSaysSo) {
  // Only root may change to any user id it likes.
  if (geteuid() != 0) GTEST_SKIP() << "needs to switch to a user without an account";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The group goes before the user, because setuid as root gives up root for good. The exit codes
  // tell the failing step: 2 the switch, 3 a folder found after all, 4 a record that is not the
  // default, 5 a save reported as done, 1 a choice not kept. The anchored pattern allows each
  // message once, so the second get_preferences() must not try to load again.
  EXPECT_EXIT(
      {
        // A user id with no entry in the user database, and no HOME: no folder at all.
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("HOME");
        if (setgid(54321) != 0 || setuid(54321) != 0) std::_Exit(2);
        if (preferences_folder().has_value()) std::_Exit(3);
        if (get_preferences() != Preferences{}) std::_Exit(4);
        if (set_music_app("spotify").has_value()) std::_Exit(5);
        std::_Exit(get_preferences().music_app == MusicApp::SPOTIFY ? 7 : 1);
      },
      ::testing::ExitedWithCode(7),
      "^Cannot read the preferences: there is no folder for them \\(XDG_CONFIG_HOME and HOME are unset, and the "
      "user database has no home for this user\\); using the defaults, kept in memory only\n"
      "Failed to save the preferences: there is no folder for them \\(XDG_CONFIG_HOME and HOME are unset, and the "
      "user database has no home for this user\\)\n$");
}

}  // namespace
}  // namespace vellumbar
