#!/usr/bin/python3
"""A media player for the tests: owns org.mpris.MediaPlayer2.NAME on the session bus
and answers as an MPRIS player does, with the state the test gives it.

  fake_mpris_player.py NAME [JSON]   JSON: the first state (see SetState)

Prints "ready" once the name is owned. The test changes it through the extra interface
com.vellumbar.test.FakePlayer on /org/mpris/MediaPlayer2:

  SetState(s json)   {"status": "Playing", "metadata": {...}, "can_raise": true,
                      "desktop_entry": "x", "identity": "Fake player",
                      "can_go_previous": true, "can_go_next": true,
                      "signal": "values" | "invalidate" | "none",
                      "hang": ["Play", ...], "delay": {"Play": 2.5, ...},
                      "flood": {"changes": N, "every_ms": M, "covers": [artUrl, ...]}}
                     A flood changes the track N times, one every M ms (0: as fast as the
                     loop can), each change a new title with the next of the covers; it
                     prints "flood done" at its end.
                     Metadata values keep their JSON kind on the bus: text is "s", a list
                     of texts "as", a whole number "i" (so a test can send wrong types).
                     Methods named in "hang" are never answered; those in "delay"
                     are answered that many seconds after they were called (each
                     call on its own, as a player busy elsewhere would).
  Calls() -> s       the MPRIS methods called so far, as a JSON list of names
  Quit()             gives the name up and ends
"""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

ROOT = 'org.mpris.MediaPlayer2'
PLAYER = 'org.mpris.MediaPlayer2.Player'
PROPS = 'org.freedesktop.DBus.Properties'
TEST = 'com.vellumbar.test.FakePlayer'
PATH = '/org/mpris/MediaPlayer2'


def variant(value):
    if isinstance(value, bool):
        return dbus.Boolean(value, variant_level=1)
    if isinstance(value, int):
        return dbus.Int32(value, variant_level=1)
    if isinstance(value, list):
        return dbus.Array([dbus.String(v) for v in value], signature='s', variant_level=1)
    if isinstance(value, dict):
        return dbus.Dictionary({k: variant(v) for k, v in value.items()}, signature='sv', variant_level=1)
    return dbus.String(value, variant_level=1)


class Player(dbus.service.Object):
    def __init__(self, bus, loop, state):
        super().__init__(bus, PATH)
        self.loop = loop
        self.calls = []
        self.hang = []
        self.delay = {}
        self.held = []  # replies never sent
        self.status = 'Stopped'
        self.metadata = {}
        self.can_raise = True
        self.desktop_entry = ''
        self.identity = 'Fake player'
        self.can_go = {'CanGoPrevious': True, 'CanGoNext': True}
        self.apply(state, emit=False)

    def start_flood(self, flood):
        left = [flood['changes']]
        covers = flood['covers']

        def change():
            n = flood['changes'] - left[0]
            self.apply({'metadata': {'xesam:title': f'Flood {n}', 'mpris:artUrl': covers[n % len(covers)]}})
            left[0] -= 1
            if left[0] > 0:
                return True
            print('flood done', flush=True)
            return False

        GLib.timeout_add(flood.get('every_ms', 0), change)

    def player_properties(self):
        return dbus.Dictionary({
            'PlaybackStatus': variant(self.status),
            'Metadata': variant(self.metadata) if isinstance(self.metadata, dict) else variant(self.metadata),
            'CanPlay': variant(True), 'CanPause': variant(True), 'CanGoNext': variant(self.can_go['CanGoNext']),
            'CanGoPrevious': variant(self.can_go['CanGoPrevious']), 'CanControl': variant(True),
        }, signature='sv')

    def root_properties(self):
        return dbus.Dictionary({
            'CanRaise': variant(self.can_raise), 'CanQuit': variant(False), 'Identity': variant(self.identity),
            'DesktopEntry': variant(self.desktop_entry),
        }, signature='sv')

    def apply(self, state, emit=True):
        changed = {}
        if 'status' in state:
            self.status = state['status']
            changed['PlaybackStatus'] = variant(self.status)
        if 'metadata' in state:
            self.metadata = state['metadata']
            changed['Metadata'] = variant(self.metadata)
        for key, prop in (('can_go_previous', 'CanGoPrevious'), ('can_go_next', 'CanGoNext')):
            if key in state:
                self.can_go[prop] = state[key]
                changed[prop] = variant(state[key])
        root_changed = {}
        if 'identity' in state:
            self.identity = state['identity']
            root_changed['Identity'] = variant(self.identity)
        if 'can_raise' in state:
            self.can_raise = state['can_raise']
            root_changed['CanRaise'] = variant(self.can_raise)
        if 'desktop_entry' in state:
            self.desktop_entry = state['desktop_entry']
            root_changed['DesktopEntry'] = variant(self.desktop_entry)
        if emit and root_changed:
            self.PropertiesChanged(ROOT, dbus.Dictionary(root_changed, signature='sv'), dbus.Array([], signature='s'))
        if 'hang' in state:
            self.hang = state['hang']
        if 'flood' in state:
            self.start_flood(state['flood'])
        if 'delay' in state:
            self.delay = state['delay']
        how = state.get('signal', 'values')
        if not emit or not changed or how == 'none':
            return
        if how == 'invalidate':
            self.PropertiesChanged(PLAYER, dbus.Dictionary({}, signature='sv'), dbus.Array(list(changed), signature='s'))
        else:
            self.PropertiesChanged(PLAYER, dbus.Dictionary(changed, signature='sv'), dbus.Array([], signature='s'))

    def record(self, name, ok):
        self.calls.append(name)
        if name in self.hang:
            self.held.append(ok)
        elif name in self.delay:
            GLib.timeout_add(int(self.delay[name] * 1000), lambda: ok() and False)
        else:
            ok()

    @dbus.service.method(PLAYER, async_callbacks=('ok', 'err'))
    def Play(self, ok, err):
        self.record('Play', ok)

    @dbus.service.method(PLAYER, async_callbacks=('ok', 'err'))
    def Pause(self, ok, err):
        self.record('Pause', ok)

    @dbus.service.method(PLAYER, async_callbacks=('ok', 'err'))
    def Next(self, ok, err):
        self.record('Next', ok)

    @dbus.service.method(PLAYER, async_callbacks=('ok', 'err'))
    def Previous(self, ok, err):
        self.record('Previous', ok)

    @dbus.service.method(ROOT, async_callbacks=('ok', 'err'))
    def Raise(self, ok, err):
        self.record('Raise', ok)

    @dbus.service.method(PROPS, in_signature='s', out_signature='a{sv}')
    def GetAll(self, interface):
        if interface == PLAYER:
            return self.player_properties()
        if interface == ROOT:
            return self.root_properties()
        return dbus.Dictionary({}, signature='sv')

    @dbus.service.method(PROPS, in_signature='ss', out_signature='v')
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.signal(PROPS, signature='sa{sv}as')
    def PropertiesChanged(self, interface, changed, invalidated):
        pass

    @dbus.service.method(TEST, in_signature='s')
    def SetState(self, text):
        self.apply(json.loads(text))

    @dbus.service.method(TEST, out_signature='s')
    def Calls(self):
        return json.dumps(self.calls)

    @dbus.service.method(TEST)
    def Quit(self):
        GLib.idle_add(self.loop.quit)


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    loop = GLib.MainLoop()
    state = json.loads(sys.argv[2]) if len(sys.argv) > 2 else {}
    player = Player(bus, loop, state)
    name = dbus.service.BusName(f'{ROOT}.{sys.argv[1]}', bus, do_not_queue=True)
    print('ready', flush=True)
    loop.run()
    del name
    del player


if __name__ == '__main__':
    main()
