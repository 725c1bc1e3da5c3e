#pragma once
// The GTK backend's state behind App and Window: the windows with their GtkWindow and
// WebKitWebView, the shared web context, the tray. Main thread only, unless a member
// says otherwise.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app_instance.hpp"
#include "shell/app.hpp"
#include "shell/bridge.hpp"
#include "shell/grants.hpp"
#include "shell/operations.hpp"
#include "shell/page_files.hpp"

namespace shell {

struct WindowHost : std::enable_shared_from_this<WindowHost> {
  std::string label;
  bool resizable = true;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  std::vector<std::function<void(WindowEvent)>> event_handlers;
  std::map<std::string, int, std::less<>> listened_events;  // name → number of listens
  bool closing = false;
  std::string page_address;  // what the window shows, loaded again when its web process ends
  std::vector<std::chrono::steady_clock::time_point> page_ends;  // the recent ends, newest last
  bool page_given_up = false;  // it ended too often: not loaded again
  // The kept events whose script the page has in hand, each with the newest payload that
  // waits behind it: one script at a time for each event and one payload waiting, so a page
  // that is slow, or gone, never gathers a queue of them in this process.
  std::map<std::string, std::optional<Json>, std::less<>> kept_in_hand;
  unsigned document = 0;  // counts the documents the view has had; deliveries are for one
};

struct Tray;

struct AppState {
  // Held by the state alone; application handles hold it weakly (App::live_state), so work
  // queued with a handle does nothing once the state is gone. Declared before `app`.
  std::shared_ptr<const void> alive = std::make_shared<int>(0);
  // emit_and_keep's payloads not yet on the main thread; any thread. Before `app`, whose
  // handles share it.
  std::shared_ptr<LatestValues<Json>> kept_on_the_way = std::make_shared<LatestValues<Json>>();
  AppConfig config;
  std::string content_security_policy;  // config.pages' policy, sent with every page file
  App app{*this};
  std::optional<CommandTable> commands;
  OperationTable operations;  // every registered plugin's page operations
  Grants grants;
  PageFiles pages{stored_page_files()};
  WebKitWebContext* web_context = nullptr;
  WebKitSettings* web_settings = nullptr;              // opaque windows: not composited
  WebKitSettings* transparent_web_settings = nullptr;  // see-through windows: composited
  std::map<std::string, std::shared_ptr<WindowHost>, std::less<>> windows;
  // The last payload of each event sent with App::emit_and_keep, for pages that listen later.
  std::map<std::string, Json, std::less<>> kept_events;
  // Plugins' part in every new web view (notifications, …).
  std::vector<std::function<void(WebKitWebView*, const std::string& label)>> web_view_hooks;
  // Set by the link-opening plugin: hands an outside address to the system; true when taken.
  std::function<bool(const std::string& uri)> open_external_link;
  std::unique_ptr<Tray> tray;
  std::optional<Error> fatal_error;  // a failure of the set-up hook ends the loop with it
  std::unique_ptr<platform::InstanceName> instance_name;  // held while this is the running instance

  BridgeTables bridge_tables() const { return {*commands, operations, grants}; }
  // True for the program's own pages: its origin or a path under it.
  bool is_own_page(std::string_view uri) const { return is_under_origin(config.pages.origin(), uri); }
};

// The state behind an application handle.
inline AppState& state_of(App& app) { return app.state(); }

std::shared_ptr<WindowHost> find_window(AppState& state, std::string_view label);

// Creates the window with its web view and loads its route. Main thread.
Result<std::shared_ptr<WindowHost>> open_window(AppState& state, const WindowOptions& options);
// Runs the window's close handlers, then destroys it. Main thread.
void request_close(AppState& state, const std::shared_ptr<WindowHost>& host);

// Installs the page-file scheme and the notification permission on the shared web context.
void prepare_web_context(AppState& state);

// Bridge: the message handler and the world it lives in, and event delivery.
void attach_bridge(AppState& state, const std::shared_ptr<WindowHost>& host, WebKitUserContentManager* content);
void deliver_event(AppState& state, WindowHost& host, std::string_view event, const Json& payload);
// Delivers to every window listening for `event` (or only `target`). Main thread.
void broadcast_event(AppState& state, std::string_view event, const Json& payload,
                     std::optional<std::string_view> target = std::nullopt);
// A kept event's current value to `host`'s page: sent now when none is in its hands, else
// it replaces the one waiting (WindowHost::kept_in_hand). Main thread.
void deliver_kept_event(AppState& state, WindowHost& host, std::string_view event, const Json& payload);
// Delivers a kept event's value to every window listening for it. Main thread.
void broadcast_kept_event(AppState& state, std::string_view event, const Json& payload);
// The view's document is gone (a new one is committed, or its web process ended): its
// listens and the kept events on their way to it are forgotten. Main thread.
void forget_document(WindowHost& host);

Result<void> create_tray(AppState& state, TrayOptions options);

}  // namespace shell
