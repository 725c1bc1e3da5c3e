#!/usr/bin/python3
"""Prints the input shape of an X window as JSON: the rectangles that take pointer
events ([] when every click passes through).   input_shape.py WINDOW_ID"""
import ctypes
import ctypes.util
import json
import sys

SHAPE_INPUT = 2


class XRectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort)]


xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
xext = ctypes.CDLL(ctypes.util.find_library("Xext"))
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
xlib.XFree.argtypes = [ctypes.c_void_p]
xext.XShapeGetRectangles.restype = ctypes.POINTER(XRectangle)
xext.XShapeGetRectangles.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                     ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]

display = xlib.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
count, ordering = ctypes.c_int(0), ctypes.c_int(0)
rects = xext.XShapeGetRectangles(display, int(sys.argv[1], 0), SHAPE_INPUT,
                                 ctypes.byref(count), ctypes.byref(ordering))
print(json.dumps([[rects[i].x, rects[i].y, rects[i].width, rects[i].height]
                  for i in range(count.value)]))
if rects:
    xlib.XFree(rects)
xlib.XCloseDisplay(display)
