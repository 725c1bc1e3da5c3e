// The session-bus thread shared by the desktop services that follow signals.
#include "platform/linux/bus_thread.hpp"

#include "platform/media_players.hpp"

namespace platform {

std::string bus_error_text(GError* error) {
  if (error == nullptr) return "unknown error";
  if (g_dbus_error_is_remote_error(error)) {
    // The strip call edits the message in place, so it works on a copy and the caller's error
    // stays as it was.
    glib::ErrorPtr copy(g_error_copy(error));
    g_dbus_error_strip_remote_error(copy.get());
    return copy->message;
  }
  return error->message;
}

Result<glib::Object<GDBusConnection>> connect_session_bus() { return connect_bus(G_BUS_TYPE_SESSION); }

// g_bus_get_sync would return the connection shared by the whole process; opening the bus's
// address directly gives one that belongs to the caller.
Result<glib::Object<GDBusConnection>> connect_bus(GBusType bus) {
  const std::string which = bus == G_BUS_TYPE_SYSTEM ? "system" : "session";
  glib::ErrorPtr error;
  glib::String address(g_dbus_address_get_for_bus_sync(bus, nullptr, glib::out(error)));
  if (!address) return fail("No " + which + " bus: " + bus_error_text(error.get()));
  // The message-bus flag makes GDBus say Hello and receive a unique name, which the bus daemon
  // requires before it routes calls.
  glib::Object<GDBusConnection> connection(g_dbus_connection_new_for_address_sync(
      address.get(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, glib::out(error)));
  if (!connection) return fail("Cannot connect to the " + which + " bus: " + bus_error_text(error.get()));
  // The process must not end when the bus does; calls then fail with an error instead.
  g_dbus_connection_set_exit_on_close(connection.get(), FALSE);
  return connection;
}

Result<std::unique_ptr<BusThread>> BusThread::start(std::string name, GBusType bus) {
  // Connecting comes first, so a failure returns before a thread exists.
  auto connection = connect_bus(bus);
  if (!connection) return fail(connection.error());
  // make_unique cannot reach the private constructor.
  return std::unique_ptr<BusThread>(new BusThread(std::move(*connection), std::move(name)));
}

// The setup is empty: the thread starts with nothing to watch, and work reaches it through invoke.
BusThread::BusThread(glib::Object<GDBusConnection> connection, std::string name)
    : connection_(std::move(connection)), thread_(std::move(name), [] {}) {}

void BusThread::invoke(std::function<void()> task) { thread_.invoke(std::move(task)); }

// A floating `parameters` is consumed by the call. A reply that does not match `reply_type` comes
// back as an error, so a caller can unpack it without checking its shape, as claim_instance_name
// does with "(u)".
Result<glib::Variant> call_bus(GDBusConnection* connection, const char* destination, const char* path,
                               const char* interface, const char* method, GVariant* parameters,
                               const GVariantType* reply_type) {
  glib::ErrorPtr error;
  // With NO_AUTO_START, a service that is not running gives an error instead of being launched by
  // the call.
  glib::Variant reply(g_dbus_connection_call_sync(connection, destination, path, interface, method, parameters,
                                                  reply_type, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                                  static_cast<int>(bus_call_timeout.count()), nullptr,
                                                  glib::out(error)));
  if (reply) return reply;
  if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
    return timed_out(std::string(destination) + " did not answer " + method + " within " +
                     std::to_string(bus_call_timeout.count() / 1000) + " s");
  }
  return fail(bus_error_text(error.get()));
}

}  // namespace platform
