#pragma once
// The shell's inner state behind App and Window. Main thread only, unless a member
// says otherwise.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/app.hpp"
#include "shell/grants.hpp"
#include "shell/page_files.hpp"

namespace shell {

// The program's own origin: every page the shell shows lives under it.
inline constexpr std::string_view page_scheme = "vellumbar";
inline constexpr std::string_view page_origin = "vellumbar://localhost";

bool is_own_page(std::string_view uri);

using Reply = std::function<void(Result<Json>)>;
// A plugin operation: called on the main thread; answers through `reply` exactly once,
// now or later, from any thread.
using OperationHandler = std::function<void(const Json& args, const CallContext& context, Reply reply)>;

struct WindowHost {
  std::string label;
  bool resizable = true;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  std::vector<std::function<void(WindowEvent)>> event_handlers;
  std::map<std::string, int, std::less<>> listened_events;  // name → number of listens
  bool closing = false;
};

struct Tray;

struct AppState {
  AppConfig config;
  App app{*this};
  std::optional<CommandTable> commands;
  Grants grants;
  PageFiles pages{stored_page_files()};
  WebKitWebContext* web_context = nullptr;
  WebKitSettings* web_settings = nullptr;              // opaque windows: not composited
  WebKitSettings* transparent_web_settings = nullptr;  // see-through windows: composited
  std::map<std::string, std::shared_ptr<WindowHost>, std::less<>> windows;
  std::map<std::string, OperationHandler, std::less<>> operations;  // full names, "plugin:x|y"
  // Plugins' part in every new web view (notifications, …).
  std::vector<std::function<void(WebKitWebView*, const std::string& label)>> web_view_hooks;
  // Set by the link-opening plugin: hands an outside address to the system; true when taken.
  std::function<bool(const std::string& uri)> open_external_link;
  std::unique_ptr<Tray> tray;
  std::optional<Error> fatal_error;  // a failure of the set-up hook ends the loop with it
};

std::shared_ptr<WindowHost> find_window(AppState& state, std::string_view label);

// Creates the window with its web view and loads its route. Main thread.
Result<std::shared_ptr<WindowHost>> open_window(AppState& state, const WindowOptions& options);
// Runs the window's close handlers, then destroys it. Main thread.
void request_close(AppState& state, const std::shared_ptr<WindowHost>& host);

// Installs the page-file scheme and the notification permission on the shared web context.
void prepare_web_context(AppState& state);

// Bridge: the message handler and the world it lives in, and event delivery.
void attach_bridge(AppState& state, const std::shared_ptr<WindowHost>& host, WebKitUserContentManager* content);
void deliver_event(WindowHost& host, std::string_view event, const Json& payload);
// Delivers to every window listening for `event` (or only `target`). Main thread.
void broadcast_event(AppState& state, std::string_view event, const Json& payload,
                     std::optional<std::string_view> target = std::nullopt);
Result<void> check_event_name(std::string_view event);

// The shell's own operations (app, event, window).
void register_core_operations(AppState& state);

Result<void> create_tray(AppState& state, TrayOptions options);

}  // namespace shell
