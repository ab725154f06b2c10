#!/usr/bin/env python3
"""Draws the page's home-screen icon from the toy's own look: the layout's background with a
three-by-three block of lit pads in the colours of the three pad families (drums, extras, song),
each with the vertical gradient the layout gives it. Writes a square PNG.

The plain icon (purpose "any") fills its square with the pads; the maskable one keeps them
inside the circle of 40% of its size round the centre that a launcher's mask always leaves,
with the background running out to the edges.

Usage: make_icon.py LAYOUT.json SIZE OUT.png [--maskable]
"""
import json
import struct
import sys
import zlib


def colour(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def round_rect_coverage(px, py, x, y, w, h, r):
    """How much of the pixel centred at (px, py) the rounded rectangle covers, by distance."""
    hx, hy = w / 2, h / 2
    qx = abs(px - (x + hx)) - (hx - r)
    qy = abs(py - (y + hy)) - (hy - r)
    outside = (max(qx, 0) ** 2 + max(qy, 0) ** 2) ** 0.5
    distance = outside + min(max(qx, qy), 0) - r
    return min(max(0.5 - distance, 0.0), 1.0)


def draw(layout, size, maskable=False):
    styles = layout["styles"]
    background = colour(layout["background"])
    families = ["litDrums", "litExtras", "litSong"]
    grid = [[0, 1, 2], [2, 0, 1], [1, 2, 0]]
    # A maskable icon's block reaches 0.36 of its size from the centre at the pads' rounded
    # corners, inside the safe circle's 0.4.
    margin, gap = size * (0.24 if maskable else 0.16), size * 0.04
    cell = (size - 2 * margin - 2 * gap) / 3
    radius = cell * 0.18
    pixels = bytearray()
    for j in range(size):
        pixels.append(0)  # PNG filter: none
        for i in range(size):
            rgb = list(background)
            px, py = i + 0.5, j + 0.5
            row = int((py - margin) // (cell + gap)) if py >= margin else -1
            col = int((px - margin) // (cell + gap)) if px >= margin else -1
            if 0 <= row < 3 and 0 <= col < 3:
                x, y = margin + col * (cell + gap), margin + row * (cell + gap)
                cover = round_rect_coverage(px, py, x, y, cell, cell, radius)
                if cover > 0:
                    style = styles[families[grid[row][col]]]
                    top, bottom = colour(style["fill"]), colour(style.get("fillBottom", style["fill"]))
                    t = min(max((py - y) / cell, 0.0), 1.0)
                    fill = [a + (b - a) * t for a, b in zip(top, bottom)]
                    rgb = [c + (f - c) * cover for c, f in zip(rgb, fill)]
            pixels.extend(int(round(c)) for c in rgb)
    return bytes(pixels)


def png(size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def main():
    args = sys.argv[1:]
    maskable = "--maskable" in args
    args = [a for a in args if a != "--maskable"]
    if len(args) != 3:
        sys.exit(__doc__)
    with open(args[0], encoding="utf-8") as f:
        layout = json.load(f)
    size = int(args[1])
    with open(args[2], "wb") as f:
        f.write(png(size, draw(layout, size, maskable)))


if __name__ == "__main__":
    main()
