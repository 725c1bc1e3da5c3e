#!/usr/bin/python3
"""The session's screen saver and logind's session for the tests.

  fake_screen_lock.py saver   owns org.freedesktop.ScreenSaver on the session bus
  fake_screen_lock.py logind  owns org.freedesktop.login1 on the bus in DBUS_SYSTEM_BUS_ADDRESS
                              (a private bus the test started), with one session, "c7"

Prints "ready" once the name is owned. The test drives it through com.vellumbar.test.FakeLock
on the served object (/org/freedesktop/ScreenSaver, /org/freedesktop/login1/session/c7):

  Set(b)   saver: activates or ends the screen saver, emitting ActiveChanged;
           logind: sets the session's LockedHint, emitting PropertiesChanged
"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

TEST = 'com.vellumbar.test.FakeLock'
SAVER = 'org.freedesktop.ScreenSaver'
SAVER_PATH = '/org/freedesktop/ScreenSaver'
LOGIND = 'org.freedesktop.login1'
MANAGER = 'org.freedesktop.login1.Manager'
SESSION = 'org.freedesktop.login1.Session'
SESSION_PATH = '/org/freedesktop/login1/session/c7'
PROPERTIES = 'org.freedesktop.DBus.Properties'


class ScreenSaver(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, SAVER_PATH)
        self.active = False

    @dbus.service.method(SAVER, out_signature='b')
    def GetActive(self):
        return self.active

    @dbus.service.signal(SAVER, signature='b')
    def ActiveChanged(self, active):
        pass

    @dbus.service.method(TEST, in_signature='b')
    def Set(self, active):
        self.active = bool(active)
        self.ActiveChanged(self.active)


class Manager(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, '/org/freedesktop/login1')

    @dbus.service.method(MANAGER, in_signature='s', out_signature='o')
    def GetSession(self, session_id):
        if session_id not in ('c7', 'auto'):
            raise dbus.exceptions.DBusException(f'No session "{session_id}" known',
                                                name='org.freedesktop.login1.NoSuchSession')
        return dbus.ObjectPath(SESSION_PATH)


class Session(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, SESSION_PATH)
        self.locked = False

    @dbus.service.method(PROPERTIES, in_signature='ss', out_signature='v')
    def Get(self, interface, name):
        if interface != SESSION or name != 'LockedHint':
            raise dbus.exceptions.DBusException(f'No property {interface}.{name}',
                                                name='org.freedesktop.DBus.Error.UnknownProperty')
        return dbus.Boolean(self.locked, variant_level=1)

    @dbus.service.signal(PROPERTIES, signature='sa{sv}as')
    def PropertiesChanged(self, interface, changed, invalidated):
        pass

    @dbus.service.method(TEST, in_signature='b')
    def Set(self, locked):
        self.locked = bool(locked)
        self.PropertiesChanged(SESSION, {'LockedHint': dbus.Boolean(self.locked, variant_level=1)},
                               dbus.Array([], signature='s'))


def main():
    DBusGMainLoop(set_as_default=True)
    if sys.argv[1:] == ['saver']:
        bus = dbus.SessionBus()
        objects = [ScreenSaver(bus)]
        name = dbus.service.BusName(SAVER, bus, do_not_queue=True)
    elif sys.argv[1:] == ['logind']:
        bus = dbus.SystemBus()
        objects = [Manager(bus), Session(bus)]
        name = dbus.service.BusName(LOGIND, bus, do_not_queue=True)
    else:
        sys.exit('usage: fake_screen_lock.py saver|logind')
    print('ready', flush=True)
    GLib.MainLoop().run()
    del name, objects


if __name__ == '__main__':
    main()
