// The battery through UPower's display device on the system bus: its properties once when
// UPower appears, then its PropertiesChanged signals. On a private connection and a thread of
// its own, so a system bus that is slow to answer never holds up anything else.
#include <gio/gio.h>

#include <atomic>
#include <memory>
#include <string>

#include "platform/battery_watch.hpp"
#include "platform/glib/owned.hpp"
#include "platform/linux/bus_thread.hpp"
#include "platform/linux/context_thread.hpp"
#include "platform/log.hpp"

namespace platform {
namespace {

constexpr const char* upower_name = "org.freedesktop.UPower";
constexpr const char* display_device = "/org/freedesktop/UPower/devices/DisplayDevice";
constexpr const char* device_interface = "org.freedesktop.UPower.Device";
constexpr int get_all_timeout_ms = 5000;

// Said once for the life of the program, however often the switch turns the watch on and off.
std::atomic<bool> said_no_system_bus{false};
// exchange(true) returns the value from before, so only the first caller finds false and logs,
// even when two watches ask together.
std::atomic<bool> said_no_upower{false};

// Holds a running copy of the battery's status on its own thread. GetAll fills it when UPower
// appears, each signal updates part of it, and events_.reading() gets the whole status each time.
class UPowerBatteryWatch final : public BatteryWatch {
 public:
  explicit UPowerBatteryWatch(BatteryWatchEvents events)
      : events_(std::move(events)), thread_("vb-battery", [this] { start(); }) {}

  ~UPowerBatteryWatch() override {
    thread_.stop([this] {
      // Cancelled first, so a GetAll still under way ends with the cancelled error, on which
      // on_properties leaves without using the watch.
      g_cancellable_cancel(cancellable_.get());
      if (watch_id_ != 0) g_bus_unwatch_name(watch_id_);
      if (subscription_ != 0) g_dbus_connection_signal_unsubscribe(connection_.get(), subscription_);
      // Let go last, as both registrations above are withdrawn through it. Both ids are 0 when the
      // bus could not be reached.
      connection_.reset();
    });
  }

 private:
  // A failed connection is final for this watch: no reading comes, and the next attempt is made by
  // a new watch.
  void start() {
    auto connected = connect_bus(G_BUS_TYPE_SYSTEM);
    if (!connected) {
      if (!said_no_system_bus.exchange(true)) log_error(connected.error().text, ": the battery is not shown");
      return;
    }
    connection_ = std::move(*connected);
    // Set up before the name watch, so a change that comes while GetAll is under way is not lost.
    subscription_ = g_dbus_connection_signal_subscribe(
        connection_.get(), upower_name, "org.freedesktop.DBus.Properties", "PropertiesChanged", display_device,
        device_interface, G_DBUS_SIGNAL_FLAGS_NONE, &UPowerBatteryWatch::on_properties_changed, this, nullptr);
    watch_id_ = g_bus_watch_name_on_connection(connection_.get(), upower_name, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                               &UPowerBatteryWatch::on_appeared, &UPowerBatteryWatch::on_vanished,
                                               this, nullptr);
  }

  static void on_appeared(GDBusConnection* connection, const gchar*, const gchar*, gpointer self) {
    auto* watch = static_cast<UPowerBatteryWatch*>(self);
    // Told before the request goes out, so it comes ahead of the reading that the answer brings.
    watch->events_.restarted();
    g_dbus_connection_call(connection, upower_name, display_device, "org.freedesktop.DBus.Properties", "GetAll",
                           g_variant_new("(s)", device_interface), G_VARIANT_TYPE("(a{sv})"),
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, get_all_timeout_ms, watch->cancellable_.get(),
                           &UPowerBatteryWatch::on_properties, self);
  }

  // Also runs at the start when UPower is absent. The status goes back to its defaults and is sent
  // out, so the last percentage does not stay shown for a service that is gone.
  static void on_vanished(GDBusConnection*, const gchar*, gpointer self) {
    auto* watch = static_cast<UPowerBatteryWatch*>(self);
    if (!watch->seen_ && !said_no_upower.exchange(true))
      log_error("UPower is not on the system bus: the battery is not shown until it starts");
    watch->status_ = {};
    watch->events_.restarted();
    watch->events_.reading(watch->status_);
  }

  static void on_properties(GObject* source, GAsyncResult* result, gpointer self) {
    glib::ErrorPtr error;
    glib::Variant reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, glib::out(error)));
    if (!reply) {
      // Must come before any use of self: the watch may already be destroyed when a cancelled call
      // ends.
      if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
      log_error("Cannot read the battery from UPower: ", bus_error_text(error.get()));
      return;
    }
    auto* watch = static_cast<UPowerBatteryWatch*>(self);
    watch->seen_ = true;
    glib::Variant properties(g_variant_get_child_value(reply.get(), 0));
    watch->take(properties.get());
  }

  static void on_properties_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                    GVariant* parameters, gpointer self) {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) return;
    glib::Variant changed(g_variant_get_child_value(parameters, 1));
    // Only the changed properties are sent. A signal with Percentage alone keeps the presence and
    // state taken earlier.
    static_cast<UPowerBatteryWatch*>(self)->take(changed.get());
  }

  // Takes the properties it knows from a{sv}; a value of another type is left out.
  void take(GVariant* properties) {
    // Stays false when no known property was found, so such a signal causes no reading. One with
    // Percentage 41.0 and State 2 causes a single reading, 41 percent and Discharging, after the
    // loop.
    bool any = false;
    GVariantIter iter;
    g_variant_iter_init(&iter, properties);
    const gchar* key = nullptr;
    GVariant* raw = nullptr;
    while (g_variant_iter_next(&iter, "{&sv}", &key, &raw)) {
      // The iterator hands over a new reference to each value; owning it here frees it on every
      // path, unknown names included. The key is only borrowed.
      glib::Variant value(raw);
      const std::string name = key;
      if (name == "IsPresent" && g_variant_is_of_type(raw, G_VARIANT_TYPE_BOOLEAN)) {
        status_.present = g_variant_get_boolean(raw) != FALSE;
        any = true;
      } else if (name == "Percentage" && g_variant_is_of_type(raw, G_VARIANT_TYPE_DOUBLE)) {
        status_.percentage = g_variant_get_double(raw);
        any = true;
      } else if (name == "State" && g_variant_is_of_type(raw, G_VARIANT_TYPE_UINT32)) {
        status_.state = power_state_of(g_variant_get_uint32(raw));
        any = true;
      }
    }
    if (any) events_.reading(status_);
  }

  BatteryWatchEvents events_;
  glib::Object<GDBusConnection> connection_;
  glib::Object<GCancellable> cancellable_{g_cancellable_new()};
  guint watch_id_ = 0;
  guint subscription_ = 0;
  // Set by the first GetAll that succeeds and not cleared afterwards, so UPower ending later is
  // not logged as missing.
  bool seen_ = false;
  BatteryStatus status_;
  // Last: the thread starts in its constructor and uses the members above.
  ContextThread thread_;
};

}  // namespace

// Turns UPower's State number into the program's own state; 0 and anything above 6 become Unknown.
PowerState power_state_of(unsigned number) {
  switch (number) {
    case 1:
      return PowerState::Charging;
    case 2:
      return PowerState::Discharging;
    case 3:
      return PowerState::Empty;
    case 4:
      return PowerState::FullyCharged;
    case 5:
      return PowerState::PendingCharge;
    case 6:
      return PowerState::PendingDischarge;
    default:
      return PowerState::Unknown;
  }
}

// Returns without waiting for the bus. A bus that cannot be reached shows in the log, not in the
// result.
std::unique_ptr<BatteryWatch> watch_battery(BatteryWatchEvents events) {
  return std::make_unique<UPowerBatteryWatch>(std::move(events));
}

}  // namespace platform
