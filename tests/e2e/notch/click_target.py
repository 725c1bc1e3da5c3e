#!/usr/bin/python3
"""A plain window for tests that must see whether a click reaches what lies under
the overlay.  click_target.py X Y WIDTH HEIGHT
Prints "ready" once mapped, then "click X Y" (root coordinates) for every button press."""
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402

x, y, width, height = (int(v) for v in sys.argv[1:5])
window = Gtk.Window(title="click target")
window.set_decorated(False)
window.set_default_size(width, height)
window.move(x, y)
window.add_events(0)
box = Gtk.EventBox()
window.add(box)


def pressed(_widget, event):
    print(f"click {int(event.x_root)} {int(event.y_root)}", flush=True)
    return True


def mapped(*_):
    print("ready", flush=True)


box.connect("button-press-event", pressed)
window.connect("map-event", mapped)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
