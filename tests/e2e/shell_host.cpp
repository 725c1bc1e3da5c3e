// A small program on the real shell and the real stored page, for what the program
// itself does not trigger yet: events emitted by the core from a background thread,
// a window opened by the core at a route, close-request handlers and late replies.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "shell/app.hpp"
#include "shell/plugins/plugins.hpp"

using shell::Json;
using shell::Result;

namespace {

// Declares each command's arguments and how it runs; routines() has an entry under each of the
// same names. A new command needs both, and main joins them in the command table.
std::string commands_json = R"({
  "emit_burst":   { "args": { "event": "string", "count": "number" }, "runs": "async" },
  "emit_kept":    { "args": { "event": "string", "payload": "string" }, "runs": "async" },
  "open_window":  { "args": { "label": "string", "route": "string" }, "runs": "in_order" },
  "watch_close":  { "args": { "label": "string" }, "runs": "in_order" },
  "close_window": { "args": { "label": "string" }, "runs": "in_order" },
  "slow_reply":   { "args": {}, "runs": "async" },
  "add_tray":     { "args": {}, "runs": "in_order" }
})";

// A 16 x 16 opaque red PNG for the tray.
std::vector<uint8_t> red_square_png() {
  // Eight bits for each of the four channels. The fill colour is read as red, green, blue, alpha,
  // so 0xff0000ff is red at full opacity.
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 16, 16);
  gdk_pixbuf_fill(pixbuf, 0xff0000ff);
  gchar* buffer = nullptr;
  gsize size = 0;
  gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr);
  // The bytes are copied into the vector because the buffer belongs to GLib and must be released
  // with g_free.
  std::vector<uint8_t> png(buffer, buffer + size);
  g_free(buffer);
  g_object_unref(pixbuf);
  return png;
}

// A routine that only acts answers null on success and passes on the shell's error on failure, so
// the page can tell the two apart.
std::map<std::string, shell::Routine, std::less<>> routines() {
  return {
      {"emit_burst",
       [](const Json& args, const shell::CallContext& context) -> Result<Json> {
         // The payload is the index, which lets a test check order and completeness: a count of 3
         // sends 0, 1, 2. A failed emit ends the loop at once, with the earlier events already
         // sent; a count of 0 sends nothing and still succeeds.
         for (int i = 0; i < args["count"].get<int>(); ++i)
           if (auto sent = context.app.emit(args["event"].get<std::string>(), Json(i)); !sent) return shell::fail(sent.error());
         return Json(nullptr);
       }},
      {"emit_kept",
       [](const Json& args, const shell::CallContext& context) -> Result<Json> {
         if (auto sent = context.app.emit_and_keep(args["event"].get<std::string>(), args["payload"]); !sent)
           return shell::fail(sent.error());
         return Json(nullptr);
       }},
      {"open_window",
       [](const Json& args, const shell::CallContext& context) -> Result<Json> {
         shell::WindowOptions options;
         // The label is the key by which watch_close and close_window find the window again; it
         // doubles as the title.
         options.label = args["label"].get<std::string>();
         options.route = args["route"].get<std::string>();
         options.title = options.label;
         options.size = {420, 320};
         auto window = context.app.create_window(options);
         if (!window) return shell::fail(window.error());
         return Json(nullptr);
       }},
      {"watch_close",
       [](const Json& args, const shell::CallContext& context) -> Result<Json> {
         auto window = context.app.get_window(args["label"].get<std::string>());
         if (!window) return shell::fail("no such window");
         // The handler runs long after this routine has returned, so it captures its own copy of
         // the label and a pointer to the app, not the context or the window, which are local to
         // the call.
         auto label = window->label();
         auto* app = &context.app;
         auto watched = window->on_window_event([app, label](shell::WindowEvent event) {
           // Other window events are ignored. The emit result is dropped because no caller is
           // waiting for an answer at that point.
           if (event == shell::WindowEvent::CloseRequested) (void)app->emit("window-close-requested", Json(label));
         });
         if (!watched) return shell::fail(watched.error());
         return Json(nullptr);
       }},
      {"close_window",
       [](const Json& args, const shell::CallContext& context) -> Result<Json> {
         // A label without a window is answered as an error, so closing a window that is already
         // gone does not look like success.
         auto window = context.app.get_window(args["label"].get<std::string>());
         if (!window) return shell::fail("no such window");
         if (auto closed = window->close(); !closed) return shell::fail(closed.error());
         return Json(nullptr);
       }},
      {"add_tray",
       [](const Json&, const shell::CallContext& context) -> Result<Json> {
         shell::TrayOptions tray;
         tray.icon_png = red_square_png();
         // The first text of each pair is the id the handler receives, the second the visible
         // label. Choosing Quit emits "tray-menu" with "quit"; the handler itself does nothing
         // more.
         tray.menu = {{"settings", "Settings"}, {"quit", "Quit"}};
         tray.on_menu_event = [](shell::App& app, const std::string& id) { (void)app.emit("tray-menu", Json(id)); };
         if (auto added = context.app.add_tray(std::move(tray)); !added) return shell::fail(added.error());
         return Json(nullptr);
       }},
      {"slow_reply",
       [](const Json&, const shell::CallContext&) -> Result<Json> {
         // Holds the reply back for a second and a half, leaving a test time to act while the call
         // is still open. The command is declared async for this wait.
         std::this_thread::sleep_for(std::chrono::milliseconds(1500));
         return Json("late");
       }},
  };
}

}  // namespace

int main() {
  auto specs = shell::parse_command_specs(commands_json);
  // A parse error is carried over into table, so the one check below covers both bad JSON and a
  // table that cannot be built.
  auto table = specs ? shell::CommandTable::build(std::move(*specs), routines()) : shell::fail(specs.error());
  if (!table) {
    std::fprintf(stderr, "shell host: %s\n", table.error().text.c_str());
    return 1;
  }
  shell::AppConfig config;
  config.product_name = "shell-host";
  config.version = "0.0.1";
  config.identifier = "com.vellumbar.shell-host";
  shell::WindowOptions main;
  main.label = "main";
  main.route = "index.html";
  main.title = "shell-host";
  main.resizable = false;  // like the program's notch window, which the core resizes
  config.windows = {main};
  // The update settings come from the test, like the program's come from its build.
  if (const char* endpoint = std::getenv("SHELL_HOST_UPDATE_ENDPOINT")) config.updater.endpoints = {endpoint};
  if (const char* pubkey = std::getenv("SHELL_HOST_UPDATE_PUBKEY")) config.updater.pubkey = pubkey;
  // The stored page's bridge client speaks the program's names.
  config.pages = {.scheme = "vellumbar",
                  .call_event = "vellumbar:call",
                  .reply_event = "vellumbar:reply",
                  .delivery_event = "vellumbar:event",
                  .message_handler = "vellumbar",
                  .script_world = "vellumbar-bridge"};
  // Windows are matched by label. One opened with the label "settings" gets the same permissions
  // as the main window, while another label is not covered by this entry.
  config.capabilities = {{.identifier = "test",
                          .windows = {"main", "settings"},
                          .permissions = {"core:default", "core:window:allow-close", "core:window:allow-set-size",
                                          "core:window:allow-set-position", "updater:default"}}};
  shell::Builder builder;
  builder.plugin(shell::plugins::updater())
      .plugin(shell::plugins::shell_open())
      .plugin(shell::plugins::notification())
      .plugin(shell::plugins::process())
      .plugin(shell::plugins::dialog())
      .invoke_handler(std::move(*table));
  // The configuration must be complete by now, as run is what receives it. A failure to run prints
  // under the same prefix and gives the same exit code 1 as a bad command table.
  if (auto ran = builder.run(config); !ran) {
    std::fprintf(stderr, "shell host: %s\n", ran.error().text.c_str());
    return 1;
  }
  return 0;
}
