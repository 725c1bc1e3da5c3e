// Notifications straight over the bus rather than through libnotify, whose call waits
// for the bus's 25 s default and cannot be given a shorter bound.
#include "platform/desktop_notifications.hpp"

#include <unistd.h>

#include <mutex>
#include <string>

#include "platform/linux/bus_thread.hpp"
#include "platform/media_players.hpp"

namespace platform {
namespace {

constexpr const char* service = "org.freedesktop.Notifications";

// One private connection for every notification, made on first use and again after the
// bus closed it.
class NotificationBus {
 public:
  Result<glib::Object<GDBusConnection>> connection() {
    std::lock_guard lock(mutex_);
    if (!connection_ || g_dbus_connection_is_closed(connection_.get())) {
      auto made = connect_session_bus();
      if (!made) return fail(made.error());
      connection_ = std::move(*made);
    }
    return glib::add_ref(connection_.get());
  }

 private:
  std::mutex mutex_;  // guards connection_
  glib::Object<GDBusConnection> connection_;
};

NotificationBus& notification_bus() {
  static auto* bus = new NotificationBus;  // never destroyed: a call may still run at exit
  return *bus;
}

std::string text_of(std::string_view text) { return std::string(text); }

}  // namespace

Result<void> show_desktop_notification(std::string_view app_name, std::string_view desktop_entry,
                                       std::string_view title, std::string_view body) {
  auto connection = notification_bus().connection();
  if (!connection) return fail("cannot show the notification: " + connection.error().text);

  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "sender-pid", g_variant_new_int64(getpid()));
  if (!desktop_entry.empty())
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(text_of(desktop_entry).c_str()));
  // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout
  // (-1: the service's own default).
  GVariant* parameters =
      g_variant_new("(susss@asa{sv}i)", text_of(app_name).c_str(), 0u, "", text_of(title).c_str(),
                    text_of(body).c_str(), g_variant_new_strv(nullptr, 0), &hints, -1);

  glib::ErrorPtr error;
  glib::Variant reply(g_dbus_connection_call_sync(connection->get(), service, "/org/freedesktop/Notifications",
                                                  service, "Notify", parameters, G_VARIANT_TYPE("(u)"),
                                                  G_DBUS_CALL_FLAGS_NONE, static_cast<int>(bus_call_timeout.count()),
                                                  nullptr, glib::out(error)));
  if (reply) return {};
  if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
    return timed_out("cannot show the notification: the notification service did not answer within " +
                     std::to_string(bus_call_timeout.count() / 1000) + " s");
  }
  return fail("cannot show the notification: " + bus_error_text(error.get()));
}

}  // namespace platform
