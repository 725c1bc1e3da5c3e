#!/usr/bin/python3
"""A small window that holds the keyboard grab and reports every key event, so a test
sees the synthetic keys a program posts wherever the focus is.  key_witness.py
Prints "ready" once the grab is held, then "press NAME MS" / "release NAME MS" per event
(NAME is the key's unshifted name, e.g. Super_L, Shift_L, 3; MS when it arrived, in
milliseconds since the epoch)."""
import sys
import time

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

window = Gtk.Window(title="key witness")
window.set_decorated(False)
window.set_default_size(20, 20)
window.move(0, 1900)
window.add_events(Gdk.EventMask.KEY_PRESS_MASK | Gdk.EventMask.KEY_RELEASE_MASK)
keymap = Gdk.Keymap.get_for_display(Gdk.Display.get_default())


def name_of(event):
    # The key's name on the first level, whatever modifiers are down (3, not numbersign).
    found, keyval, *_ = keymap.translate_keyboard_state(event.hardware_keycode, 0, 0)
    return Gdk.keyval_name(keyval if found else event.keyval)


def key(_widget, event):
    kind = "press" if event.type == Gdk.EventType.KEY_PRESS else "release"
    print(f"{kind} {name_of(event)} {int(time.time() * 1000)}", flush=True)
    return True


def grab():
    seat = Gdk.Display.get_default().get_default_seat()
    status = seat.grab(window.get_window(), Gdk.SeatCapabilities.KEYBOARD, False, None, None, None, None)
    if status != Gdk.GrabStatus.SUCCESS:
        return True  # the window manager may still hold it: try again
    print("ready", flush=True)
    return False


window.connect("key-press-event", key)
window.connect("key-release-event", key)
window.connect("map-event", lambda *_: GLib.timeout_add(50, grab))
window.connect("destroy", Gtk.main_quit)
window.show_all()
sys.stdout.flush()
Gtk.main()
