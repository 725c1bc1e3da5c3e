// Child processes started through the search path, and the process list.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "platform/processes.hpp"
#include "tests/core/test_support.hpp"

namespace platform {
namespace {

using vellumbar::testing::FakePlayer;
using vellumbar::testing::FakeTools;
using vellumbar::testing::read_file;

// Gone, or a zombie waiting for init to reap it.
bool is_running(int pid) {
  const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  const size_t end_of_name = stat.rfind(") ");
  if (end_of_name == std::string::npos) return false;
  const char state = stat[end_of_name + 2];
  return state != 'Z' && state != 'X';
}

TEST(RunProgram, ArgumentsReachTheChildUnchangedAndNothingIsReadFromStdin) {
  FakeTools tools;
  tools.add("probe", "printf 'out'; printf 'err' >&2; exit 3");
  const std::vector<std::string> args{"-e", "a b", "'quoted' \"double\" $HOME `id` ;|&", "", "line\nbreak"};
  const auto output = run_program("probe", args);
  ASSERT_TRUE(output.has_value()) << output.error();
  EXPECT_TRUE(output->exited_normally);
  EXPECT_EQ(output->exit_code, 3);
  EXPECT_FALSE(output->succeeded());
  EXPECT_EQ(output->stdout_bytes, "out");
  EXPECT_EQ(output->stderr_bytes, "err");
  EXPECT_EQ(tools.calls("probe"), std::vector<std::vector<std::string>>{args});
  EXPECT_EQ(tools.stdin_of("probe"), "");
}

TEST(RunProgram, LargeBinaryOutputIsCapturedWhole) {
  FakeTools tools;
  tools.add("probe", "head -c 3000000 /dev/zero; head -c 200000 /dev/zero >&2");
  const auto output = run_program("probe", {});
  ASSERT_TRUE(output.has_value());
  EXPECT_EQ(output->stdout_bytes, std::string(3000000, '\0'));
  EXPECT_EQ(output->stderr_bytes.size(), 200000u);
}

TEST(RunProgram, SignalIsNotANormalExit) {
  FakeTools tools;
  tools.add("probe", "kill -TERM $$");
  const auto output = run_program("probe", {});
  ASSERT_TRUE(output.has_value());
  EXPECT_FALSE(output->exited_normally);
  EXPECT_FALSE(output->succeeded());
}

TEST(RunProgram, MissingProgramFailsWithTheSystemsDescription) {
  const auto output = run_program("vellumbar-no-such-program", {});
  ASSERT_FALSE(output.has_value());
  EXPECT_EQ(output.error().kind, ErrorKind::Failed);
  EXPECT_NE(output.error().text.find("vellumbar-no-such-program"), std::string::npos) << output.error();
  EXPECT_NE(output.error().text.find("No such file or directory"), std::string::npos) << output.error();
}

TEST(RunProgram, ChildOutlivingTheBoundIsKilledWithWhatItStarted) {
  FakeTools tools;
  const auto pid_file = tools.dir() / "grandchild.pid";
  // The grandchild keeps the output pipes open; it must not keep the caller waiting.
  tools.add("probe", "sleep 60 & echo $! > '" + pid_file.string() + "'; wait");
  const auto started = std::chrono::steady_clock::now();
  const auto output = run_program("probe", {}, std::chrono::milliseconds(300));
  const auto elapsed = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(output.has_value());
  EXPECT_EQ(output.error(), (Error{ErrorKind::Timeout, "probe did not finish within 300 ms and was stopped"}));
  EXPECT_GE(elapsed, std::chrono::milliseconds(300));
  EXPECT_LT(elapsed, std::chrono::seconds(5));
  const int grandchild = std::stoi(read_file(pid_file));
  for (int i = 0; i < 100 && is_running(grandchild); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(is_running(grandchild)) << "the grandchild was stopped too";
  EXPECT_EQ(process_timeout_error("osascript", default_process_timeout), "osascript did not finish within 10 s and was stopped");
}

TEST(RunProgram, WithOutputsDiscardedAGrandchildHoldingThemDoesNotKeepTheCallerWaiting) {
  FakeTools tools;
  const auto pid_file = tools.dir() / "grandchild.pid";
  // Like xdg-open starting a browser that lives on after it.
  tools.add("opener", "sleep 60 & echo $! > '" + pid_file.string() + "'; echo handed over; exit 0");
  const auto started = std::chrono::steady_clock::now();
  const auto output = run_program("opener", {}, RunOptions{.timeout = std::chrono::seconds(20), .capture_output = false});
  const auto elapsed = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(output.has_value()) << output.error();
  EXPECT_TRUE(output->succeeded());
  EXPECT_EQ(output->stdout_bytes, "");
  EXPECT_LT(elapsed, std::chrono::seconds(10));
  const int grandchild = std::stoi(read_file(pid_file));
  EXPECT_TRUE(is_running(grandchild)) << "what the child started lives on";
  kill(grandchild, SIGKILL);
}

TEST(RunProgram, AChildLeftRunningAtTheBoundKeepsRunning) {
  FakeTools tools;
  const auto pid_file = tools.dir() / "child.pid";
  tools.add("handler", "echo $$ > '" + pid_file.string() + "'; exec sleep 60");
  const auto output = run_program(
      "handler", {}, RunOptions{.timeout = std::chrono::milliseconds(300), .capture_output = false, .stop_at_timeout = false});
  ASSERT_FALSE(output.has_value());
  EXPECT_EQ(output.error(), (Error{ErrorKind::Timeout, "handler did not finish within 300 ms and was left running"}));
  const int child = std::stoi(read_file(pid_file));
  EXPECT_TRUE(is_running(child));
  kill(child, SIGKILL);
  // Our own child: only we can reap it, and nothing may be left of it.
  const auto entry = "/proc/" + std::to_string(child);
  for (int i = 0; i < 500 && std::filesystem::exists(entry); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(std::filesystem::exists(entry)) << "reaped once it ended";
}

TEST(RunProgram, CallsFromManyThreadsAtOnce) {
  FakeTools tools;
  tools.add("probe", "printf '%s' \"$1\"");
  std::vector<std::future<std::string>> results;
  for (int i = 0; i < 16; ++i) {
    results.push_back(std::async(std::launch::async, [i] {
      auto output = run_program("probe", {std::to_string(i)});
      return output ? output->stdout_bytes : output.error().text;
    }));
  }
  for (int i = 0; i < 16; ++i) EXPECT_EQ(results[i].get(), std::to_string(i));
}

TEST(ProcessListTest, FindsExactWholeNamesOnly) {
  ProcessList processes;
  processes.refresh();
  EXPECT_FALSE(processes.has_process_named("Spotify"));
  FakePlayer player("Spotify");
  EXPECT_FALSE(processes.has_process_named("Spotify")) << "a snapshot until refreshed";
  processes.refresh();
  EXPECT_TRUE(processes.has_process_named("Spotify"));
  EXPECT_FALSE(processes.has_process_named("spotify"));
  EXPECT_FALSE(processes.has_process_named("Spotif"));
  EXPECT_FALSE(processes.has_process_named("Spotify "));
}

}  // namespace
}  // namespace platform
