// The single running instance, through a name on the session bus.
#include "platform/app_instance.hpp"

#include <gio/gio.h>

#include "platform/glib/owned.hpp"
#include "platform/linux/bus_thread.hpp"

namespace platform {
namespace {

// The name of the one interface served here; claim_instance_name uses it to pick the description
// out of the parsed XML and again to address the Activate call to another instance.
constexpr const char* application_interface = "org.freedesktop.Application";
// Activate is the one method a later start calls; the interface's Open and ActivateAction
// are left out, so the bus answers them as unknown methods.
constexpr const char* application_xml =
    "<node><interface name='org.freedesktop.Application'>"
    "<method name='Activate'><arg type='a{sv}' name='platform_data' direction='in'/></method>"
    "</interface></node>";

// From the bus daemon's RequestName.
constexpr guint32 do_not_queue = 4;
constexpr guint32 primary_owner = 1;
// Shares its number with do_not_queue, but that is a flag sent in the request and this is a code
// in the reply.
constexpr guint32 already_owner = 4;

// GLib runs this in the thread-default main context of the thread that called claim_instance_name,
// so that context must be iterated for a later start to be answered. The reply goes out before the
// handler runs, which keeps a slow handler from holding up the caller's blocking Activate call.
void on_method_call(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant*,
                    GDBusMethodInvocation* invocation, gpointer data) {
  // The caller is only told it was heard; what coming forward means is the program's business.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  if (g_strcmp0(method, "Activate") == 0) (*static_cast<std::function<void()>*>(data))();
}

void delete_handler(gpointer data) { delete static_cast<std::function<void()>*>(data); }

class HeldName final : public InstanceName {
 public:
  HeldName(glib::Object<GDBusConnection> connection, guint registration)
      : connection_(std::move(connection)), registration_(registration) {}
  // Once the object is withdrawn, GLib frees the stored handler through delete_handler.
  // connection_ holds a reference of its own, so the connection is still there to unregister from.
  ~HeldName() override {
    g_dbus_connection_unregister_object(connection_.get(), registration_);
  }

 private:
  glib::Object<GDBusConnection> connection_;
  guint registration_;
};

}  // namespace

// A bus name may hold hyphens but an object path may not, so they become underscores:
// "org.example.My-App" gives "/org/example/My_App".
std::string application_object_path(const std::string& name) {
  std::string path = "/" + name;
  for (char& c : path) {
    if (c == '.') c = '/';
    if (c == '-') c = '_';
  }
  return path;
}

Result<InstanceClaim> claim_instance_name(const std::string& name, std::function<void()> on_activate) {
  // Unique names such as ":1.42" pass g_dbus_is_name, but the bus hands those out itself and they
  // cannot be requested.
  if (!g_dbus_is_name(name.c_str()) || g_dbus_is_unique_name(name.c_str()))
    return fail("\"" + name + "\" is not a name for the session bus");
  glib::ErrorPtr error;
  glib::Object<GDBusConnection> connection(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, glib::out(error)));
  if (!connection) return fail("No session bus: " + bus_error_text(error.get()));

  // Served before the name is taken, so a start that sees the name finds the method.
  struct NodeFree {
    void operator()(GDBusNodeInfo* node) const { g_dbus_node_info_unref(node); }
  };
  std::unique_ptr<GDBusNodeInfo, NodeFree> node(g_dbus_node_info_new_for_xml(application_xml, glib::out(error)));
  if (!node) return fail("cannot describe the application's interface: " + glib::message_or(error, "unknown error"));
  static const GDBusInterfaceVTable vtable{on_method_call, nullptr, nullptr, {}};
  const std::string path = application_object_path(name);
  const guint registration = g_dbus_connection_register_object(
      connection.get(), path.c_str(), g_dbus_node_info_lookup_interface(node.get(), application_interface), &vtable,
      new std::function<void()>(std::move(on_activate)), delete_handler, glib::out(error));
  if (registration == 0) return fail("cannot serve " + path + " on the session bus: " + bus_error_text(error.get()));
  // From here on, an early return destroys `held`, which takes the object off the connection
  // again.
  auto held = std::make_unique<HeldName>(glib::add_ref(connection.get()), registration);

  auto reply = call_bus(connection.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                        "RequestName", g_variant_new("(su)", name.c_str(), do_not_queue), G_VARIANT_TYPE("(u)"));
  if (!reply) return fail(with_context("the session bus did not give the name " + name + ": ", reply.error()));
  guint32 answer = 0;
  g_variant_get(reply->get(), "(u)", &answer);
  // do_not_queue makes the bus refuse at once when another connection owns the name, instead of
  // lining this one up behind it; that answer falls through to the Activate call below.
  if (answer == primary_owner || answer == already_owner) return InstanceClaim{.held = std::move(held), .activated = {}};
  held.reset();

  InstanceClaim claim;
  // The trailing comma in the parsed text makes a tuple of one: a single empty a{sv}, the
  // platform_data argument.
  auto activated = call_bus(connection.get(), name.c_str(), path.c_str(), application_interface, "Activate",
                            g_variant_new_parsed("(@a{sv} {},)"), G_VARIANT_TYPE("()"));
  // A failed Activate does not fail the claim: the caller gets an empty `held` and finds the error
  // in `activated`.
  if (!activated) claim.activated = fail(activated.error());
  return claim;
}

}  // namespace platform
