#!/usr/bin/env python3
"""Prints the centre of each named element of a layout file, in layout units: a line "x y" each.

Usage: element_centre.py LAYOUT NAME...
"""
import json
import sys


def main():
    elements = {e["name"]: e for e in json.load(open(sys.argv[1]))["elements"]}
    for name in sys.argv[2:]:
        e = elements[name]
        x, y = e.get("x", 0) + e.get("w", 0) / 2, e.get("y", 0) + e.get("h", 0) / 2
        while e.get("parent"):
            e = elements[e["parent"]]
            x, y = x + e.get("x", 0), y + e.get("y", 0)
        print(round(x), round(y))
    return 0


if __name__ == "__main__":
    sys.exit(main())
