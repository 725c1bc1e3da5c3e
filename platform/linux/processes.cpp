// Child processes through GLib's GSubprocess, and the process list from /proc.
#include "platform/processes.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <gio/gio.h>
#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <memory>

#include "platform/glib/owned.hpp"

namespace platform {
namespace {

template <class T>
using GObjectPtr = glib::Object<T>;
using GBytesPtr = glib::Bytes;
using GErrorPtr = glib::ErrorPtr;

// Each call iterates its own context, so callers on any thread never touch the
// default main context that GTK runs on.
class PrivateContext {
 public:
  PrivateContext() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_); }
  ~PrivateContext() {
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }
  PrivateContext(const PrivateContext&) = delete;
  PrivateContext& operator=(const PrivateContext&) = delete;
  GMainContext* get() const { return context_; }

 private:
  GMainContext* context_;
};

struct Communication {
  bool finished = false;
  bool timed_out = false;
  GBytesPtr stdout_bytes;
  GBytesPtr stderr_bytes;
  GErrorPtr error;
};

// The child leads its own process group, so a timeout can stop whatever it started too.
void become_group_leader(gpointer) { setpgid(0, 0); }

std::string bytes_to_string(GBytes* bytes) {
  if (bytes == nullptr) return {};
  gsize size = 0;
  auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  return std::string(data, size);
}

}  // namespace

std::string process_timeout_error(std::string_view program, std::chrono::milliseconds timeout) {
  std::string bound = timeout.count() % 1000 == 0 ? std::to_string(timeout.count() / 1000) + " s"
                                                  : std::to_string(timeout.count()) + " ms";
  return std::string(program) + " did not finish within " + bound + " and was stopped";
}

Result<ProcessOutput> run_program(const std::string& program, const std::vector<std::string>& args,
                                  std::chrono::milliseconds timeout) {
  return run_program(program, args, RunOptions{.timeout = timeout});
}

Result<ProcessOutput> run_program(const std::string& program, const std::vector<std::string>& args,
                                  const RunOptions& options) {
  const std::chrono::milliseconds timeout = options.timeout;
  PrivateContext context;

  std::vector<const gchar*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(program.c_str());
  for (const auto& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);

  // Standard input stays /dev/null (GSubprocess's default): the child reads nothing.
  const auto output_flags = options.capture_output ? G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE
                                                   : G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_SILENCE;
  GObjectPtr<GSubprocessLauncher> launcher(g_subprocess_launcher_new(static_cast<GSubprocessFlags>(output_flags)));
  g_subprocess_launcher_set_child_setup(launcher.get(), become_group_leader, nullptr, nullptr);

  GError* spawn_error = nullptr;
  GObjectPtr<GSubprocess> child(g_subprocess_launcher_spawnv(launcher.get(), argv.data(), &spawn_error));
  if (!child) {
    GErrorPtr owned(spawn_error);
    return fail(owned ? owned->message : "Failed to start " + program);
  }
  const std::string child_pid = g_subprocess_get_identifier(child.get()) ? g_subprocess_get_identifier(child.get()) : "";

  Communication state;
  GObjectPtr<GCancellable> cancellable(g_cancellable_new());
  g_subprocess_communicate_async(
      child.get(), nullptr, cancellable.get(),
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* state = static_cast<Communication*>(data);
        GBytes* out = nullptr;
        GBytes* err = nullptr;
        GError* error = nullptr;
        g_subprocess_communicate_finish(G_SUBPROCESS(source), result, &out, &err, &error);
        state->stdout_bytes.reset(out);
        state->stderr_bytes.reset(err);
        state->error.reset(error);
        state->finished = true;
      },
      &state);

  GSource* timer = g_timeout_source_new(static_cast<guint>(timeout.count()));
  g_source_set_callback(
      timer,
      [](gpointer data) -> gboolean {
        static_cast<Communication*>(data)->timed_out = true;
        return G_SOURCE_REMOVE;
      },
      &state, nullptr);
  g_source_attach(timer, context.get());

  while (!state.finished && !state.timed_out) g_main_context_iteration(context.get(), TRUE);
  g_source_destroy(timer);
  g_source_unref(timer);

  if (!state.finished && !options.stop_at_timeout) {
    // Left running: GLib reaps it when it ends, whether or not we still hold it.
    g_cancellable_cancel(cancellable.get());
    while (!state.finished) g_main_context_iteration(context.get(), TRUE);
    std::string text = process_timeout_error(program, timeout);
    text.replace(text.rfind("and was stopped"), std::string_view("and was stopped").size(), "and was left running");
    return timed_out(std::move(text));
  }
  if (!state.finished) {
    // Kill the whole group: a grandchild holding the pipes open must not keep us waiting.
    int pid = 0;
    std::from_chars(child_pid.data(), child_pid.data() + child_pid.size(), pid);
    if (pid > 0) kill(-pid, SIGKILL);
    g_subprocess_force_exit(child.get());
    g_cancellable_cancel(cancellable.get());
    while (!state.finished) g_main_context_iteration(context.get(), TRUE);
    g_subprocess_wait(child.get(), nullptr, nullptr);
    return timed_out(process_timeout_error(program, timeout));
  }
  if (state.error) return fail(state.error->message);

  ProcessOutput output;
  output.exited_normally = g_subprocess_get_if_exited(child.get());
  output.exit_code = output.exited_normally ? g_subprocess_get_exit_status(child.get()) : -1;
  output.stdout_bytes = bytes_to_string(state.stdout_bytes.get());
  output.stderr_bytes = bytes_to_string(state.stderr_bytes.get());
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
