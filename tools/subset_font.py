#!/usr/bin/env python3
"""Cuts a font down to the characters the page can show, as WOFF2.

What the toy shows: the texts of the screen layouts, and what can be typed into its text field
(everything a phone keyboard of a Latin script types: Basic Latin, Latin-1 and the common
punctuation and currency signs), plus the page's own messages, which are plain English. A
character outside the set is drawn in the browser's own sans-serif font instead.

Runs with the system's Python, which has Debian's fonttools (python3-fonttools, with
python3-brotli for WOFF2).

Usage: subset_font.py LAYOUT.json [LAYOUT.json...] FONT.ttf OUT.woff2
"""
import json
import sys

from fontTools import subset


def layout_texts(node):
    if isinstance(node, dict):
        for key, value in node.items():
            if key == "text" and isinstance(value, str):
                yield value
            else:
                yield from layout_texts(value)
    elif isinstance(node, list):
        for value in node:
            yield from layout_texts(value)


def characters(layouts):
    chars = set(range(0x20, 0x7F)) | set(range(0xA0, 0x100))
    chars |= set(range(0x2010, 0x2027)) | {0x20AC, 0x2122}
    for layout in layouts:
        for text in layout_texts(layout):
            chars |= {ord(c) for c in text if c != "\n"}
    return sorted(chars)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    layouts = []
    for path in sys.argv[1:-2]:
        with open(path, encoding="utf-8") as f:
            layouts.append(json.load(f))
    options = subset.Options()
    options.flavor = "woff2"
    options.layout_features = ["kern", "liga"]
    options.name_IDs = [1, 2]
    options.notdef_outline = True
    options.drop_tables += ["FFTM"]
    font = subset.load_font(sys.argv[-2], options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=characters(layouts))
    subsetter.subset(font)
    subset.save_font(font, sys.argv[-1], options)


if __name__ == "__main__":
    main()
