// The routine behind each command of commands.json.
#include "src/commands.hpp"

#include "platform/desktop_portal.hpp"
#include "platform/log.hpp"
#include "src/bridge_records.hpp"
#include "src/desktop_screenshots.hpp"
#include "src/dimensions.hpp"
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
    auto answer = music_backend().kind() == MediaBackendKind::Script
                      ? shortcut(platform::create_keystroke_simulator)
                      : portal_screenshot_or_print(interactive, platform::request_portal_screenshot,
                                                   platform::create_keystroke_simulator);
    if (!answer) return shell::fail(answer.error());
    return Json(*answer);
  };
}

}  // namespace

std::map<std::string, shell::Routine, std::less<>> command_routines() {
  std::map<std::string, shell::Routine, std::less<>> routines;
  routines["get_model_id"] = [](const Json&, const CallContext&) -> Result<Json> { return Json(get_model_id()); };
  routines["get_preferences"] = [](const Json&, const CallContext&) -> Result<Json> {
    return preferences_json(get_preferences());
  };
  routines["set_music_app"] = [](const Json& args, const CallContext&) -> Result<Json> {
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
    return Json(*enabled);
  };
  routines["set_launch_at_login"] = [](const Json& args, const CallContext&) -> Result<Json> {
    if (auto done = set_launch_at_login(args.at("enabled").get<bool>()); !done) return shell::fail(done.error());
    return Json(nullptr);
  };
  return routines;
}

shell::Result<shell::CommandTable> command_table() {
  auto specs = shell::parse_command_specs(command_list_json());
  if (!specs) return shell::fail(platform::with_context("the command list: ", specs.error()));
  return shell::CommandTable::build(std::move(*specs), command_routines());
}

}  // namespace vellumbar
