// The routine behind each command of the schema (src/bridge_schema.json).
#include "src/commands.hpp"

#include "platform/desktop_portal.hpp"
#include "platform/focused_window.hpp"
#include "platform/json/bounded_json.hpp"
#include "platform/log.hpp"
#include "shell/main_thread.hpp"
#include "src/activities/live_activities.hpp"
#include "src/bridge_records.hpp"
#include "src/bridge_schema.gen.hpp"
#include "src/desktop_screenshots.hpp"
#include "src/dimensions.hpp"
#include "src/display_options.hpp"
#include "src/keystroke_actions.hpp"
#include "src/launch_at_login.hpp"
#include "src/music.hpp"
#include "src/music_backend.hpp"
#include "src/notch_expansion.hpp"
#include "src/settings.hpp"
#include "src/settings_window.hpp"
#include "src/text.hpp"

namespace vellumbar {
namespace {

using shell::CallContext;
using shell::Json;
using shell::Result;

// A routine for a player operation that answers nothing or an error text. A failure is
// also logged: the player or its tool went wrong outside the page's view.
shell::Routine null_or_error(std::string_view name, platform::Result<void> (MusicBackend::*operation)()) {
  // `name` is kept as a view, so its text must outlive the routine; the callers below pass string
  // literals. The backend is looked up when the command runs, not when the routine is bound.
  return [name, operation](const Json&, const CallContext&) -> Result<Json> {
    if (auto done = (music_backend().*operation)(); !done) {
      platform::log_error(name, " failed: ", trim_white_space(done.error().text));
      return shell::fail(done.error());
    }
    return Json(nullptr);
  };
}

// The actions tab's two tools: the scripting desktop's shortcuts, or the Linux
// desktop's screenshot portal (`interactive` for the tool with recording).
shell::Routine screenshot_tool(platform::Result<bool> (*shortcut)(const KeystrokeSimulatorFactory&), bool interactive) {
  return [shortcut, interactive](const Json&, const CallContext&) -> Result<Json> {
    // The backend's kind chooses the route on each call: Script runs the shortcut function, and
    // any other kind asks the portal, with the Print key as its fallback. `interactive` matters
    // only on the second route and `shortcut` only on the first.
    auto answer = music_backend().kind() == MediaBackendKind::Script
                      ? shortcut(platform::create_keystroke_simulator)
                      : portal_screenshot_or_print(interactive, platform::request_portal_screenshot,
                                                   platform::create_keystroke_simulator);
    if (!answer) return shell::fail(answer.error());
    return Json(*answer);
  };
}

}  // namespace

std::string_view command_list_json() { return bridge_schema::command_list; }

// The routines read their arguments with at(), get_ref() and get(), which throw when a key is
// absent or holds another type. So the names and types used here have to agree with the arguments
// the command list declares, and a renamed argument must change in both places.
std::map<std::string, shell::Routine, std::less<>> command_routines() {
  std::map<std::string, shell::Routine, std::less<>> routines;
  routines["get_model_id"] = [](const Json&, const CallContext&) -> Result<Json> { return Json(get_model_id()); };
  routines["get_preferences"] = [](const Json&, const CallContext&) -> Result<Json> {
    return preferences_json(get_preferences());
  };
  routines["set_music_app"] = [](const Json& args, const CallContext&) -> Result<Json> {
    // The outcome is held back until the backend has been told; returning on a failed save first
    // would leave the backend unaware of the new choice.
    auto saved = set_music_app(args.at("app").get_ref<const std::string&>());
    music_backend().preferences_changed();  // the record changed even when the file did not
    if (!saved) return shell::fail(saved.error());
    return Json(nullptr);
  };
  routines["get_music_data"] = [](const Json& args, const CallContext&) -> Result<Json> {
    auto music = music_backend().get_music_data(args.at("app").get_ref<const std::string&>());
    if (!music) return shell::fail(music.error());
    return music_json(*music);
  };
  routines["play"] = null_or_error("play", &MusicBackend::play);
  routines["pause"] = null_or_error("pause", &MusicBackend::pause);
  routines["next_track"] = null_or_error("next_track", &MusicBackend::next_track);
  routines["previous_track"] = null_or_error("previous_track", &MusicBackend::previous_track);
  routines["open_music_app"] = null_or_error("open_music_app", &MusicBackend::open_music_app);
  routines["is_preferred_music_app_open"] = [](const Json&, const CallContext&) -> Result<Json> {
    return Json(music_backend().is_preferred_music_app_open());
  };
  routines["open_settings_window"] = [](const Json&, const CallContext& context) -> Result<Json> {
    open_settings_window(context.app);
    return Json(nullptr);
  };
  routines["ask_accessibility_permission"] = [](const Json&, const CallContext&) -> Result<Json> {
    // Kept in a variable so that the backend hears of the change before the page gets its answer.
    const bool recorded = ask_accessibility_permission();
    music_backend().preferences_changed();
    return Json(recorded);
  };
  routines["open_accessibility_automation"] = [](const Json&, const CallContext&) -> Result<Json> {
    open_accessibility_automation();
    return Json(nullptr);
  };
  routines["hide_notch"] = [](const Json&, const CallContext& context) -> Result<Json> {
    hide_notch(context.app);
    return Json(nullptr);
  };
  routines["screenshot"] = screenshot_tool(screenshot, false);
  routines["display_tools"] = screenshot_tool(display_tools, true);
  routines["get_launch_at_login"] = [](const Json&, const CallContext&) -> Result<Json> {
    auto enabled = launch_at_login();
    if (!enabled) return shell::fail(enabled.error());
    // Dereferenced to send the setting itself: a setting that could not be read has already been
    // answered as an error, so false here means the launch is off.
    return Json(*enabled);
  };
  routines["set_launch_at_login"] = [](const Json& args, const CallContext&) -> Result<Json> {
    if (auto done = set_launch_at_login(args.at("enabled").get<bool>()); !done) return shell::fail(done.error());
    return Json(nullptr);
  };
  routines["set_live_activities"] = [](const Json& args, const CallContext& context) -> Result<Json> {
    live_activities().set(context.app, args.at("volume").get<bool>(), args.at("battery").get<bool>());
    return Json(nullptr);
  };
  routines["get_display_options"] = [](const Json&, const CallContext&) -> Result<Json> {
    return display_options_json(DISPLAY_OPTIONS.copy());
  };
  routines["set_display_options"] = [](const Json& args, const CallContext&) -> Result<Json> {
    auto options = display_options_from_page(args.at("show_on").get_ref<const std::string&>(),
                                             args.at("monitor").get_ref<const std::string&>(),
                                             args.at("hide_over_full_screen").get<bool>());
    // A refused value returns before anything is stored, so the options in memory and the file
    // stay as they were.
    if (!options) return shell::fail(options.error());
    // The overlay moves even when the save fails; the page learns of the failure.
    if (auto saved = DISPLAY_OPTIONS.change(*options); !saved) return shell::fail(saved.error());
    return Json(nullptr);
  };
  // The connectors of the monitors now connected, one a line, in the display's order.
  routines["list_monitors"] = [](const Json&, const CallContext& context) -> Result<Json> {
    auto overlay = context.app.get_window("main");
    if (!overlay) return shell::fail("the \"main\" window does not exist");
    auto monitors = overlay->monitors();
    if (!monitors) return shell::fail(monitors.error());
    std::string names;
    for (const auto& monitor : *monitors) {
      // A monitor without a name cannot be chosen by name, so it is left out. The line break goes
      // in front of each name but the first: "eDP-1", "" and "HDMI-A-1" give two lines with no
      // break at the end, and no named monitor gives an empty string.
      if (monitor.name.empty()) continue;
      if (!names.empty()) names += '\n';
      names += monitor.name;
    }
    return Json(names);
  };
  // Whether the desktop tells which window is full screen (the switch is disabled otherwise).
  routines["can_hide_over_full_screen"] = [](const Json&, const CallContext& context) -> Result<Json> {
    auto overlay = context.app.get_window("main");
    if (!overlay) return shell::fail("the \"main\" window does not exist");
    // The native window is fetched and used on the main thread. The lambda captures `overlay` by
    // reference, which works because run_on_main hands back the lambda's result and so has to wait
    // for it before this frame ends.
    return shell::run_on_main([&]() -> Result<Json> {
      auto native = overlay->native_window();
      if (!native) return shell::fail(native.error());
      // A failed support check is answered as false, not as an error, so the page needs to handle
      // only a yes or a no here.
      return Json(platform::focused_window_watch_supported(*native).has_value());
    });
  };
  return routines;
}

// The plain kinds are compared first, then the schema's records. An unknown kind counts as a
// mismatch, so a misspelt kind in the list turns replies into errors instead of letting them
// through unchecked. For example, kind "boolean" with a null reply gives "not a boolean".
std::optional<std::string> reply_kind_mismatch(std::string_view kind, const Json& reply) {
  if (kind == "string") return reply.is_string() ? std::nullopt : std::optional<std::string>("not a string");
  if (kind == "null") return reply.is_null() ? std::nullopt : std::optional<std::string>("not null");
  if (kind == "boolean") return reply.is_boolean() ? std::nullopt : std::optional<std::string>("not a boolean");
  if (is_record(kind)) {
    auto fits = check_record(kind, reply);
    return fits ? std::nullopt : std::optional<std::string>(fits.error().text);
  }
  return "the reply kind \"" + std::string(kind) + "\" is unknown";
}

// Wraps the routines in place, keeping their names. The loop goes over the routines, not the list,
// so a routine missing from the list is an error here, while a listed command without a routine is
// not looked for.
Result<std::map<std::string, shell::Routine, std::less<>>> with_reply_checks(
    std::map<std::string, shell::Routine, std::less<>> routines, std::string_view command_list) {
  auto list = platform::json::parse(command_list);
  if (!list) return shell::fail(platform::with_context("the command list: ", list.error()));
  for (auto& [name, routine] : routines) {
    const auto entry = list->find(name);
    // The tests run left to right: contains() and at() are reached only for an entry that exists
    // and is an object, so a malformed entry gives the error below, not an exception.
    if (entry == list->end() || !entry->is_object() || !entry->contains("reply") || !entry->at("reply").is_string())
      return shell::fail("command " + name + " has no reply kind in the command list");
    // The captures are initialised before the assignment, so the original routine has moved into
    // the wrapper by the time the wrapper takes its place in the map. The kind is copied out as a
    // string because the parsed list is gone once this function returns.
    routine = [inner = std::move(routine), kind = entry->at("reply").get<std::string>(), name](
                  const Json& args, const CallContext& context) -> Result<Json> {
      auto reply = inner(args, context);
      // An error has no kind to check and passes through unchanged.
      if (!reply) return reply;
      if (auto problem = reply_kind_mismatch(kind, *reply)) {
        const std::string text = "command " + name + " answered " + reply->dump() + ", which is not its declared kind " +
                                 kind + ": " + *problem;
        platform::log_error(text);
        return shell::fail(text);
      }
      return reply;
    };
  }
  return routines;
}

shell::Result<shell::CommandTable> command_table() {
  auto specs = shell::parse_command_specs(command_list_json());
  if (!specs) return shell::fail(platform::with_context("the command list: ", specs.error()));
#ifdef NDEBUG
  return shell::CommandTable::build(std::move(*specs), command_routines());
#else
  // With NDEBUG the routines are bound bare; here they are wrapped first, at the cost of a second
  // parse of the list and a check of each successful reply.
  auto checked = with_reply_checks(command_routines(), command_list_json());
  if (!checked) return shell::fail(checked.error());
  return shell::CommandTable::build(std::move(*specs), std::move(*checked));
#endif
}

}  // namespace vellumbar
