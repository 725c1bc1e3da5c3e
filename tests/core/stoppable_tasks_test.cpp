// The program's background tasks end when asked: the poller and the hover tracker
// return within moments of a stop, whatever they were waiting for, and are joined.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "src/music_backend.hpp"
#include "src/settings.hpp"
#include "src/stoppable_tasks.hpp"
#include "tests/core/test_support.hpp"

namespace vellumbar {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(StoppableTasks, StopAllAsksEachTaskAndWaitsForIt) {
  StoppableTasks tasks;
  std::atomic<int> ended{0};
  for (int i = 0; i < 3; ++i) {
    tasks.start([&](std::stop_token stop) {
      while (wait_unless_stopped(stop, 1h)) {
      }
      ++ended;
    });
  }
  EXPECT_EQ(tasks.running(), 3u);
  const auto asked = Clock::now();
  tasks.stop_all();
  EXPECT_EQ(ended.load(), 3) << "every task has ended when stop_all returns";
  EXPECT_LT(Clock::now() - asked, 1s);
  EXPECT_EQ(tasks.running(), 0u);

  bool ran = false;
  tasks.start([&](std::stop_token) { ran = true; });
  tasks.stop_all();
  EXPECT_FALSE(ran) << "nothing starts once the program is stopping";
}

TEST(StoppableTasks, AnExceptionEndsOnlyItsTask) {
  StoppableTasks tasks;
  ::testing::internal::CaptureStderr();
  tasks.start([](std::stop_token) { throw std::runtime_error("broken"); });
  tasks.stop_all();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "background task failed: broken\n");
}

TEST(StoppableTasks, WaitingLastsItsTimeUnlessStopped) {
  std::stop_source source;
  const auto started = Clock::now();
  EXPECT_TRUE(wait_unless_stopped(source.get_token(), 50ms));
  EXPECT_GE(Clock::now() - started, 50ms);
  source.request_stop();
  EXPECT_FALSE(wait_unless_stopped(source.get_token(), 1h));
}

// The scripting poller, stopped between two cycles (the tracker's test is with the
// notch's tests).
TEST(StoppableTasks, ThePollerEndsWhenStopped) {
  testing::TempDir home;
  testing::ScopedEnv config("XDG_CONFIG_HOME", home.path().string());
  *PREFERENCES.lock() = Preferences{};  // no permission: both tasks wait
  StoppableTasks tasks;
  std::atomic<int> sent{0};
  const auto backend = script_music_backend();
  tasks.start([&](std::stop_token stop) {
    backend->report_now_playing([&](const Music&) -> platform::Result<void> {
      ++sent;
      return {};
    }, stop);
  });
  std::this_thread::sleep_for(100ms);  // into its first wait (a stop before it is fine too)
  const auto asked = Clock::now();
  tasks.stop_all();
  EXPECT_LT(Clock::now() - asked, 500ms) << "neither waits out its pause";
  EXPECT_EQ(sent.load(), 0);
}

}  // namespace
}  // namespace vellumbar
