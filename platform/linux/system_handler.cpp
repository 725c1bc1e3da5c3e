#include "platform/system_handler.hpp"

#include <glib.h>

namespace platform {

Result<void> open_with_default_handler(const std::string& address) {
  // Started directly with the address as one argument: no shell ever reads it. Its
  // outputs go to /dev/null: a browser it starts would inherit captured pipes and keep
  // us waiting for as long as the browser runs.
  const char* argv[] = {"xdg-open", address.c_str(), nullptr};
  gint status = 0;
  GError* error = nullptr;
  auto flags = GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL | G_SPAWN_STDOUT_TO_DEV_NULL |
                           G_SPAWN_STDERR_TO_DEV_NULL);
  if (!g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, flags, nullptr, nullptr, nullptr, nullptr, &status,
                    &error)) {
    std::string text = std::string("cannot run xdg-open: ") + error->message;
    g_error_free(error);
    return fail(text);
  }
  if (!g_spawn_check_wait_status(status, &error)) {
    std::string text = "xdg-open failed: " + std::string(error->message);
    g_error_free(error);
    return fail(text);
  }
  return {};
}

}  // namespace platform
