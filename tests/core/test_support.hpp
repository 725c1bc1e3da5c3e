#pragma once
// Shared pieces of the core tests: temporary folders, environment overrides, fake
// system tools first on PATH, a fake player process, and a private X server.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vellumbar::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Removes the folder now (a child process that ends with _Exit runs no destructors).
  void remove();

 private:
  std::filesystem::path path_;
};

// Sets (or, with nothing, unsets) an environment variable; restores it when destroyed.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

// Executable shell scripts in a temporary folder put first on PATH. Each tool made by
// `record_and_run` appends its arguments (NUL-separated, one call per file) and its
// standard input to files named after it, then runs `body`.
class FakeTools {
 public:
  FakeTools();
  const std::filesystem::path& dir() const { return dir_.path(); }

  // A script `name` whose remaining lines are `body` (POSIX sh).
  void add(const std::string& name, const std::string& body);
  // The arguments of each call of `name`, in call order.
  std::vector<std::vector<std::string>> calls(const std::string& name) const;
  // What `name` read from its standard input, all calls together.
  std::string stdin_of(const std::string& name) const;

 private:
  TempDir dir_;
  ScopedEnv path_;
};

// A copy of /bin/sleep running under `name` (its process name), until destroyed.
class FakePlayer {
 public:
  explicit FakePlayer(const std::string& name);
  ~FakePlayer();
  FakePlayer(const FakePlayer&) = delete;
  FakePlayer& operator=(const FakePlayer&) = delete;

 private:
  TempDir dir_;
  pid_t pid_ = -1;
};

// An Xvfb of its own on a display number it picked; DISPLAY points at it while it lives.
class PrivateXServer {
 public:
  PrivateXServer();
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;
  bool running() const { return pid_ > 0; }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::optional<ScopedEnv> env_;
};

}  // namespace vellumbar::testing
