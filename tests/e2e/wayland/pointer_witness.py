#!/usr/bin/python3
# A plain GTK 3 window that fills itself with one colour and prints, one a line, what the
# pointer does to it, in the window's own logical coordinates:
#   display GdkWaylandDisplay (or GdkX11Display: first, the backend GTK chose)
#   mapped W H | enter X Y | motion X Y | leave | press BUTTON X Y | release BUTTON X Y
# Usage: pointer_witness.py TITLE WIDTH HEIGHT COLOUR   (COLOUR as #rrggbb; the window's
# content is that many logical pixels, and its title is also its application id)
# The backend is GTK's choice from the environment (GDK_BACKEND=wayland or x11).
import os
import stat
import sys

import gi

gi.require_version('Gtk', '3.0')
gi.require_version('Gdk', '3.0')
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

title, width, height, colour = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
rgba = Gdk.RGBA()
if not rgba.parse(colour):
    sys.exit(f'not a colour: {colour}')


def say(text):
    print(text, flush=True)


def number(value):
    # Whole numbers print without a fraction, so a test can compare the text.
    return str(int(value)) if float(value).is_integer() else f'{value:.2f}'


say(f'display {Gdk.Display.get_default().__gtype__.name}')  # GdkWaylandDisplay or GdkX11Display
GLib.set_prgname(title)  # the Wayland app_id, the X11 class
window = Gtk.Window(title=title)
# No client-side title bar or shadow: the window's surface is exactly its coloured area,
# so the compositor's rectangle for it is where the colour is.
window.set_decorated(False)
window.set_default_size(width, height)
window.set_size_request(width, height)
window.add_events(Gdk.EventMask.POINTER_MOTION_MASK | Gdk.EventMask.ENTER_NOTIFY_MASK |
                  Gdk.EventMask.LEAVE_NOTIFY_MASK | Gdk.EventMask.BUTTON_PRESS_MASK |
                  Gdk.EventMask.BUTTON_RELEASE_MASK)


# The colour comes from a style sheet (Debian's python3-gi has no cairo bindings without
# python3-gi-cairo, so drawing by hand is not an option everywhere).
style = Gtk.CssProvider()
style.load_from_data(f'window {{ background: {colour}; }}'.encode())
Gtk.StyleContext.add_provider_for_screen(Gdk.Screen.get_default(), style, Gtk.STYLE_PROVIDER_PRIORITY_USER)

mapped = False


def on_map_event(widget, event):
    global mapped
    if not mapped:
        mapped = True
        allocation = widget.get_allocation()
        say(f'mapped {allocation.width} {allocation.height}')
    return False


def crossing(kind):
    def handler(widget, event):
        # Only the pointer's own crossings: GTK also reports grab and focus changes here.
        if event.mode == Gdk.CrossingMode.NORMAL:
            say(f'enter {number(event.x)} {number(event.y)}' if kind == 'enter' else 'leave')
        return True
    return handler


window.connect('map-event', on_map_event)
window.connect('enter-notify-event', crossing('enter'))
window.connect('leave-notify-event', crossing('leave'))


# The handlers claim the pointer's events (return True): an unclaimed one is offered to the
# window a second time by GTK, which would print it twice.
def on_motion(widget, event):
    say(f'motion {number(event.x)} {number(event.y)}')
    return True


def on_press(widget, event):
    if event.type == Gdk.EventType.BUTTON_PRESS:  # not the double- and triple-click extras
        say(f'press {event.button} {number(event.x)} {number(event.y)}')
    return True


def on_release(widget, event):
    say(f'release {event.button} {number(event.x)} {number(event.y)}')
    return True


window.connect('motion-notify-event', on_motion)
window.connect('button-press-event', on_press)
window.connect('button-release-event', on_release)
window.connect('destroy', Gtk.main_quit)
# A test that holds a pipe to the window ends it by closing the pipe; started with no input
# (as the harness starts its program), it runs until it is signalled.
if stat.S_ISFIFO(os.fstat(0).st_mode) or stat.S_ISSOCK(os.fstat(0).st_mode):
    GLib.io_add_watch(GLib.IOChannel.unix_new(0), GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP,
                      lambda *_: (Gtk.main_quit(), False)[1] if not sys.stdin.readline() else True)
window.show_all()
Gtk.main()
