// The routine behind each command of commands.json.
#include "src/commands.hpp"

#include "src/bridge_records.hpp"
#include "src/dimensions.hpp"
#include "src/keystroke_actions.hpp"
#include "src/music.hpp"
#include "src/notch_expansion.hpp"
#include "src/settings.hpp"
#include "src/settings_window.hpp"

namespace vellumbar {
namespace {

using shell::CallContext;
using shell::Json;
using shell::Result;

// A routine for an operation that answers nothing or an error text.
shell::Routine null_or_error(platform::Result<void> (*operation)()) {
  return [operation](const Json&, const CallContext&) -> Result<Json> {
    if (auto done = operation(); !done) return shell::fail(done.error());
    return Json(nullptr);
  };
}

shell::Routine boolean_or_error(platform::Result<bool> (*operation)(const KeystrokeSimulatorFactory&)) {
  return [operation](const Json&, const CallContext&) -> Result<Json> {
    auto answer = operation(platform::create_keystroke_simulator);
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
    set_music_app(args.at("app").get_ref<const std::string&>());
    return Json(nullptr);
  };
  routines["get_music_data"] = [](const Json& args, const CallContext&) -> Result<Json> {
    auto music = get_music_data(args.at("app").get_ref<const std::string&>());
    if (!music) return shell::fail(music.error());
    return music_json(*music);
  };
  routines["play"] = null_or_error(play);
  routines["pause"] = null_or_error(pause);
  routines["next_track"] = null_or_error(next_track);
  routines["previous_track"] = null_or_error(previous_track);
  routines["open_music_app"] = null_or_error(open_music_app);
  routines["is_preferred_music_app_open"] = [](const Json&, const CallContext&) -> Result<Json> {
    return Json(is_preferred_music_app_open());
  };
  routines["open_settings_window"] = [](const Json&, const CallContext& context) -> Result<Json> {
    open_settings_window(context.app);
    return Json(nullptr);
  };
  routines["ask_accessibility_permission"] = [](const Json&, const CallContext&) -> Result<Json> {
    return Json(ask_accessibility_permission());
  };
  routines["open_accessibility_automation"] = [](const Json&, const CallContext&) -> Result<Json> {
    open_accessibility_automation();
    return Json(nullptr);
  };
  routines["hide_notch"] = [](const Json&, const CallContext& context) -> Result<Json> {
    hide_notch(context.app);
    return Json(nullptr);
  };
  routines["screenshot"] = boolean_or_error(screenshot);
  routines["display_tools"] = boolean_or_error(display_tools);
  return routines;
}

shell::Result<shell::CommandTable> command_table() {
  auto specs = shell::parse_command_specs(command_list_json());
  if (!specs) return shell::fail(platform::with_context("the command list: ", specs.error()));
  return shell::CommandTable::build(std::move(*specs), command_routines());
}

}  // namespace vellumbar
