// The preferences file survives a process killed at any moment of a save, and saves
// racing on several threads leave it equal to the record in memory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "src/settings.hpp"
#include "tests/core/test_support.hpp"

namespace vellumbar {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::ScopedEnv;
using testing::TempDir;

std::vector<std::string> temporary_files(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().ends_with(".tmp")) names.push_back(entry.path().filename().string());
  }
  return names;
}

// Starts the saver and returns once it has saved at least once.
pid_t start_saver(int& output) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipe_ends[1], 1);
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
    ::execl(PREFERENCES_SAVER, PREFERENCES_SAVER, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipe_ends[1]);
  output = pipe_ends[0];
  return pid;
}

TEST(PreferencesCrash, AKillAtAnyMomentLeavesTheOldOrTheNewRecord) {
  TempDir home;
  ScopedEnv config("XDG_CONFIG_HOME", home.path().string());
  const fs::path folder = home.path() / "com.vellumbar.Amber-Lagoon";
  const std::string spotify = preferences_text({MusicApp::SPOTIFY, false});
  const std::string music = preferences_text({MusicApp::MUSIC, false});

  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delay_us(0, 3000);
  constexpr int kills = 60;
  int left_temporary = 0;
  for (int round = 0; round < kills; ++round) {
    int output = -1;
    const pid_t saver = start_saver(output);
    ASSERT_GT(saver, 0);
    char byte = 0;
    ASSERT_EQ(::read(output, &byte, 1), 1) << "the saver never saved";
    ::close(output);
    // A random moment within the next few saves (each takes about a millisecond).
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    ASSERT_EQ(::kill(saver, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(saver, &status, 0), saver);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saver ended by itself: " << status;

    const std::string text = read_file(folder / "preferences.json");
    ASSERT_TRUE(text == spotify || text == music) << "after kill " << round << ": [" << text << "]";
    if (!temporary_files(folder).empty()) ++left_temporary;
  }
  // The next start clears what the killed saves left.
  load_preferences();
  EXPECT_EQ(temporary_files(folder), std::vector<std::string>{});
  std::cout << kills << " kills; " << left_temporary << " left a temporary file, each removed at the next start\n";
}

TEST(PreferencesCrash, RacingSavesLeaveTheFileEqualToTheRecord) {
  TempDir home;
  ScopedEnv config("XDG_CONFIG_HOME", home.path().string());
  *PREFERENCES.lock() = Preferences{};
  const fs::path file = home.path() / "com.vellumbar.Amber-Lagoon" / "preferences.json";
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  // A reader beside the writers only ever sees a whole record.
  std::thread reader([&] {
    while (!done) {
      const FileReading reading = read_preferences_file(file);
      if (reading.state == FileReading::State::Unreadable) ++torn;
    }
  });
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([t] {
      for (int i = 0; i < 100; ++i) {
        if (t % 2 == 0) {
          EXPECT_TRUE(set_music_app((i + t) % 3 == 0 ? "Spotify" : "music").has_value());
        } else {
          EXPECT_TRUE(ask_accessibility_permission([](bool) { return true; }));
        }
      }
    });
  }
  for (auto& writer : writers) writer.join();
  done = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_EQ(read_file(file), preferences_text(get_preferences()));
  EXPECT_TRUE(get_preferences().accessibility_permission);
  EXPECT_EQ(temporary_files(file.parent_path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace vellumbar
