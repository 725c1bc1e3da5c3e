#!/usr/bin/python3
"""A full-screen window in one solid colour, as a video player shows it.
fullscreen_window.py COLOUR   (a CSS colour, e.g. "#ff0000")
Prints "fullscreen" once the window manager has made it full-screen and it holds the focus,
then "click X Y" (root coordinates) for every button press."""
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

colour = sys.argv[1]
window = Gtk.Window(title="full screen")
style = Gtk.CssProvider()
style.load_from_data(f"window {{ background: {colour}; }}".encode())
Gtk.StyleContext.add_provider_for_screen(Gdk.Screen.get_default(), style, Gtk.STYLE_PROVIDER_PRIORITY_APPLICATION)
box = Gtk.EventBox()
window.add(box)
said = False


def pressed(_widget, event):
    print(f"click {int(event.x_root)} {int(event.y_root)}", flush=True)
    return True


def state_changed(_window, event):
    global said
    state = event.new_window_state
    if not said and state & Gdk.WindowState.FULLSCREEN and state & Gdk.WindowState.FOCUSED:
        said = True
        print("fullscreen", flush=True)


box.connect("button-press-event", pressed)
window.connect("window-state-event", state_changed)
window.connect("destroy", Gtk.main_quit)
window.fullscreen()
window.show_all()
window.present()
Gtk.main()
