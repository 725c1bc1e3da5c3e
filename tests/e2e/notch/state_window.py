#!/usr/bin/python3
"""A window in one solid colour whose full-screen state the test sets, as a video player's is.
state_window.py TITLE COLOUR [fullscreen]   (a CSS colour, e.g. "#ff0000")
Reads "fullscreen" and "windowed" lines on standard input. Prints "fullscreen" or
"windowed" whenever the window manager has made it so. (Which window has the focus the test reads
from the root window: GTK calls every window focused under a window manager that does not say.)"""
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

title, colour = sys.argv[1], sys.argv[2]
window = Gtk.Window(title=title)
window.set_default_size(400, 300)
style = Gtk.CssProvider()
style.load_from_data(f"window {{ background: {colour}; }}".encode())
window.get_style_context().add_provider(style, Gtk.STYLE_PROVIDER_PRIORITY_APPLICATION)
last = None


def state_changed(_window, event):
    global last
    now = "fullscreen" if event.new_window_state & Gdk.WindowState.FULLSCREEN else "windowed"
    if now != last:
        last = now
        print(now, flush=True)


def command(channel, _condition):
    line = channel.readline()
    if not line:
        return False
    word = line.strip()
    if word == "fullscreen":
        window.fullscreen()
    elif word == "windowed":
        window.unfullscreen()
    return True


window.connect("window-state-event", state_changed)
window.connect("destroy", Gtk.main_quit)
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP, command)
if len(sys.argv) > 3 and sys.argv[3] == "fullscreen":
    window.fullscreen()
window.show_all()
window.present()
Gtk.main()
