#!/usr/bin/env python3
"""Sets the work area that a desktop's taskbar would leave on an X display.

Usage: set-workarea.py LEFT TOP WIDTH HEIGHT   (display from $DISPLAY)

Writes the root window's _NET_WORKAREA property, which Wine reads when its
desktop starts and reports as the monitor's work area. Uses libX11 through
ctypes, so no extra package is needed. The display must keep the property
(Xvfb started with -noreset), or it is gone when the last client leaves.
"""
import ctypes
import sys


def main(argv):
    if len(argv) != 5:
        sys.exit(__doc__)
    values = [int(v) for v in argv[1:]]
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                    ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("set-workarea.py: cannot open the display")
    # Format-32 properties are passed as C longs, whatever their width.
    data = (ctypes.c_long * 4)(*values)
    x11.XChangeProperty(display, x11.XDefaultRootWindow(display), x11.XInternAtom(display, b"_NET_WORKAREA", 0),
                        x11.XInternAtom(display, b"CARDINAL", 0), 32, 0, data, 4)  # 0: PropModeReplace
    x11.XCloseDisplay(display)  # flushes the request


if __name__ == "__main__":
    main(sys.argv)
