#pragma once
// The running application and the builder that starts it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/commands.hpp"
#include "shell/config.hpp"
#include "shell/json.hpp"
#include "shell/latest_values.hpp"
#include "shell/tray.hpp"
#include "shell/window.hpp"

namespace shell {

class Plugin;
// The backend's state of the running application; complete only inside the backend
// (shell/gtk/app_state.hpp).
struct AppState;

// The application handle given to the set-up hook, command routines, plugin operations
// and tray handlers. All members may be called from any thread. The backend
// implements them, all but exit().
//
// A handle is weak: copies of it live on in work queued for the main thread, and once the
// state it belongs to has ended that work finds nothing (get_window() answers nothing,
// emit() delivers nothing, the rest fail) instead of touching freed memory.
class App {
 public:
  explicit App(AppState& state);

  const AppConfig& config() const;

  std::optional<Window> get_window(std::string_view label);
  Result<Window> create_window(const WindowOptions& options);

  // Delivers `event` with `payload` to every listener of that name in every window,
  // in emission order.
  Result<void> emit(std::string_view event, const Json& payload);
  // Like emit(), and the shell keeps `payload` as the event's current value: a page that
  // starts listening to `event` later (a window opened or reloaded after the last
  // change) is handed it at once instead of waiting for the next change. Only the current
  // value matters, so a newer payload replaces one not yet delivered, on its way to the
  // main thread or to a page that has not taken the one before: however fast the values
  // come, each page has at most one in hand and one waiting, and a page whose web
  // process has ended none.
  Result<void> emit_and_keep(std::string_view event, const Json& payload);

  Result<void> add_tray(TrayOptions options);
  // Calls `handler` on the main thread whenever the display's monitors change at run
  // time: one added or removed, resized, moved, rescaled, or another made primary. A
  // single change may be reported more than once.
  Result<void> on_monitors_changed(std::function<void()> handler);

  // Ends the process at once with `code`; no window is closed first.
  [[noreturn]] void exit(int code);

  // For the backend and its plugins only.
  AppState& state() { return *state_; }
  // The state while it lives, else nullptr; for work that may run after it ended. Main
  // thread only: the state ends there, so what this returns stays valid for the rest of
  // the task.
  AppState* live_state() const { return alive_.expired() ? nullptr : state_; }
  // What an operation through a handle of an ended application fails with.
  static std::string ended_error() { return "the application has ended"; }

 private:
  AppState* state_;
  std::weak_ptr<const void> alive_;
  // Shared by every handle of the application: emit_and_keep's payloads not yet on the
  // main thread.
  std::shared_ptr<LatestValues<Json>> kept_on_the_way_;
};

using SetupHook = std::function<Result<void>(App&)>;

class Builder {
 public:
  Builder();
  ~Builder();
  // Registered in call order, after the shell's own plugins (core_plugins()).
  Builder& plugin(std::unique_ptr<Plugin> plugin);
  Builder& setup(SetupHook hook);
  Builder& invoke_handler(CommandTable table);
  // One instance per desktop session: the application holds its identifier as a name on
  // the session bus, and a later start, instead of running beside it, asks it to come
  // forward (`on_activate` runs on its main thread) and ends with status 0. Without a
  // session bus that is said on standard error and the application runs.
  Builder& single_instance(std::function<void(App&)> on_activate);
  // Builds the application from `config`, creates its declared windows, and runs the
  // event loop on this (the main) thread until it ends; returns at once when another
  // instance runs (single_instance). Fails when the application cannot be built or started.
  // SIGTERM and SIGINT end the process as App::exit(0) does; losing the display or the
  // session bus ends it with status 1, said in one line.
  Result<void> run(AppConfig config);

 private:
  std::vector<std::unique_ptr<Plugin>> plugins_;
  SetupHook setup_;
  std::optional<CommandTable> commands_;
  std::function<void(App&)> on_activate_;  // set: single instance
};

}  // namespace shell
