#!/usr/bin/env python3
"""Prints the centre of each named element of a layout file: a line "x y" each.

Usage: element_centre.py [--screen WxH] LAYOUT NAME...
       element_centre.py --screen WxH --window LAYOUT

Without --screen the centres are in layout units. With it they are in the pixels of a screen of
that size on which the program's window shows the layout as the desktop program opens it with
no window manager: at the layout's size where it fits, else shrunk to fit keeping its aspect,
centred on the screen. --window prints that window's size instead, "W H".
"""
import argparse
import json
import math
import sys


def window_on(screen, width, height):
    """The window's x, y, width and height on a screen (w, h), and its scale."""
    sw, sh = screen
    if width <= sw and height <= sh:
        w, h = width, height
    else:
        scale = min(sw / width, sh / height)
        w, h = max(1, math.floor(width * scale)), max(1, math.floor(height * scale))
    return (sw - w) // 2, (sh - h) // 2, w, h


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--screen", help="the screen's size, WxH")
    ap.add_argument("--window", action="store_true", help="print the window's size")
    ap.add_argument("layout")
    ap.add_argument("names", nargs="*")
    args = ap.parse_args()
    layout = json.load(open(args.layout))
    elements = {e["name"]: e for e in layout["elements"]}
    to_screen = lambda x, y: (x, y)
    if args.screen:
        screen = tuple(int(v) for v in args.screen.split("x"))
        wx, wy, ww, wh = window_on(screen, layout["width"], layout["height"])
        if args.window:
            print(ww, wh)
            return 0
        # The window letterboxes the layout as the program does (Letterbox::fit).
        scale = min(ww / layout["width"], wh / layout["height"])
        ox = wx + (ww - layout["width"] * scale) / 2
        oy = wy + (wh - layout["height"] * scale) / 2
        to_screen = lambda x, y: (ox + x * scale, oy + y * scale)
    for name in args.names:
        e = elements[name]
        x, y = e.get("x", 0) + e.get("w", 0) / 2, e.get("y", 0) + e.get("h", 0) / 2
        while e.get("parent"):
            e = elements[e["parent"]]
            x, y = x + e.get("x", 0), y + e.get("y", 0)
        sx, sy = to_screen(x, y)
        print(round(sx), round(sy))
    return 0


if __name__ == "__main__":
    sys.exit(main())
