// Child processes started with fork and exec and read through poll, and the process
// list from /proc.
#include "platform/processes.hpp"

#include "platform/exit_cleanup.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

extern char** environ;

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Fd read;
  Fd write;
};

Result<Pipe> make_pipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return fail(std::string("cannot make a pipe: ") + std::strerror(errno));
  return Pipe{Fd(ends[0]), Fd(ends[1])};
}

// The process groups of the children being waited for, so they can be ended when the
// program exits while one hangs. Never destroyed: the exit handler runs after static
// destructors may have run.
struct RunningChildren {
  std::mutex mutex;
  std::set<pid_t> groups;
};
RunningChildren& running_children() {
  static RunningChildren* children = [] {
    auto* created = new RunningChildren;
    register_exit_cleanup();
    return created;
  }();
  return *children;
}

class RegisteredGroup {
 public:
  explicit RegisteredGroup(pid_t group) : group_(group) {
    std::lock_guard lock(running_children().mutex);
    running_children().groups.insert(group_);
  }
  ~RegisteredGroup() {
    std::lock_guard lock(running_children().mutex);
    running_children().groups.erase(group_);
  }
  RegisteredGroup(const RegisteredGroup&) = delete;
  RegisteredGroup& operator=(const RegisteredGroup&) = delete;

 private:
  pid_t group_;
};

// The program's path through the search path, resolved before the fork: the child
// may only call what is safe between fork and exec.
std::optional<std::string> find_program(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr && *path != '\0' ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    dirs.remove_prefix(colon + 1);
  }
}

void stop_group(pid_t pid) {
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
}

// What waiting for the child's end found.
struct ExitWait {
  enum class Outcome { Exited, DeadlinePassed, WaitFailed };
  Outcome outcome = Outcome::Exited;
  int status = 0;  // waitpid's status when Exited; errno when WaitFailed
};

// Waits for the child's end until `deadline`. A failed waitpid (the child reaped
// elsewhere, SIGCHLD ignored) is its own outcome: its status says nothing about the exit.
ExitWait wait_for_exit(pid_t pid, int pidfd, Clock::time_point deadline) {
  while (true) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return {ExitWait::Outcome::Exited, status};
    if (done < 0 && errno != EINTR) return {ExitWait::Outcome::WaitFailed, errno};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return {ExitWait::Outcome::DeadlinePassed, 0};
    if (pidfd >= 0) {
      pollfd entry{pidfd, POLLIN, 0};
      ::poll(&entry, 1, static_cast<int>(left));
    } else {
      ::poll(nullptr, 0, static_cast<int>(std::min<long long>(left, 10)));
    }
  }
}

std::string bound_text(std::size_t bytes) {
  if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
  if (bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string process_timeout_error(std::string_view program, std::chrono::milliseconds timeout) {
  std::string bound = timeout.count() % 1000 == 0 ? std::to_string(timeout.count() / 1000) + " s"
                                                  : std::to_string(timeout.count()) + " ms";
  return std::string(program) + " did not finish within " + bound + " and was stopped";
}

std::string process_output_cap_error(std::string_view program, std::string_view stream, std::size_t cap) {
  return std::string(program) + " wrote more than " + bound_text(cap) + " to its " + std::string(stream) +
         " and was stopped";
}

void end_running_children() {
  RunningChildren& children = running_children();
  std::lock_guard lock(children.mutex);
  for (pid_t group : children.groups) stop_group(group);
}

Result<ProcessOutput> run_program(const std::string& program, const std::vector<std::string>& args,
                                  std::chrono::milliseconds timeout) {
  return run_program(program, args, RunOptions{.timeout = timeout});
}

Result<ProcessOutput> run_program(const std::string& program, const std::vector<std::string>& args,
                                  const RunOptions& options) {
  const auto deadline = Clock::now() + options.timeout;
  const auto path = find_program(program);
  if (!path) return fail("Failed to execute child process \u201c" + program + "\u201d (No such file or directory)");

  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  Fd null_device(::open("/dev/null", O_RDWR | O_CLOEXEC));
  if (null_device.get() < 0) return fail(std::string("cannot open /dev/null: ") + std::strerror(errno));
  auto out = make_pipe();
  auto err = make_pipe();
  auto exec_report = make_pipe();  // carries errno when exec fails; closes by itself when it succeeds
  if (!out) return fail(out.error());
  if (!err) return fail(err.error());
  if (!exec_report) return fail(exec_report.error());
  const pid_t parent = ::getpid();
  const char* path_text = path->c_str();
  // A child that may be left running (a handler in the foreground) must outlive the
  // thread that started it, which is what PR_SET_PDEATHSIG watches.
  const bool dies_with_us = options.stop_at_timeout;

  const pid_t pid = ::fork();
  if (pid < 0) return fail(std::string("cannot start ") + program + ": " + std::strerror(errno));
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    ::setpgid(0, 0);  // its own group, so a timeout stops whatever it started too
    if (dies_with_us) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // it ends with us even when we are killed
      if (::getppid() != parent) ::_exit(127);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::dup2(null_device.get(), 0);
    ::dup2(options.capture_output ? out->write.get() : null_device.get(), 1);
    ::dup2(options.capture_output ? err->write.get() : null_device.get(), 2);
    const int report = exec_report->write.get();
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);  // nothing else of ours reaches the child
    ::execve(path_text, argv.data(), environ);
    const int error = errno;
    [[maybe_unused]] auto ignored = ::write(report, &error, sizeof error);
    ::_exit(127);
  }
  ::setpgid(pid, pid);  // also from this side, so the group exists before we may signal it
  RegisteredGroup registered(pid);
  out->write.reset();
  err->write.reset();
  exec_report->write.reset();
  null_device.reset();

  int exec_error = 0;
  while (true) {
    const ssize_t got = ::read(exec_report->read.get(), &exec_error, sizeof exec_error);
    if (got < 0 && errno == EINTR) continue;
    if (got != static_cast<ssize_t>(sizeof exec_error)) exec_error = 0;
    break;
  }
  if (exec_error != 0) {
    ::waitpid(pid, nullptr, 0);
    return fail("Failed to execute child process \u201c" + program + "\u201d (" + std::strerror(exec_error) + ")");
  }

  Fd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  ProcessOutput output;
  struct Stream {
    Fd* fd;
    std::string* bytes;
    std::size_t cap;
    const char* name;
  };
  Stream streams[] = {{&out->read, &output.stdout_bytes, options.max_stdout_bytes, "standard output"},
                      {&err->read, &output.stderr_bytes, options.max_stderr_bytes, "standard error"}};
  if (!options.capture_output) {
    out->read.reset();
    err->read.reset();
  }

  char buffer[65536];
  // Reads what is there; false once the stream passed its cap (the child is then stopped).
  auto read_some = [&](Stream& stream) {
    const std::size_t room = stream.cap + 1 - stream.bytes->size();
    const ssize_t got = ::read(stream.fd->get(), buffer, std::min(sizeof buffer, room));
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (got <= 0) {
      stream.fd->reset();
      return true;
    }
    stream.bytes->append(buffer, static_cast<std::size_t>(got));
    return stream.bytes->size() <= stream.cap;
  };
  auto over_cap = [&](const Stream& stream) -> Result<ProcessOutput> {
    stop_group(pid);
    ::waitpid(pid, nullptr, 0);
    return fail(process_output_cap_error(program, stream.name, stream.cap));
  };
  bool child_ended = false;
  while (!child_ended && (streams[0].fd->get() >= 0 || streams[1].fd->get() >= 0)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd entries[3];
    nfds_t count = 0;
    Stream* polled[2];
    for (Stream& stream : streams) {
      if (stream.fd->get() < 0) continue;
      entries[count] = pollfd{stream.fd->get(), POLLIN, 0};
      polled[count++] = &stream;
    }
    const nfds_t streams_polled = count;
    if (pidfd.get() >= 0) entries[count++] = pollfd{pidfd.get(), POLLIN, 0};
    if (::poll(entries, count, static_cast<int>(std::min<long long>(left, 60'000))) < 0 && errno != EINTR) break;
    for (nfds_t i = 0; i < streams_polled; ++i) {
      if (entries[i].revents != 0 && !read_some(*polled[i])) return over_cap(*polled[i]);
    }
    child_ended = count > streams_polled && entries[streams_polled].revents != 0;
  }
  if (child_ended) {
    // All it wrote is in the pipes now; something it started may hold them open for
    // ever, so take what is there without waiting for their end.
    for (Stream& stream : streams) {
      if (stream.fd->get() < 0) continue;
      ::fcntl(stream.fd->get(), F_SETFL, ::fcntl(stream.fd->get(), F_GETFL) | O_NONBLOCK);
      while (stream.fd->get() >= 0) {
        const std::size_t before = stream.bytes->size();
        if (!read_some(stream)) return over_cap(stream);
        if (stream.fd->get() >= 0 && stream.bytes->size() == before) break;  // empty for now
      }
    }
  }

  // Both outputs ended (or were never read): wait for the exit itself, still bounded.
  const ExitWait waited = wait_for_exit(pid, pidfd.get(), deadline);
  if (waited.outcome == ExitWait::Outcome::WaitFailed) {
    return fail("cannot learn how " + program + " ended: waitpid: " + std::strerror(waited.status));
  }
  if (waited.outcome == ExitWait::Outcome::DeadlinePassed) {
    if (!options.stop_at_timeout) {
      // Left running; a thread of its own reaps it when it ends, so no zombie stays.
      std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
      std::string text = process_timeout_error(program, options.timeout);
      text.replace(text.rfind("and was stopped"), std::string_view("and was stopped").size(), "and was left running");
      return timed_out(std::move(text));
    }
    stop_group(pid);
    ::waitpid(pid, nullptr, 0);
    return timed_out(process_timeout_error(program, options.timeout));
  }
  // A grandchild may still hold the pipes open after the child ended; it is not ours
  // to wait for.
  output.exited_normally = WIFEXITED(waited.status);
  output.exit_code = output.exited_normally ? WEXITSTATUS(waited.status) : -1;
  return output;
}

void ProcessList::refresh() {
  names_.clear();
  std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
  if (!proc) return;
  while (const dirent* entry = readdir(proc.get())) {
    const std::string_view pid = entry->d_name;
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string_view::npos) continue;
    // A process may end between the listing and the read; it is then simply not listed.
    const int comm = openat(dirfd(proc.get()), (std::string(pid) + "/comm").c_str(), O_RDONLY | O_CLOEXEC);
    if (comm < 0) continue;
    char name[64];
    const ssize_t length = read(comm, name, sizeof name);
    close(comm);
    if (length <= 0) continue;
    names_.emplace_back(name, name[length - 1] == '\n' ? length - 1 : length);
  }
}

bool ProcessList::has_process_named(std::string_view name) const {
  for (const auto& process_name : names_) {
    if (process_name == name) return true;
  }
  return false;
}

}  // namespace platform
