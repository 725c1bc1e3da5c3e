// The session bus's shared connection, watched for its end.
#include "platform/bus_watch.hpp"

#include <gio/gio.h>

#include "platform/glib/owned.hpp"
#include "platform/linux/bus_thread.hpp"

namespace platform {
namespace {

struct BusWatch {
  std::function<void(const std::string&)> lost;
  bool reported = false;
};

void report_closed(BusWatch& watch, GError* error) {
  if (watch.reported) return;
  watch.reported = true;
  watch.lost(error ? "its connection closed: " + bus_error_text(error) : "its connection closed");
}

void on_bus_closed(GDBusConnection*, gboolean, GError* error, gpointer data) {
  report_closed(*static_cast<BusWatch*>(data), error);
}

void on_shared_bus(GObject*, GAsyncResult* result, gpointer data) {
  auto* watch = static_cast<BusWatch*>(data);  // lives as long as the connection's handler
  glib::ErrorPtr error;
  GDBusConnection* connection = g_bus_get_finish(result, glib::out(error));
  if (!connection) {
    delete watch;
    return;
  }
  // The shared connection is the process's for good: GIO keeps it, and so does this handler.
  g_dbus_connection_set_exit_on_close(connection, FALSE);
  g_signal_connect(connection, "closed", G_CALLBACK(on_bus_closed), watch);
  if (g_dbus_connection_is_closed(connection)) report_closed(*watch, nullptr);
}

}  // namespace

void watch_session_bus(std::function<void(const std::string& reason)> lost) {
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_shared_bus, new BusWatch{.lost = std::move(lost)});
}

}  // namespace platform
