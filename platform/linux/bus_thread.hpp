#pragma once
// A private connection to the session (or the system) bus with a thread and main context of its own.
// Signal subscriptions and asynchronous calls made on that thread deliver there, so
// nothing a bus peer does (or fails to do) ever waits on the UI thread.
#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/glib/owned.hpp"
#include "platform/linux/context_thread.hpp"
#include "platform/result.hpp"

namespace platform {

class BusThread {
 public:
  // Connects to the bus, then starts the thread. Fails with the reason when there is no
  // such bus (or it does not answer within `bus_call_timeout`).
  static Result<std::unique_ptr<BusThread>> start(std::string name, GBusType bus = G_BUS_TYPE_SESSION);
  BusThread(const BusThread&) = delete;
  BusThread& operator=(const BusThread&) = delete;

  GDBusConnection* connection() const { return connection_.get(); }
  // Runs `task` on the bus thread (at once when called there).
  void invoke(std::function<void()> task);

 private:
  BusThread(glib::Object<GDBusConnection> connection, std::string name);

  glib::Object<GDBusConnection> connection_;
  ContextThread thread_;  // last: it ends before the connection goes
};

// A private connection to the session bus, for calls from a worker thread.
Result<glib::Object<GDBusConnection>> connect_session_bus();
// The same for either bus; the system bus's address comes from DBUS_SYSTEM_BUS_ADDRESS when set.
Result<glib::Object<GDBusConnection>> connect_bus(GBusType bus);

// A blocking call bounded by `bus_call_timeout`, for a worker thread. Errors carry
// the bus's text without its "GDBus.Error:…" prefix; a timeout has ErrorKind::Timeout.
Result<glib::Variant> call_bus(GDBusConnection* connection, const char* destination, const char* path,
                                        const char* interface, const char* method, GVariant* parameters,
                                        const GVariantType* reply_type);

// The text of a GError from a bus call, without the remote error's prefix.
std::string bus_error_text(GError* error);

}  // namespace platform
