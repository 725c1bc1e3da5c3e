#!/usr/bin/python3
"""The desktop portal for the tests: owns org.freedesktop.portal.Desktop on the session
bus with the Screenshot and Settings interfaces, and records every call.

  fake_portal.py [--scheme N] [--silent]

  --scheme N   the first org.freedesktop.appearance color-scheme (0, 1 dark, 2 light)
  --silent     own the name but never answer a call (a portal that hangs)

Prints "ready" once the name is owned. The test drives it through the extra interface
com.vellumbar.test.FakePortal on /org/freedesktop/portal/desktop:

  SetColorScheme(u)   changes the preference and emits SettingChanged
  Calls() -> s        the calls so far, as a JSON list of {"method", ...}
"""
import argparse
import json

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = 'org.freedesktop.portal.Desktop'
PATH = '/org/freedesktop/portal/desktop'
SCREENSHOT = 'org.freedesktop.portal.Screenshot'
SETTINGS = 'org.freedesktop.portal.Settings'
TEST = 'com.vellumbar.test.FakePortal'


class Portal(dbus.service.Object):
    def __init__(self, bus, scheme, silent):
        super().__init__(bus, PATH)
        self.scheme = scheme
        self.silent = silent
        self.calls = []
        self.held = []

    def answer(self, ok, *value):
        if self.silent:
            self.held.append(ok)
        else:
            ok(*value)

    @dbus.service.method(SCREENSHOT, in_signature='sa{sv}', out_signature='o', sender_keyword='sender',
                         async_callbacks=('ok', 'err'))
    def Screenshot(self, parent, options, sender, ok, err):
        self.calls.append({'method': 'Screenshot', 'parent': str(parent),
                           'options': {str(k): (bool(v) if isinstance(v, dbus.Boolean) else str(v)) for k, v in options.items()}})
        token = str(options.get('handle_token', 't'))
        handle = f"{PATH}/request/{sender[1:].replace('.', '_')}/{token}"
        self.answer(ok, dbus.ObjectPath(handle))

    def value(self):
        return dbus.UInt32(self.scheme, variant_level=1)

    @dbus.service.method(SETTINGS, in_signature='ss', out_signature='v', async_callbacks=('ok', 'err'))
    def ReadOne(self, namespace, key, ok, err):
        self.calls.append({'method': 'ReadOne', 'namespace': str(namespace), 'key': str(key)})
        if (namespace, key) != ('org.freedesktop.appearance', 'color-scheme'):
            err(dbus.exceptions.DBusException('not found', name='org.freedesktop.portal.Error.NotFound'))
            return
        self.answer(ok, self.value())

    @dbus.service.method(SETTINGS, in_signature='ss', out_signature='v', async_callbacks=('ok', 'err'))
    def Read(self, namespace, key, ok, err):
        self.calls.append({'method': 'Read', 'namespace': str(namespace), 'key': str(key)})
        self.answer(ok, dbus.UInt32(self.scheme, variant_level=2))

    @dbus.service.signal(SETTINGS, signature='ssv')
    def SettingChanged(self, namespace, key, value):
        pass

    @dbus.service.method(TEST, in_signature='u')
    def SetColorScheme(self, scheme):
        self.scheme = int(scheme)
        self.SettingChanged('org.freedesktop.appearance', 'color-scheme', self.value())

    @dbus.service.method(TEST, out_signature='s')
    def Calls(self):
        return json.dumps(self.calls)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--scheme', type=int, default=0)
    parser.add_argument('--silent', action='store_true')
    args = parser.parse_args()
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = Portal(bus, args.scheme, args.silent)
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    print('ready', flush=True)
    GLib.MainLoop().run()
    del name, portal


if __name__ == '__main__':
    main()
