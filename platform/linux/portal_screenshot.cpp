// The screenshot request through the desktop portal, on a connection of its own so a
// call never waits behind (or delays) the UI thread's use of the bus.
#include <atomic>
#include <string>

#include "platform/desktop_portal.hpp"
#include "platform/linux/bus_thread.hpp"

namespace platform {

Result<void> request_portal_screenshot(bool interactive) {
  auto connection = connect_session_bus();
  if (!connection) return fail(connection.error());
  // The token names the request object the portal creates; unique within our connection.
  static std::atomic<unsigned> requests{0};
  const std::string token = "vellumbar" + std::to_string(++requests);
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(FALSE));
  g_variant_builder_add(&options, "{sv}", "interactive", g_variant_new_boolean(interactive));
  auto reply = call_bus(connection->get(), "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                        "org.freedesktop.portal.Screenshot", "Screenshot", g_variant_new("(sa{sv})", "", &options),
                        G_VARIANT_TYPE("(o)"));
  if (!reply) return fail(reply.error());
  return {};
}

}  // namespace platform
