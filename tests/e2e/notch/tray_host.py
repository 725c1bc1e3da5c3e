#!/usr/bin/python3
"""A bare status-area host for tests, on the session bus.

  tray_host.py watch STATE_FILE     serve org.kde.StatusNotifierWatcher; each item that
                                    registers is written to STATE_FILE as
                                    {"service": ..., "path": ...}
  tray_host.py menu STATE_FILE      print the item's menu labels as a JSON list
  tray_host.py click STATE_FILE LABEL
                                    send the dbusmenu "clicked" event for that item
"""
import json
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
</node>
"""


def watch(state_file):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    items = []

    def on_call(connection, sender, path, interface, method, params, invocation):
        if method == "RegisterStatusNotifierItem":
            (name,) = params.unpack()
            # Items give either their object path (the service is then the caller)
            # or a bus name (the path is then the conventional one).
            if name.startswith("/"):
                item = {"service": sender, "path": name}
            else:
                item = {"service": name, "path": "/StatusNotifierItem"}
            items.append(item["service"] + item["path"])
            with open(state_file, "w") as out:
                json.dump(item, out)
            connection.emit_signal(None, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                                   "StatusNotifierItemRegistered",
                                   GLib.Variant("(s)", (item["service"] + item["path"],)))
        invocation.return_value(None)

    def on_get(connection, sender, path, interface, prop):
        return {
            "RegisteredStatusNotifierItems": GLib.Variant("as", items),
            "IsStatusNotifierHostRegistered": GLib.Variant("b", True),
            "ProtocolVersion": GLib.Variant("i", 0),
        }[prop]

    node = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML)
    bus.register_object("/StatusNotifierWatcher", node.interfaces[0], on_call, on_get, None)
    Gio.bus_own_name_on_connection(bus, "org.kde.StatusNotifierWatcher",
                                   Gio.BusNameOwnerFlags.NONE, None, None)
    print("ready", flush=True)
    GLib.MainLoop().run()


def proxy(bus, service, path, interface):
    return Gio.DBusProxy.new_sync(bus, Gio.DBusProxyFlags.NONE, None, service, path, interface, None)


def menu_entries(state_file):
    with open(state_file) as f:
        item = json.load(f)
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    sni = proxy(bus, item["service"], item["path"], "org.kde.StatusNotifierItem")
    menu_path = sni.get_cached_property("Menu").unpack()
    menu = proxy(bus, item["service"], menu_path, "com.canonical.dbusmenu")
    _, (_, _, children) = menu.call_sync("GetLayout", GLib.Variant("(iias)", (0, -1, [])),
                                         Gio.DBusCallFlags.NONE, 5000, None).unpack()
    entries = [(child[0], child[1].get("label", "")) for child in children]
    return menu, entries


def main():
    command, state_file = sys.argv[1], sys.argv[2]
    if command == "watch":
        watch(state_file)
    elif command == "menu":
        _, entries = menu_entries(state_file)
        print(json.dumps([label.replace("_", "") for _, label in entries]))
    elif command == "click":
        menu, entries = menu_entries(state_file)
        wanted = sys.argv[3]
        ids = [entry_id for entry_id, label in entries if label.replace("_", "") == wanted]
        if not ids:
            sys.exit(f"no menu entry {wanted!r} in {entries!r}")
        menu.call_sync("Event", GLib.Variant("(isvu)", (ids[0], "clicked", GLib.Variant("i", 0), 0)),
                       Gio.DBusCallFlags.NONE, 5000, None)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
