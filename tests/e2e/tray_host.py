#!/usr/bin/python3
"""A bare status-area host for the end-to-end tests, on the session bus.

  tray_host.py watch                 own org.kde.StatusNotifierWatcher, say a host is
                                     present, print "watcher ready" once the name is
                                     owned and "item <bus name> <object path>" for each
                                     item that registers; ends on SIGTERM
  tray_host.py menu NAME PATH        print the item's menu labels as a JSON list
  tray_host.py click NAME PATH LABEL send the dbusmenu "clicked" event for that entry
"""
import json
import signal
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

WATCHER_XML = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>"""


def watch():
    items = []

    def on_call(connection, sender, path, interface, method, params, invocation):
        if method == "RegisterStatusNotifierItem":
            (service,) = params.unpack()
            # Items pass either their object path (then the sender is the bus name) or a name.
            name, object_path = (sender, service) if service.startswith("/") else (service, "/StatusNotifierItem")
            items.append(f"{name}{object_path}")
            print(f"item {name} {object_path}", flush=True)
            connection.emit_signal(None, path, interface, "StatusNotifierItemRegistered",
                                   GLib.Variant("(s)", (items[-1],)))
        invocation.return_value(None)

    def on_get(connection, sender, path, interface, prop):
        return {
            "RegisteredStatusNotifierItems": GLib.Variant("as", items),
            "IsStatusNotifierHostRegistered": GLib.Variant("b", True),
            "ProtocolVersion": GLib.Variant("i", 0),
        }[prop]

    def on_bus(connection, name):
        info = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0]
        connection.register_object("/StatusNotifierWatcher", info, on_call, on_get, None)

    loop = GLib.MainLoop()
    # "ready" only once the name is ours, so an item that starts next finds the watcher.
    Gio.bus_own_name(Gio.BusType.SESSION, "org.kde.StatusNotifierWatcher", Gio.BusNameOwnerFlags.NONE,
                     on_bus, lambda *_: print("watcher ready", flush=True),
                     lambda *_: sys.exit("cannot own the watcher name"))
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    loop.run()


def proxy(bus, service, path, interface):
    return Gio.DBusProxy.new_sync(bus, Gio.DBusProxyFlags.NONE, None, service, path, interface, None)


# The item's menu object and its top-level entries as (id, label without mnemonics).
def menu_entries(name, path):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    item = proxy(bus, name, path, "org.kde.StatusNotifierItem")
    menu_path = item.get_cached_property("Menu").unpack()
    menu = proxy(bus, name, menu_path, "com.canonical.dbusmenu")
    _, (_, _, children) = menu.call_sync("GetLayout", GLib.Variant("(iias)", (0, -1, [])),
                                         Gio.DBusCallFlags.NONE, 5000, None).unpack()
    return menu, [(child[0], child[1].get("label", "").replace("_", "")) for child in children]


def main():
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "watch" and len(sys.argv) == 2:
        watch()
    elif command == "menu" and len(sys.argv) == 4:
        _, entries = menu_entries(sys.argv[2], sys.argv[3])
        print(json.dumps([label for _, label in entries]))
    elif command == "click" and len(sys.argv) == 5:
        menu, entries = menu_entries(sys.argv[2], sys.argv[3])
        wanted = sys.argv[4]
        ids = [entry_id for entry_id, label in entries if label == wanted]
        if not ids:
            sys.exit(f"no menu entry {wanted!r} in {entries!r}")
        menu.call_sync("Event", GLib.Variant("(isvu)", (ids[0], "clicked", GLib.Variant("i", 0), 0)),
                       Gio.DBusCallFlags.NONE, 5000, None)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
