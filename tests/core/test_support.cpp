/*
 * Gives tests throwaway surroundings that last as long as the object that makes them: folders,
 * environment variables, scripted tools, a named process and an X server. The larger helpers are
 * built from the smaller ones, so a fake tool is a script in a TempDir that a ScopedEnv puts on
 * PATH, and the X server publishes its display through a ScopedEnv. Cleanup rests on destruction
 * order, with a variable restored or a child reaped before what it refers to disappears. The
 * environment belongs to the whole process, so overlapping overrides must end in the reverse order
 * of their start.
 */
#include "tests/core/test_support.hpp"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace vellumbar::testing {
namespace fs = std::filesystem;

TempDir::TempDir() {
  // mkdtemp replaces the six X characters in place, so it needs a writable buffer and pattern
  // holds the real name afterwards.
  std::string pattern = (fs::temp_directory_path() / "vb-core-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() { remove(); }

// Errors are ignored because this also runs from the destructor. Clearing path_ at the end makes a
// second call return at once, so a test may remove the folder early.
void TempDir::remove() {
  if (path_.empty()) return;
  std::error_code ignored;
  // A test may have made a folder read-only; give write access back so it can go.
  for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    // The iterator opens a subfolder only when it is incremented, so the permissions have to be
    // added while it still stands on the entry.
    if (it->is_directory(ignored)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
  path_.clear();
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // The old value is copied before setenv can invalidate the pointer. An empty saved_ means the
  // variable was unset, which differs from being set to an empty text.
  if (const char* old = std::getenv(name_.c_str())) saved_ = old;
  if (value) {
    setenv(name_.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedEnv::~ScopedEnv() {
  if (saved_) {
    setenv(name_.c_str(), saved_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

// A file that is missing or cannot be opened reads as an empty string. FakePlayer's polling and
// stdin_of for a tool that was never called both get that answer instead of an error.
std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
}

namespace {
std::string current_path_variable() {
  const char* path = std::getenv("PATH");
  return path != nullptr ? path : "/usr/bin:/bin";
}
}  // namespace

// dir_ is declared before path_, so the folder exists when PATH is built, and PATH is restored
// before the folder is removed.
FakeTools::FakeTools() : path_("PATH", dir_.path().string() + ":" + current_path_variable()) {}

void FakeTools::add(const std::string& name, const std::string& body) {
  const fs::path script = dir_.path() / name;
  const std::string log = (dir_.path() / name).string();
  // The script counts the argument files already there to number its own: the first call writes
  // name.args.0, the second name.args.1. It then reads standard input to its end before the body
  // runs, so the body finds nothing left to read and a caller must close its end of the pipe.
  write_file(script, "#!/bin/sh\n"
                     "n=$(ls '" + log + ".args.'* 2>/dev/null | wc -l)\n"
                     "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + log + ".args.'$n\n"
                     "cat >> '" + log + ".stdin'\n" +
                     body + "\n");
  fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// Reads the numbered files from 0 up and stops at the first gap. A call without arguments leaves
// an empty file and so gives an empty list, which still counts as a call.
std::vector<std::vector<std::string>> FakeTools::calls(const std::string& name) const {
  std::vector<std::vector<std::string>> result;
  for (int n = 0;; ++n) {
    const fs::path file = dir_.path() / (name + ".args." + std::to_string(n));
    if (!fs::exists(file)) break;
    const std::string bytes = read_file(file);
    std::vector<std::string> args;
    size_t start = 0;
    // Each argument ends with a NUL, so "a\0b c\0" gives "a" and "b c"; spaces, newlines and empty
    // arguments survive.
    for (size_t nul = bytes.find('\0'); nul != std::string::npos; nul = bytes.find('\0', start)) {
      args.push_back(bytes.substr(start, nul - start));
      start = nul + 1;
    }
    result.push_back(std::move(args));
  }
  return result;
}

std::string FakeTools::stdin_of(const std::string& name) const { return read_file(dir_.path() / (name + ".stdin")); }

// Linux takes the process name from the file that is executed, hence the copy under the wanted
// name. It keeps only 15 bytes of it, so a longer name would never match below and the constructor
// would throw after about a second (200 tries of 5 ms).
FakePlayer::FakePlayer(const std::string& name) {
  const fs::path program = dir_.path() / name;
  fs::copy_file("/bin/sleep", program);
  fs::permissions(program, fs::perms::owner_all);
  const std::string path = program.string();
  char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>("600"), nullptr};
  if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, environ) != 0) {
    throw std::runtime_error("cannot start the fake player");
  }
  // The process list must see the new name before the test looks.
  const fs::path comm = fs::path("/proc") / std::to_string(pid_) / "comm";
  for (int i = 0; i < 200; ++i) {
    std::string text = read_file(comm);
    if (text == name + "\n") return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  throw std::runtime_error("the fake player did not take its name");
}

FakePlayer::~FakePlayer() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    // Without the wait the killed child would stay in the process list as a zombie. The folder
    // with its program goes only after this.
    waitpid(pid_, nullptr, 0);
  }
}

PrivateXServer::PrivateXServer() {
  // Xvfb picks a free display number itself and writes it to the pipe, so tests run in
  // parallel never share a server. -noreset: otherwise the server resets whenever its
  // last client leaves and turns away whoever connects meanwhile.
  int ready[2];
  // Both ends close on exec, so no other program the tests start inherits them. An early return
  // here or below leaves pid_ at -1, which running() reports as false.
  if (pipe2(ready, O_CLOEXEC) != 0) return;
  const std::string fd = std::to_string(ready[1]);
  const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset",
                        "-screen", "0", "1280x800x24", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // dup2 onto itself clears close-on-exec for the child alone.
  posix_spawn_file_actions_adddup2(&actions, ready[1], ready[1]);
  pid_t pid = -1;
  const int started = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end; otherwise the read below would never see the end of
  // the pipe if the server died, and would block forever.
  close(ready[1]);
  if (started != 0) {
    close(ready[0]);
    return;
  }
  std::string number;
  char byte = 0;
  while (read(ready[0], &byte, 1) == 1 && byte != '\n') number += byte;
  close(ready[0]);
  if (number.empty()) {  // the server died before it was ready
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return;
  }
  pid_ = pid;
  // A server that writes "99" gives ":99". DISPLAY changes only now, when the server is ready for
  // connections.
  display_ = ":" + number;
  env_.emplace("DISPLAY", display_);
}

PrivateXServer::~PrivateXServer() {
  // DISPLAY gets its old value back before the server ends, so it never names a dead one. SIGTERM
  // lets Xvfb remove its own lock file and socket.
  env_.reset();
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

}  // namespace vellumbar::testing
