#!/usr/bin/python3
"""UPower for the tests: owns org.freedesktop.UPower on the bus DBUS_SYSTEM_BUS_ADDRESS names
(a private one) with the display device's Percentage, State and IsPresent.

  fake_upower.py PRESENT PERCENTAGE STATE      (e.g. 1 50 2: present, 50 %, discharging)

Prints "ready" once the name is owned, and "GetAll" each time the device's properties are read.
The test drives it through com.vellumbar.test.FakeUPower on the display device's path:

  Set(b present, d percentage, u state)   changes the device and emits PropertiesChanged
  Quit()                                  ends the service (its name leaves the bus)
"""
import os
import sys

import dbus
import dbus.bus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = 'org.freedesktop.UPower'
PATH = '/org/freedesktop/UPower/devices/DisplayDevice'
DEVICE = 'org.freedesktop.UPower.Device'
PROPERTIES = 'org.freedesktop.DBus.Properties'
TEST = 'com.vellumbar.test.FakeUPower'


class DisplayDevice(dbus.service.Object):
    def __init__(self, bus, loop, present, percentage, state):
        super().__init__(bus, PATH)
        self.loop = loop
        self.values = (present, percentage, state)

    def properties(self):
        present, percentage, state = self.values
        return dbus.Dictionary({'IsPresent': dbus.Boolean(present), 'Percentage': dbus.Double(percentage),
                                'State': dbus.UInt32(state), 'Type': dbus.UInt32(2 if present else 0)},
                               signature='sv')

    @dbus.service.method(PROPERTIES, in_signature='s', out_signature='a{sv}')
    def GetAll(self, interface):
        print('GetAll', flush=True)
        return self.properties() if interface == DEVICE else dbus.Dictionary({}, signature='sv')

    @dbus.service.method(PROPERTIES, in_signature='ss', out_signature='v')
    def Get(self, interface, name):
        return self.properties()[name]

    @dbus.service.signal(PROPERTIES, signature='sa{sv}as')
    def PropertiesChanged(self, interface, changed, invalidated):
        pass

    @dbus.service.method(TEST, in_signature='bdu')
    def Set(self, present, percentage, state):
        self.values = (bool(present), float(percentage), int(state))
        self.PropertiesChanged(DEVICE, self.properties(), dbus.Array([], signature='s'))

    @dbus.service.method(TEST)
    def Quit(self):
        GLib.idle_add(self.loop.quit)


def main():
    present, percentage, state = sys.argv[1:4]
    DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(os.environ['DBUS_SYSTEM_BUS_ADDRESS'])
    loop = GLib.MainLoop()
    device = DisplayDevice(bus, loop, present == '1', float(percentage), int(state))
    name = dbus.service.BusName(NAME, bus)
    print('ready', flush=True)
    loop.run()
    del name, device


if __name__ == '__main__':
    main()
