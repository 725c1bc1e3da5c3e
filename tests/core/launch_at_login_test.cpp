// The login entry behind the "Launch at login" switch: real files under a temporary
// configuration folder, checked by the desktop's own validator.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/autostart.hpp"
#include "src/launch_at_login.hpp"
#include "tests/core/test_support.hpp"

namespace vellumbar {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::ScopedEnv;
using testing::TempDir;
using testing::write_file;

// Gives the value of the first Exec key as it stands in the file, still quoted and escaped. The
// newline in the search ties the key to the start of a line, so TryExec= cannot match; 6 is the
// length of that newline plus "Exec=". Text without such a line gives an empty string.
std::string exec_line(const std::string& text) {
  auto start = text.find("\nExec=");
  if (start == std::string::npos) return {};
  start += 6;
  return text.substr(start, text.find('\n', start) - start);
}

// Joins the validator's output, with stderr merged in, and its end status. A test that expects
// exactly "exit 0" therefore also fails on a warning printed with status 0.
std::string validate(const fs::path& file) {
  const std::string command = "desktop-file-validate '" + file.string() + "' 2>&1";
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    // pclose gives a wait status, not an exit code: on Linux an exit code of 1 shows here as "exit
    // 256".
    output += "exit " + std::to_string(::pclose(pipe));
  }
  return output;
}

TEST(LaunchAtLogin, TheSwitchWritesAValidEntryForThisProgramAndRemovesIt) {
  TempDir config;
  ScopedEnv xdg("XDG_CONFIG_HOME", config.path().string());
  const fs::path entry = config.path() / "autostart" / "com.vellumbar.dev.desktop";

  // Nothing has been written yet: a missing entry, or a missing autostart folder, reads as off and
  // not as an error.
  EXPECT_EQ(launch_at_login(), false);
  // The call after << runs only if the assertion fails, to fetch the error text; on success the
  // switch is set once.
  ASSERT_TRUE(set_launch_at_login(true)) << set_launch_at_login(true).error();
  ASSERT_TRUE(fs::is_regular_file(entry));
  EXPECT_EQ(launch_at_login(), true);
  const std::string text = read_file(entry);
  // /proc/self/exe is the running test binary, so the entry must name the program that wrote it.
  // The comparison is with the bare path, which holds while the build folder has no characters
  // that Exec must quote.
  EXPECT_EQ(exec_line(text), fs::read_symlink("/proc/self/exe").string());
  EXPECT_NE(text.find("\nIcon=com.vellumbar.dev\n"), std::string::npos);
  EXPECT_EQ(validate(entry), "exit 0");
  EXPECT_EQ(fs::status(entry).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  // Written whole: no temporary file stays beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(entry.parent_path()), fs::directory_iterator()), 1);

  ASSERT_TRUE(set_launch_at_login(true));  // again: the same single entry
  EXPECT_EQ(read_file(entry), text);

  ASSERT_TRUE(set_launch_at_login(false));
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_EQ(launch_at_login(), false);
  EXPECT_TRUE(set_launch_at_login(false)) << "removing an absent entry succeeds";
}

TEST(LaunchAtLogin, WithoutXdgConfigHomeTheEntryGoesUnderHomeWithAPrivateConfigFolder) {
  TempDir home;
  ScopedEnv xdg("XDG_CONFIG_HOME", "");
  ScopedEnv home_env("HOME", home.path().string());
  ASSERT_TRUE(set_launch_at_login(true));
  EXPECT_TRUE(fs::is_regular_file(home.path() / ".config" / "autostart" / "com.vellumbar.dev.desktop"));
  struct stat status {};
  ASSERT_EQ(::stat((home.path() / ".config").c_str(), &status), 0);
  // The mask drops the file type bits that st_mode also carries. The switch had to create .config
  // here, so 0700 is the mode it chose for that folder.
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_EQ(launch_at_login(), true);
}

TEST(LaunchAtLogin, AnEntryTheUserSwitchedOffCountsAsOff) {
  TempDir config;
  ScopedEnv xdg("XDG_CONFIG_HOME", config.path().string());
  fs::create_directories(config.path() / "autostart");
  // Either key is enough by itself, so the state comes from what the entry says and not just from
  // its being there.
  for (const char* line : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
    write_file(config.path() / "autostart" / "com.vellumbar.dev.desktop",
               std::string("[Desktop Entry]\nType=Application\nName=VellumBar\nExec=/usr/bin/vellumbar\n") + line + "\n");
    EXPECT_EQ(launch_at_login(), false) << line;
  }
}

TEST(LaunchAtLogin, AFolderThatCannotBeWrittenIsAnErrorNamingIt) {
  TempDir config;
  // A file where the configuration folder should be: even root cannot create a folder in it.
  const fs::path blocked = config.path() / "not-a-folder";
  write_file(blocked, "x");
  ScopedEnv xdg("XDG_CONFIG_HOME", blocked.string());
  auto done = set_launch_at_login(true);
  ASSERT_FALSE(done);
  // rfind with position 0 tests for a prefix: the message must begin with the folder it could not
  // create, and a reason may follow.
  EXPECT_EQ(done.error().text.rfind("Launch at login: cannot create the folder " + (blocked / "autostart").string(), 0), 0u)
      << done.error().text;
  // No entry can be there, so the switch reads off.
  EXPECT_EQ(launch_at_login(), false);
}

TEST(LaunchAtLogin, ExecQuotesAndEscapesWhatTheFormatReserves) {
  struct Case {
    std::string path;
    std::string exec;
  };
  // Two layers of escaping apply. Inside quotes, a backslash goes before each quote, dollar,
  // backtick and backslash; then the file format doubles every backslash. So a"b is written a\\"b,
  // and one backslash becomes four. A space needs only the quotes, and a percent sign is doubled
  // because it starts a field code.
  const Case cases[] = {
      {"/usr/bin/vellumbar", "/usr/bin/vellumbar"},
      {"/opt/Vellum Bar/vellumbar", "\"/opt/Vellum Bar/vellumbar\""},
      {"/opt/100%/vellumbar", "/opt/100%%/vellumbar"},
      {"/opt/a\"b/$x`y", "\"/opt/a\\\\\"b/\\\\$x\\\\`y\""},
      {"/opt/back\\slash", "\"/opt/back\\\\\\\\slash\""},
  };
  TempDir folder;
  for (const auto& [path, exec] : cases) {
    auto text = platform::login_entry_text({.id = "com.vellumbar.dev", .name = "VellumBar", .comment = "c",
                                            .executable = path, .icon = "com.vellumbar.dev"});
    ASSERT_TRUE(text) << path;
    EXPECT_EQ(exec_line(*text), exec) << path;
    const fs::path file = folder.path() / "com.vellumbar.dev.desktop";
    write_file(file, *text);
    EXPECT_EQ(validate(file), "exit 0") << path;
  }
  // A newline would end the Exec line and turn the rest into a line of its own; a relative path
  // depends on the folder the session starts in. Both must give an error, not text.
  for (const std::string& bad : {std::string("/opt/new\nline"), std::string("relative/vellumbar")}) {
    auto text = platform::login_entry_text({.id = "x", .name = "x", .comment = "x", .executable = bad, .icon = "x"});
    EXPECT_FALSE(text) << bad;
  }
}

}  // namespace
}  // namespace vellumbar
