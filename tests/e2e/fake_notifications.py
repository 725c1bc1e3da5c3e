#!/usr/bin/python3
"""A notification service for the tests that takes every Notify call and never answers it
(a desktop whose notification daemon hangs): owns org.freedesktop.Notifications on the
session bus and prints "notify SUMMARY" for each call it holds.

Prints "ready" once the name is owned.
"""
import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = 'org.freedesktop.Notifications'
PATH = '/org/freedesktop/Notifications'


class SilentNotifications(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.held = []  # replies never sent

    @dbus.service.method(NAME, in_signature='susssasa{sv}i', out_signature='u', async_callbacks=('ok', 'err'))
    def Notify(self, app_name, replaces_id, icon, summary, body, actions, hints, timeout, ok, err):
        self.held.append(ok)
        print(f'notify {summary}', flush=True)

    @dbus.service.method(NAME, out_signature='as')
    def GetCapabilities(self):
        return ['body']

    @dbus.service.method(NAME, out_signature='ssss')
    def GetServerInformation(self):
        return ['silent', 'vellumbar tests', '1', '1.2']


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    service = SilentNotifications(bus)
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    print('ready', flush=True)
    GLib.MainLoop().run()
    del name, service


if __name__ == '__main__':
    main()
