// Child processes started through the search path, and the process list.
#include <gtest/gtest.h>
#include <signal.h>

#include <sys/wait.h>

#include <chrono>
#include <functional>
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
  // The name in parentheses is free text and may hold ") " itself, so the search runs from the
  // end. In "7 (a) b) S 1" the last ") " comes just before "S", and the state letter stands two
  // characters after its start.
  const size_t end_of_name = stat.rfind(") ");
  // Text without the marker counts as not running, so the polling loops below end instead of
  // failing on it.
  if (end_of_name == std::string::npos) return false;
  const char state = stat[end_of_name + 2];
  return state != 'Z' && state != 'X';
}

TEST(RunProgram, ArgumentsReachTheChildUnchangedAndNothingIsReadFromStdin) {
  FakeTools tools;
  tools.add("probe", "printf 'out'; printf 'err' >&2; exit 3");
  // An option-like word, blanks, quotes, shell characters, an empty string and a line break: a
  // shell between the caller and the child would split or expand some of these, and careless
  // joining would lose the empty one.
  const std::vector<std::string> args{"-e", "a b", "'quoted' \"double\" $HOME `id` ;|&", "", "line\nbreak"};
  const auto output = run_program("probe", args);
  // A nonzero exit still gives a value. Errors are for calls with no exit to report, so callers
  // have to look at succeeded() as well.
  ASSERT_TRUE(output.has_value()) << output.error();
  EXPECT_TRUE(output->exited_normally);
  EXPECT_EQ(output->exit_code, 3);
  EXPECT_FALSE(output->succeeded());
  EXPECT_EQ(output->stdout_bytes, "out");
  EXPECT_EQ(output->stderr_bytes, "err");
  // The outer list holds one entry, so this also checks that the program ran exactly once.
  EXPECT_EQ(tools.calls("probe"), std::vector<std::vector<std::string>>{args});
  EXPECT_EQ(tools.stdin_of("probe"), "");
}

TEST(RunProgram, OutputUpToTheCapsIsCapturedWhole) {
  FakeTools tools;
  // 1048576 bytes are 1 MiB and 65536 are 64 KiB, exactly the two limits. The next test writes
  // 1048577 bytes and is refused, so both together pin the limits as inclusive.
  tools.add("probe", "head -c 1048576 /dev/zero; head -c 65536 /dev/zero >&2");
  const auto output = run_program("probe", {});
  ASSERT_TRUE(output.has_value()) << output.error();
  EXPECT_EQ(output->stdout_bytes, std::string(1048576, '\0'));
  EXPECT_EQ(output->stderr_bytes.size(), 65536u);
}

// The count includes the descriptor that the iterator opens on the directory itself. It is good
// only for comparing with another count from here, where the same extra one cancels out.
int open_descriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// Resident memory of this process in KiB.
long resident_kib() {
  const std::string status = read_file("/proc/self/status");
  const size_t at = status.find("VmRSS:");
  // The label is 6 characters long. std::stol skips the blanks after it and stops at the unit; -1
  // stands for a missing line.
  return at == std::string::npos ? -1 : std::stol(status.substr(at + 6));
}

TEST(RunProgram, AChildWritingPastTheCapIsStoppedWithWhatItStarted) {
  FakeTools tools;
  const auto pid_file = tools.dir() / "grandchild.pid";
  const struct {
    const char* body;
    const char* error;
  } cases[] = {
      {"cat /dev/zero", "probe wrote more than 1 MiB to its standard output and was stopped"},
      {"head -c 1048577 /dev/zero", "probe wrote more than 1 MiB to its standard output and was stopped"},
      {"cat /dev/zero >&2", "probe wrote more than 64 KiB to its standard error and was stopped"},
      {"(sleep 60; echo) & echo $! > 'PIDFILE'; yes 'endless line'",
       "probe wrote more than 1 MiB to its standard output and was stopped"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    std::string body = c.body;
    // The path is known only at run time, so the table carries a 7-character marker in its place.
    // Bodies without the marker stay as they are.
    if (const size_t at = body.find("PIDFILE"); at != std::string::npos) body.replace(at, 7, pid_file.string());
    tools.add("probe", body);
    const long memory_before = resident_kib();
    const auto started = std::chrono::steady_clock::now();
    const auto output = run_program("probe", {});
    ASSERT_FALSE(output.has_value());
    EXPECT_EQ(output.error(), (Error{ErrorKind::Failed, c.error}));
    // Half of the default bound, which reads as 10 s in a later test: a child stopped by its
    // timeout rather than by the cap would come too late.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "stopped at the cap, not the bound";
    // In KiB, so 16 MiB: ample for one full 1 MiB buffer, but not for storing an endless stream
    // until the child is stopped.
    EXPECT_LT(resident_kib() - memory_before, 16 * 1024) << "nothing past the cap is held";
  }
  // Only the last case writes this file, so it is read after the loop. The subshell there would go
  // on for 60 s by itself.
  const int grandchild = std::stoi(read_file(pid_file));
  // A killed process does not vanish at once, so this polls for up to 100 times 10 ms, about one
  // second.
  for (int i = 0; i < 100 && is_running(grandchild); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(is_running(grandchild)) << "what the child started is stopped too";
}

// The cap is the largest size allowed: 8 bytes pass under a cap of 8 and fail under 7. The message
// gives this small cap in bytes, where the default ones read as MiB and KiB.
TEST(RunProgram, ACustomCapIsHonoured) {
  FakeTools tools;
  tools.add("probe", "printf 12345678");
  EXPECT_EQ(run_program("probe", {}, RunOptions{.max_stdout_bytes = 8})->stdout_bytes, "12345678");
  EXPECT_EQ(run_program("probe", {}, RunOptions{.max_stdout_bytes = 7}).error().text,
            "probe wrote more than 7 bytes to its standard output and was stopped");
}

// AddressSanitizer holds freed memory back (its quarantine), so resident memory says nothing
// of what was freed there; its leak check at exit stands in for that part.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool freed_memory_is_held_back = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Here the compiler tells of the sanitizer through __has_feature. The check has an #if of its own
// because a preprocessor without that macro could not parse the call inside a shared condition.
constexpr bool freed_memory_is_held_back = true;
#else
constexpr bool freed_memory_is_held_back = false;
#endif
#else
constexpr bool freed_memory_is_held_back = false;
#endif

TEST(RunProgram, TimedOutCallsKeepNoDescriptorsNorBuffers) {
  FakeTools tools;
  // It prints, then hangs: what it printed must be let go with the call.
  tools.add("probe", "head -c 900000 /dev/zero; sleep 60");
  // What a first call sets up once and keeps must be in place before the baselines are taken, or
  // it would count as a leak.
  ASSERT_FALSE(run_program("probe", {}, std::chrono::milliseconds(200)).has_value());  // warm up
  const int descriptors = open_descriptors();
  const long memory = resident_kib();
  for (int i = 0; i < 20; ++i) {
    const auto output = run_program("probe", {}, std::chrono::milliseconds(200));
    ASSERT_FALSE(output.has_value());
    EXPECT_EQ(output.error().kind, ErrorKind::Timeout);
  }
  // Exact equality: even one descriptor left over from the 20 calls fails here.
  EXPECT_EQ(open_descriptors(), descriptors);
  if (!freed_memory_is_held_back) {
    // 20 times 900000 bytes are about 17500 KiB, more than twice the 8192 KiB allowed, so buffers
    // kept by the calls would show above ordinary noise.
    EXPECT_LT(resident_kib() - memory, 8 * 1024) << "20 calls of 900 KB each are all freed";
  }
}

TEST(RunProgram, AChildThatEndsWhileWhatItStartedHoldsThePipesAnswersAtOnce) {
  FakeTools tools;
  const auto pid_file = tools.dir() / "grandchild.pid";
  tools.add("probe", "sleep 60 & echo $! > '" + pid_file.string() + "'; printf done; exit 4");
  const auto started = std::chrono::steady_clock::now();
  // The sleeping grandchild inherits both pipes, so end of file would not come for 60 s. A call
  // that waited for it would reach the 20 s bound; the limit of 10 s below tells the two apart.
  const auto output = run_program("probe", {}, std::chrono::seconds(20));
  ASSERT_TRUE(output.has_value()) << output.error();
  EXPECT_EQ(output->stdout_bytes, "done");
  EXPECT_EQ(output->exit_code, 4);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  // The test ends the grandchild itself, so that no 60 s sleeper outlives it.
  kill(std::stoi(read_file(pid_file)), SIGKILL);
}

// A process of ours that runs a hanging child on a thread, then ends as `end` says;
// answers the hanging child's pid.
int hanging_child_of_a_process_that(const std::function<void()>& end) {
  FakeTools tools;
  const auto pid_file = tools.dir() / "child.pid";
  // The pid is written under another name and then renamed, so the file never exists half-written;
  // the forked process waits only for it to exist. With exec, sleep keeps the shell's pid, the one
  // recorded.
  tools.add("probe", "echo $$ > '" + pid_file.string() + "'.new; mv '" + pid_file.string() + "'.new '" +
                         pid_file.string() + "'; exec sleep 60");
  const pid_t program = fork();
  if (program == 0) {
    // The call blocks for as long as its child hangs, so it runs on a detached thread while the
    // main thread goes on to end the process in the middle of it.
    std::thread([] { (void)run_program("probe", {}, std::chrono::seconds(60)); }).detach();
    while (!std::filesystem::exists(pid_file)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    end();
    // Reached only if `end` returns. Without it the forked copy would go on running the test
    // program.
    std::_Exit(9);
  }
  int status = 0;
  // Once this returns the forked process is gone, so a child still running after it is an orphan.
  waitpid(program, &status, 0);
  if (!std::filesystem::exists(pid_file)) return -1;
  return std::stoi(read_file(pid_file));
}

// std::exit still runs exit handlers, while SIGKILL lets no code of the process run. Passing both
// means the child's end cannot depend on cleanup done by the dying process.
TEST(RunProgram, ChildrenEndWhenTheProgramEnds) {
  const struct {
    const char* name;
    std::function<void()> end;
  } cases[] = {
      {"exit", [] { std::exit(0); }},
      {"killed", [] { raise(SIGKILL); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int child = hanging_child_of_a_process_that(c.end);
    // Must come before the kill below: with a pid of -1, kill would signal every process it may
    // reach, and with 0 the test's own process group. A failed ASSERT leaves the test first.
    ASSERT_GT(child, 0);
    for (int i = 0; i < 300 && is_running(child); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(is_running(child)) << "no orphan is left";
    kill(child, SIGKILL);
  }
}

TEST(RunProgram, SignalIsNotANormalExit) {
  FakeTools tools;
  // In the script $$ is the shell itself, so the child dies by the signal and has no exit code of
  // its own. The call still gives a value, with exited_normally false.
  tools.add("probe", "kill -TERM $$");
  const auto output = run_program("probe", {});
  ASSERT_TRUE(output.has_value());
  EXPECT_FALSE(output->exited_normally);
  EXPECT_FALSE(output->succeeded());
}

// With SIGCHLD ignored the kernel reaps the child itself, so waitpid fails: the call
// cannot know how the child ended and must say so rather than report "exited with 0".
TEST(RunProgram, AnExitThatCannotBeCollectedIsAnErrorNotASuccess) {
  FakeTools tools;
  tools.add("probe", "exit 3");
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ASSERT_EQ(sigaction(SIGCHLD, &ignore, &previous), 0);
  const auto output = run_program("probe", {});
  // The handling of SIGCHLD belongs to the whole process, so it is put back right after the call,
  // before an ASSERT can leave the test and pass the ignored signal on to later ones.
  sigaction(SIGCHLD, &previous, nullptr);
  ASSERT_FALSE(output.has_value()) << "exit code read as " << output->exit_code;
  EXPECT_NE(output.error().text.find("waitpid"), std::string::npos) << output.error().text;
}

TEST(RunProgram, MissingProgramFailsWithTheSystemsDescription) {
  // No fake tool is set up, as the name must be found nowhere on the search path. A program that
  // cannot start is an error of kind Failed, unlike one that starts and exits with a nonzero code.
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
  // The bound leaves the shell time to start its grandchild on a loaded machine, under the
  // sanitizers too; a shorter one can end the shell before it has.
  const auto output = run_program("probe", {}, std::chrono::seconds(3));
  const auto elapsed = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(output.has_value());
  EXPECT_EQ(output.error(), (Error{ErrorKind::Timeout, "probe did not finish within 3 s and was stopped"}));
  // The lower limit shows that the child had its full time, the upper one that the call did not
  // wait for the 60 s sleeper holding the pipes.
  EXPECT_GE(elapsed, std::chrono::seconds(3));
  EXPECT_LT(elapsed, std::chrono::seconds(8));
  const int grandchild = std::stoi(read_file(pid_file));
  for (int i = 0; i < 100 && is_running(grandchild); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(is_running(grandchild)) << "the grandchild was stopped too";
  // Checks the wording alone, without running anything, and pins the default bound at 10 s.
  EXPECT_EQ(process_timeout_error("osascript", default_process_timeout), "osascript did not finish within 10 s and was stopped");
}

TEST(RunProgram, WithOutputsDiscardedAGrandchildHoldingThemDoesNotKeepTheCallerWaiting) {
  FakeTools tools;
  const auto pid_file = tools.dir() / "grandchild.pid";
  // Like xdg-open starting a browser that lives on after it.
  tools.add("opener", "sleep 60 & echo $! > '" + pid_file.string() + "'; echo handed over; exit 0");
  const auto started = std::chrono::steady_clock::now();
  // With capture_output off, the line the child echoes is dropped and stdout_bytes stays empty,
  // yet the exit is still collected and succeeded() holds.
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
  // With exec, sleep takes over the shell's pid, so the recorded pid is that of the direct child
  // and not of a grandchild.
  tools.add("handler", "echo $$ > '" + pid_file.string() + "'; exec sleep 60");
  const auto output = run_program(
      "handler", {}, RunOptions{.timeout = std::chrono::seconds(3), .capture_output = false, .stop_at_timeout = false});
  // Leaving the child running does not make the call a success: the error kind is still Timeout,
  // and only the wording differs.
  ASSERT_FALSE(output.has_value());
  EXPECT_EQ(output.error(), (Error{ErrorKind::Timeout, "handler did not finish within 3 s and was left running"}));
  const int child = std::stoi(read_file(pid_file));
  EXPECT_TRUE(is_running(child));
  kill(child, SIGKILL);
  // Our own child: only we can reap it, and nothing may be left of it.
  const auto entry = "/proc/" + std::to_string(child);
  // A zombie keeps its /proc entry until its parent collects it, so this waits for the entry to
  // vanish. is_running would be false for the zombie already and prove no reaping. The wait is at
  // most 5 s.
  for (int i = 0; i < 500 && std::filesystem::exists(entry); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(std::filesystem::exists(entry)) << "reaped once it ended";
}

TEST(RunProgram, CallsFromManyThreadsAtOnce) {
  FakeTools tools;
  tools.add("probe", "printf '%s' \"$1\"");
  std::vector<std::future<std::string>> results;
  for (int i = 0; i < 16; ++i) {
    // std::launch::async forces a thread for each call; the default policy could put them off and
    // run them one by one in get(). The index is copied, as the loop variable changes meanwhile.
    results.push_back(std::async(std::launch::async, [i] {
      auto output = run_program("probe", {std::to_string(i)});
      // A failed call returns its error text, so the comparison below fails with the reason in
      // view.
      return output ? output->stdout_bytes : output.error().text;
    }));
  }
  // Each call must get back its own number; output mixed up between concurrent calls would show as
  // a wrong one.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(results[i].get(), std::to_string(i));
}

TEST(ProcessListTest, FindsExactWholeNamesOnly) {
  ProcessList processes;
  processes.refresh();
  // Holds only on a machine where no process of this name is running yet.
  EXPECT_FALSE(processes.has_process_named("Spotify"));
  FakePlayer player("Spotify");
  EXPECT_FALSE(processes.has_process_named("Spotify")) << "a snapshot until refreshed";
  processes.refresh();
  EXPECT_TRUE(processes.has_process_named("Spotify"));
  // Near misses in turn: another case, a prefix one letter short, and a trailing blank. The player
  // is still in scope, so a loose match would find it.
  EXPECT_FALSE(processes.has_process_named("spotify"));
  EXPECT_FALSE(processes.has_process_named("Spotif"));
  EXPECT_FALSE(processes.has_process_named("Spotify "));
}

}  // namespace
}  // namespace platform
