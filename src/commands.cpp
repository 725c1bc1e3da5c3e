// TEMPORARY: binds only what the shell's own tests need so the program links.
// The real routines come with the core modules and replace this whole file; every
// command without a routine here is rejected with "not available yet".
#include "src/commands.hpp"

#include <glib.h>

namespace vellumbar {
namespace {

shell::Result<shell::Json> not_available_yet(const shell::Json&, const shell::CallContext&) {
  return shell::fail("not available yet");
}

// The model query: `sysctl hw.model`, trimmed; "Unknown Mac Device" when it fails.
shell::Result<shell::Json> get_model_id(const shell::Json&, const shell::CallContext&) {
  const char* argv[] = {"sysctl", "hw.model", nullptr};
  gchar* out = nullptr;
  gint status = 0;
  auto flags = GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
  bool ran = g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, flags, nullptr, nullptr, &out, nullptr,
                          &status, nullptr) &&
             g_spawn_check_wait_status(status, nullptr);
  if (!ran) {
    g_free(out);
    return shell::Json("Unknown Mac Device");
  }
  gchar* text = g_utf8_make_valid(out, -1);
  g_free(out);
  std::string model = g_strstrip(text);
  g_free(text);
  return shell::Json(model);
}

}  // namespace

std::map<std::string, shell::Routine, std::less<>> command_routines() {
  std::map<std::string, shell::Routine, std::less<>> routines;
  auto specs = shell::parse_command_specs(command_list_json());
  if (specs)
    for (const auto& spec : *specs) routines[spec.name] = not_available_yet;
  routines["get_model_id"] = get_model_id;
  return routines;
}

shell::Result<shell::CommandTable> command_table() {
  auto specs = shell::parse_command_specs(command_list_json());
  if (!specs) return shell::fail("the command list: " + specs.error());
  return shell::CommandTable::build(std::move(*specs), command_routines());
}

}  // namespace vellumbar
