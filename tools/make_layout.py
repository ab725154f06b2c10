#!/usr/bin/env python3
"""Writes assets/layout.json, the screen of the loop pads, and checks it.

The layout is committed; this script is its source. Edit the numbers and styles here, then run
it by hand (the build only copies the JSON):

    python3 tools/make_layout.py                  # writes assets/layout.json
    python3 tools/make_layout.py --out other.json # writes somewhere else

It checks the layout before writing: every element the program looks up is present, no name is
used twice, parents come before their children, the slider and pad geometry the program relies
on holds, no two controls overlap and every label fits its button. A failed check prints what
is wrong and writes nothing.

Previews (vector art only, the same drawing rules as the program: element order is drawing
order, children after their parent, opacity multiplies every colour):

    python3 tools/make_layout.py --preview /tmp/screen.png      # the screen at start
    python3 tools/make_layout.py --preview-all /tmp/all.png     # every hidden element shown
    python3 tools/make_layout.py --preview /tmp/p.png --show skinpurple,vol

--preview-all shows every hidden element and meter except the full-screen overlays (skins,
intro, house interstitial); name those with --show. --show takes element names or name prefixes (comma-separated).
A .png path is rendered with librsvg through ctypes when the library is installed; an .svg
path writes the SVG alone (ImageMagick's own SVG reader ignores gradients and transparency,
so prefer librsvg or a browser for looking at it).
"""

import argparse
import ctypes
import ctypes.util
import json
import os
import sys
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.normpath(os.path.join(HERE, "..", "assets", "layout.json"))

# Wider than tall by about what a phone held across leaves for the page (844 x 390 CSS px, 2.16:1,
# less the browser's bars): a phone shows the layout at the height of its screen, so the wider
# the layout, the wider its fifteen pad columns are there.
WIDTH, HEIGHT = 1520, 800
BACKGROUND = "#07090e"

# ---------------------------------------------------------------------------------------------
# Grid
# ---------------------------------------------------------------------------------------------

PAD_W, PAD_H, PAD_GAP, PAD_LEFT = 96, 150, 4, 12  # fifteen columns of 100 across
TOP_Y, BOTTOM_Y = 4, 646                # top row 4..154, bottom row 646..796
GROOVE_TOP_Y, GROOVE_BOTTOM_Y = 11.1, 742.1
GROOVE_H = 38.75                        # the knob's travel
SLIDER_W, KNOB_H = 30, 12
LANE_PAD = 3                            # the dark lane around the knob's whole travel

STRIP_TOP_Y, STRIP_BOTTOM_Y, STRIP_H = 156, 624, 20   # stutter buttons, just outside the pads
# A meter lies this far inside its pad's edge, so that its glow (9 units) stays clear of the
# stutter strip beyond that edge: a meter nothing is drawn over is a layer of its own on screen.
METER_INSET = 11

# The middle band: three panels, controls on a five-column grid in the side panels.
BAND_Y, BAND_H = 184, 432
PANEL_W = 532
LEFT_PANEL_X, RIGHT_PANEL_X = PAD_LEFT, WIDTH - PAD_LEFT - PANEL_W
CENTRE_X = LEFT_PANEL_X + PANEL_W + 12
CENTRE_W = RIGHT_PANEL_X - 12 - CENTRE_X
LEFT_X, RIGHT_X, COL_W, COL_GAP = LEFT_PANEL_X + 12, RIGHT_PANEL_X + 12, 92, 12
ROW_H = 44
CAPTION_H = 14
# A fingertip: 44 CSS px (9 mm) on a 6.1-inch phone held across, 844 x 390 CSS px, whose 390 px
# of height show the layout's 800 units: 44 / (390 / 800) = 90.3. The program's figure
# (Scene::kLayoutFingertip) is the same. A stutter strip is a fingertip tall to the touch, from
# its pad's edge into the band ("touch"); three rows of controls lie between those reaches, a
# fingertip and more apart, so that a finger gets a fingertip's height at every control,
# reaching into the gaps; a grid column is a fingertip wide.
FINGERTIP = 91
STRIP_TOP_REACH = (TOP_Y + PAD_H + 1, FINGERTIP)                  # y and height, 155..246
STRIP_BOTTOM_REACH = (BOTTOM_Y - 1 - FINGERTIP, FINGERTIP)        # 554..645
ROW_A = sum(STRIP_TOP_REACH) + 0.5 + FINGERTIP / 2 - ROW_H / 2     # reaching from 246.5
ROW_C = STRIP_BOTTOM_REACH[0] - 0.5 - FINGERTIP / 2 - ROW_H / 2     # reaching to 553.5
ROW_B = (ROW_A + ROW_C) / 2
# The centre: the logo (the ad banner's place, a control) on row A, pad 31 under its reach down
# to where the bottom strips' reach begins.
BANNER = (CENTRE_X + (CENTRE_W - 328) / 2, ROW_A + ROW_H / 2 - 30, 328, 60)
_PAD31_Y = BANNER[1] + 30 + FINGERTIP / 2 + 2
PAD31 = (CENTRE_X + (CENTRE_W - 220) / 2, _PAD31_Y, 220, STRIP_BOTTOM_REACH[0] - 4 - _PAD31_Y)

DRUMS = {11, 12, 13, 17, 18, 23, 24, 29}
EXTRAS = {1, 2, 5, 7, 21, 30}

KEYS = {1: "A", 2: "S", 3: "D", 4: "F", 5: "G", 6: "H", 7: "J", 8: "K", 9: "L", 10: "Z",
        11: "X", 12: "C", 13: "V", 14: "B", 15: "N", 16: "M", 17: ",", 18: ".", 19: "Q",
        20: "W", 21: "E", 22: "R", 23: "T", 24: "Y", 25: "U", 26: "I", 27: "O", 28: "1",
        29: "2", 30: "3", 31: "4"}
# Badge text size and how far the text is raised for the keys whose mark sits on the baseline:
# the ink's middle of DejaVu Sans Bold's comma lies 0.322 em below the middle of its line, the
# full stop's 0.252 em.
KEY_MARKS = {",": (28, 9), ".": (28, 7)}


def family(n):
    if n in DRUMS:
        return "drums"
    if n in EXTRAS:
        return "extras"
    return "song"


def col(base, c, span=1):
    """x and width of `span` grid columns starting at column c of a side panel."""
    return base + c * (COL_W + COL_GAP), span * COL_W + (span - 1) * COL_GAP


def pad_rect(n):
    if n == 31:
        return PAD31
    if n <= 15:
        return (PAD_LEFT + (n - 1) * (PAD_W + PAD_GAP), TOP_Y, PAD_W, PAD_H)
    return (PAD_LEFT + (n - 16) * (PAD_W + PAD_GAP), BOTTOM_Y, PAD_W, PAD_H)


def groove_rect(n):
    x, y, w, h = pad_rect(n)
    gx = x + (w - SLIDER_W) / 2
    if n == 31:
        return (gx, y + 22, SLIDER_W, GROOVE_H)
    return (gx, GROOVE_TOP_Y if n <= 15 else GROOVE_BOTTOM_Y, SLIDER_W, GROOVE_H)


def suffix(n):
    return "" if n == 1 else str(n)


# ---------------------------------------------------------------------------------------------
# Looks
# ---------------------------------------------------------------------------------------------

# Per family: idle pad (top, bottom, edge), lit pad (top, bottom), glow, meter, word.
FAMILIES = {
    "drums": dict(idle=("#1a0d0a", "#3b1d13"), edge="#ff7a3a60", lit=("#ff7b30", "#c42d17"),
                  glow="#ff6a2a", meter="#ffe0bd", accent="#ff9a5c", word="DRUMS"),
    "extras": dict(idle=("#081614", "#0f352f"), edge="#34e0b660", lit=("#12b48e", "#065e52"),
                   glow="#1ee6b4", meter="#d4fff2", accent="#4fe8c2", word="PERC/FX"),
    "song": dict(idle=("#100e26", "#241e54"), edge="#8f7bff60", lit=("#7656ff", "#3539c4"),
                 glow="#7b63ff", meter="#e4dcff", accent="#a894ff", word="SONG"),
}
FONT = "DejaVu Sans"


def styles():
    s = {}
    for fam, f in FAMILIES.items():
        cap = fam.capitalize()
        # Idle pads catch a little light from the middle band: brighter on the inner edge.
        s["pad" + cap] = dict(shape="round", radius=10, fill=f["idle"][0], fillBottom=f["idle"][1],
                              stroke=f["edge"], strokeWidth=1.5)
        s["padLow" + cap] = dict(s["pad" + cap], fill=f["idle"][1], fillBottom=f["idle"][0])
        s["lit" + cap] = dict(shape="round", radius=10, fill=f["lit"][0], fillBottom=f["lit"][1])
        s["glow" + cap] = dict(shape="round", radius=10, fill="#00000000", stroke=f["meter"] + "aa",
                               strokeWidth=2, glow=f["glow"] + "80", glowRadius=16, blend="add")
        s["meter" + cap] = dict(shape="round", radius=2.5, fill=f["meter"], glow=f["glow"],
                                glowRadius=9, blend="add")
        s["ring" + cap] = dict(shape="round", radius=9, fill="#00000000", stroke=f["accent"],
                               strokeWidth=2, glow=f["glow"] + "60", glowRadius=6, blend="add")
        s["groove" + cap] = dict(shape="round", radius=6, fill=f["glow"] + "70",
                                 fillBottom="#05060a00")
        s["tag" + cap] = dict(text=f["word"], textColor="#ffffffb3", textSize=11, bold=True)
        s["stutter" + cap] = dict(shape="round", radius=6, fill="#151a26", fillBottom="#10141e",
                                  stroke=f["accent"] + "88", strokeWidth=1, text="STUTTER",
                                  textColor=f["accent"], textSize=11, bold=True)
        s["stutterStop" + cap] = dict(shape="round", radius=6, fill=f["lit"][0],
                                      fillBottom=f["lit"][1], stroke=f["meter"] + "99",
                                      strokeWidth=1, glow=f["glow"] + "88", glowRadius=4,
                                      text="STOP", textColor="#ffffff", textSize=11, bold=True)
    s["padNumber"] = dict(textColor="#f3f5fa", textSize=28, bold=True)
    s["padNumberBig"] = dict(textColor="#f3f5fa", textSize=60, bold=True)
    s["lane"] = dict(shape="round", radius=9, fill="#03040acc", stroke="#ffffff14", strokeWidth=1)
    s["knob"] = dict(shape="round", radius=6, fill="#f4f6fb", fillBottom="#c3c9d8",
                     stroke="#0a0c1299", strokeWidth=1, glow="#ffffff55", glowRadius=5)
    s["volScale"] = dict(text="VOL", textColor="#ffffff99", textSize=11, bold=True)
    s["keyBadge"] = dict(shape="round", radius=4, fill="#05070cd9", stroke="#ffffff4d",
                         strokeWidth=1)
    s["keyLetter"] = dict(textColor="#ffffff", textSize=14, bold=True)

    s["backdrop"] = dict(shape="rect", fill="#0e111a", fillBottom="#0a0c13")
    s["backdropUp"] = dict(shape="rect", fill="#0a0c13", fillBottom="#0e111a")
    s["hairline"] = dict(shape="rect", fill="#ffffff12")
    s["panel"] = dict(shape="round", radius=14, fill="#111521", fillBottom="#0c0f18",
                      stroke="#ffffff10", strokeWidth=1)
    s["cover"] = dict(shape="round", radius=18, fill="#191430", fillBottom="#0c0e1c",
                      stroke="#8f7bff33", strokeWidth=1, glow="#5b48ff22", glowRadius=18)
    s["caption"] = dict(textColor="#7d879c", textSize=11, bold=True, align="left")
    s["logo"] = dict(shape="round", radius=12, fill="#151a2c", fillBottom="#0e1221",
                     stroke="#8f7bff40", strokeWidth=1, text="ZUMBLOX 2", textColor="#f1eeff",
                     textSize=30, bold=True)

    button = dict(shape="round", radius=8, fill="#1f2535", fillBottom="#161b28",
                  stroke="#ffffff1f", strokeWidth=1, textColor="#e4e9f4", textSize=13, bold=True)
    s["button"] = button
    s["buttonPrimary"] = dict(button, fill="#7560ff", fillBottom="#4c3fd6", stroke="#b3a6ff80",
                              glow="#6d5cff55", glowRadius=10, textColor="#ffffff")
    s["buttonStop"] = dict(button, stroke="#ff6b5a55", textColor="#ff9a8a")
    s["buttonPromo"] = dict(button, fill="#16a68a", fillBottom="#4d45c9", stroke="#9ff5e080",
                            glow="#2fe0b044", glowRadius=10, textColor="#ffffff")
    s["buttonSmall"] = dict(button, textSize=11)
    s["radio"] = dict(shape="round", radius=8, fill="#171c29", stroke="#ffffff1f", strokeWidth=1,
                      selectedFill="#6d5cff", textColor="#e4e9f4", textSize=14, bold=True)
    s["recLight"] = dict(shape="ellipse", fill="#ff3b30", stroke="#ffb3ad", strokeWidth=1,
                         glow="#ff3b30", glowRadius=8)
    s["menuItem"] = dict(shape="round", radius=4, fill="#2c3449", fillBottom="#252c3f",
                         stroke="#ffffff33", strokeWidth=1, textColor="#eef1f8",
                         textSize=13, bold=True)
    s["skin"] = dict(shape="rect", blend="multiply")
    # The intro picture and the house ads: full-screen art of their own.
    s["intro"] = dict(shape="rect", fill="#1a1438", fillBottom="#05060a")
    s["introHalo"] = dict(shape="ellipse", fill="#6d5cff26", glow="#6d5cff30", glowRadius=60,
                          blend="add")
    s["introTitle"] = dict(textColor="#f4f1ff", textSize=96, bold=True)
    s["introSub"] = dict(textColor="#a894ffdd", textSize=20, bold=True)
    s["introHint"] = dict(shape="round", radius=26, fill="#7560ff", fillBottom="#4c3fd6",
                          stroke="#b3a6ff80", strokeWidth=1, glow="#6d5cff66", glowRadius=14,
                          textColor="#ffffff", textSize=20, bold=True)
    s["adScreen"] = dict(shape="rect", fill="#071a1a", fillBottom="#0b0a1f")
    s["adCard"] = dict(shape="round", radius=24, fill="#10282a", fillBottom="#17143a",
                       stroke="#9ff5e040", strokeWidth=1, glow="#2fe0b022", glowRadius=24)
    s["adTag"] = dict(shape="round", radius=4, fill="#f4d35e", textColor="#111111", textSize=12,
                      bold=True)
    s["adTitle"] = dict(textColor="#ffffff", textSize=64, bold=True)
    s["adText"] = dict(textColor="#c9fff0cc", textSize=20, bold=True)
    s["adClose"] = dict(shape="ellipse", fill="#ffffff1f", stroke="#ffffff80", strokeWidth=1.5)
    s["adCloseX"] = dict(textColor="#ffffff", textSize=22, bold=True)
    s["banner"] = dict(shape="round", radius=12, fill="#16a68a", fillBottom="#4d45c9",
                       stroke="#9ff5e080", strokeWidth=1, glow="#2fe0b044", glowRadius=10)
    s["bannerText"] = dict(textColor="#ffffff", textSize=16, bold=True)
    return s


# ---------------------------------------------------------------------------------------------
# Elements
# ---------------------------------------------------------------------------------------------

class Builder:
    def __init__(self):
        self.elements = []
        self.by_name = {}

    def add(self, name, kind, rect, style=None, parent=None, look=None, **fields):
        if name in self.by_name:
            raise SystemExit(f"make_layout: '{name}' is laid out twice")
        if parent is not None and parent not in self.by_name:
            raise SystemExit(f"make_layout: '{name}' names parent '{parent}' before it exists")
        e = {"name": name, "kind": kind}
        if parent is not None:
            e["parent"] = parent
        e.update(x=rect[0], y=rect[1], w=rect[2], h=rect[3])
        order = ["visible", "opacity", "live", "input", "buttonMode", "group", "selected"]
        for key in order:
            if key in fields:
                e[key] = fields.pop(key)
        if "touch" in fields:
            e["touch"] = dict(zip("xywh", fields.pop("touch")))
        if fields:
            raise SystemExit(f"make_layout: unknown fields {sorted(fields)} on '{name}'")
        if style:
            e["style"] = style
        if look:
            e["look"] = look
        self.elements.append(e)
        self.by_name[name] = e
        return e


def build():
    b = Builder()
    pads = range(1, 32)

    # The stage behind everything.
    b.add("backdropTop", "picture", (0, 0, WIDTH, 181), "backdrop")
    b.add("backdropBottom", "picture", (0, 619, WIDTH, 181), "backdropUp")
    b.add("railTop", "picture", (0, 181, WIDTH, 1), "hairline")
    b.add("railBottom", "picture", (0, 618, WIDTH, 1), "hairline")
    b.add("panelLeft", "picture", (LEFT_PANEL_X, BAND_Y, PANEL_W, BAND_H), "panel")
    b.add("panelRight", "picture", (RIGHT_PANEL_X, BAND_Y, PANEL_W, BAND_H), "panel")
    b.add("covers", "picture", (CENTRE_X, BAND_Y, CENTRE_W, BAND_H), "cover")

    # Pads, layer by layer across all pads so a lit pad's glow spills evenly over its neighbours.
    for n in pads:
        cap = family(n).capitalize()
        b.add(f"happer{n}", "button", pad_rect(n), ("padLow" if 16 <= n <= 30 else "pad") + cap,
              look={"radius": 18} if n == 31 else None)
    for n in pads:
        cap = family(n).capitalize()
        b.add(f"g{n}", "picture", pad_rect(n), "lit" + cap, visible=False, live=True,
              look={"radius": 18} if n == 31 else None)
    for n in pads:
        cap = family(n).capitalize()
        b.add(f"gg{n}", "picture", pad_rect(n), "glow" + cap, visible=False,
              look={"radius": 18, "glowRadius": 28} if n == 31 else None)
    # Labels above the lit layers: the number big, the family word small, facing the centre.
    for n in pads:
        x, y, w, h = pad_rect(n)
        cap = family(n).capitalize()
        if n == 31:
            num, tag, tag_look = (x, y + 96, w, 70), (x, y + 168, w, 18), {"textSize": 14}
        elif n <= 15:
            num, tag, tag_look = (x, y + 84, w, 32), (x, y + 118, w, 14), None
        else:
            num, tag, tag_look = (x, y + 18, w, 32), (x, y + 51, w, 14), None
        b.add(f"padnum{n}", "text", num, "padNumberBig" if n == 31 else "padNumber",
              look={"text": str(n)})
        b.add(f"padtag{n}", "text", tag, "tag" + cap, look=tag_look)
    # Level meters: a light bar along the edge facing the middle band. The meters and the lit
    # layers follow the sound frame by frame ("live"): the screen shows them on layers of their
    # own.
    for n in pads:
        x, y, w, h = pad_rect(n)
        cap = family(n).capitalize()
        if n == 31:
            rect = (x + 30, y + h - 14, w - 60, 6)
        elif n <= 15:
            rect = (x + 12, y + h - METER_INSET - 5, w - 24, 5)
        else:
            rect = (x + 12, y + METER_INSET, w - 24, 5)
        b.add(f"capper{n}", "button", rect, "meter" + cap, opacity=0, live=True, input=False)
    # Sliders of the volume view.
    for n in pads:
        gx, gy, gw, gh = groove_rect(n)
        cap = family(n).capitalize()
        lane = (gx - LANE_PAD, gy - LANE_PAD, gw + 2 * LANE_PAD, gh + KNOB_H + 2 * LANE_PAD)
        ring = (lane[0] - 2, lane[1] - 2, lane[2] + 4, lane[3] + 4)
        if n <= 15 or n == 31:
            scale = (lane[0] - 8, lane[1] + lane[3] + 2, lane[2] + 16, 14)
        else:
            scale = (lane[0] - 8, lane[1] - 16, lane[2] + 16, 14)
        s = suffix(n)
        b.add(f"l{n}", "picture", lane, "lane", visible=False)
        b.add(f"volumegroove_mc{s}", "picture", (gx, gy, gw, gh), "groove" + cap, visible=False)
        b.add(f"dapper{n}", "button", ring, "ring" + cap, opacity=0, input=False)
        b.add(f"volume_mc{s}", "picture", (gx, gy, gw, KNOB_H), "knob", visible=False,
              input=True, buttonMode=True)
        b.add(f"x{n}", "picture", scale, "volScale", visible=False)

    # Left panel: playback and share, random mix, song maker and recording.
    L = lambda c, span=1: col(LEFT_X, c, span)
    R = lambda c, span=1: col(RIGHT_X, c, span)

    def caption(name, xw, row, text):
        b.add(name, "text", (xw[0], row - 20, xw[1], CAPTION_H), "caption", look={"text": text})

    def button(name, xw, row, style, text, size=None, **fields):
        look = {"text": text} if size is None else {"text": text, "textSize": size}
        b.add(name, "button", cell(xw, row), style, look=look, **fields)

    # A drop-down under a button of row A: two entries a row over the rows below, each a
    # fingertip tall, ending with row C, so that the button keeps a fingertip's height above
    # them to close it with. The rectangles of its entries, two columns each, ending at column
    # `last` of the panel whose columns `cols` gives.
    drop_y = ROW_C + ROW_H - 2 * FINGERTIP
    assert drop_y >= ROW_A + ROW_H / 2 + FINGERTIP / 2

    def drop_down(cols, last):
        left, right = cols(last - 3, 2), cols(last - 1, 2)
        return [(xw[0], drop_y + r * FINGERTIP, xw[1], FINGERTIP)
                for r in range(2) for xw in (left, right)]

    caption("caption_playback", L(0, 4), ROW_A, "PLAYBACK")
    button("syncer", L(0, 2), ROW_A, "button", "RESTART")
    button("stopper", L(2, 2), ROW_A, "buttonStop", "STOP ALL")

    # Random mix and its size on one row: seven narrow radio buttons, which a finger takes as one
    # control, sliding along it (Scene).
    caption("caption_mix", L(0, 2), ROW_B, "RANDOM MIX")
    button("randommix", L(0, 2), ROW_B, "buttonPrimary", "RANDOM MIX")
    caption("mixsizelabel", L(2, 3), ROW_B, "MIX SIZE")
    sizes_x, sizes_w = L(2, 3)
    radio_w = 36
    radio_gap = (sizes_w - 7 * radio_w) / 6
    for i, k in enumerate(range(2, 9)):
        b.add(f"num{k}", "radio", (sizes_x + i * (radio_w + radio_gap), ROW_B, radio_w, ROW_H),
              "radio", group="mixsize", selected=(k == 4), look={"text": str(k)})

    caption("caption_song", L(0, 2), ROW_C, "SONG MAKER")
    caption("caption_rec", (L(2)[0], L(2, 2)[1] - 20), ROW_C, "RECORDING")
    button("songgen", L(0, 2), ROW_C, "buttonPrimary", "SONG")
    button("stopgen", L(0, 2), ROW_C, "buttonStop", "STOP SONG", visible=False)
    button("playarray", L(2), ROW_C, "button", "PLAY REC", 12, visible=False)
    button("reset", L(3), ROW_C, "button", "CLEAR REC", 12, visible=False)
    rec_x = L(3)[0] + COL_W - 12
    b.add("rec", "button", (rec_x, ROW_C - 19, 12, 12), "recLight", opacity=0, input=False)

    # Centre: the logo (the ad banner takes its place later) above the big pad 31.
    b.add("logohead", "button", BANNER, "logo")

    # Right panel: keyboard, menu and exit; the views; more.
    caption("caption_input", R(0, 2), ROW_A, "INPUT")
    caption("caption_app", R(2, 3), ROW_A, "APP")
    button("show", R(0, 2), ROW_A, "button", "KEYBOARD")
    button("hide", R(0, 2), ROW_A, "button", "HIDE KEYBOARD", visible=False)
    button("showmenu", R(2, 2), ROW_A, "button", "MENU")
    button("exiter", R(4), ROW_A, "buttonStop", "EXIT")

    caption("caption_view", R(0, 4), ROW_B, "VIEW")
    button("vcontrol", R(0), ROW_B, "button", "VOLUME")
    button("showkeys", R(1), ROW_B, "button", "KEYS")
    button("studderControl", R(2), ROW_B, "button", "STUTTER")
    button("colorchange", R(3), ROW_B, "button", "SKIN")

    caption("caption_more", R(0, 4), ROW_C, "MORE")
    button("promoter2", R(0, 2), ROW_C, "buttonPromo", "MORE LOOPS")
    b.add("promopanel", "container", cell(R(2, 2), ROW_C), visible=False)
    b.add("promoter", "button", (0, 0, R(2, 2)[1], ROW_H), "buttonPromo", parent="promopanel",
          look={"text": "CLASSIC EDITION"})

    # Sharing, at the end of row A: SHARE opens its three buttons and the X below it as the menu
    # opens, over the rows below (so laid out after them).
    b.add("sharepanel", "container", cell(L(4), ROW_A))
    b.add("sharey", "button", (0, 0, COL_W, ROW_H), "button", parent="sharepanel",
          look={"text": "SHARE"})
    entries = drop_down(L, 4)
    box = entries[0]
    box_x, box_y = box[0] - L(4)[0], box[1] - ROW_A
    box_w, box_h = entries[-1][0] + entries[-1][2] - box[0], 2 * FINGERTIP
    b.add("sharebox", "container", (box_x, box_y, box_w, box_h), parent="sharepanel",
          visible=False)
    b.add("sharebuttons", "container", (0, 0, box_w, box_h), parent="sharebox")
    # Three entries a row: the three networks, then SHARE MY JAM (two wide) and CLOSE.
    third = (box_w - 2 * COL_GAP) / 3
    slot = lambda i, span=1: (box[0] + (i % 3) * (third + COL_GAP), box[1] + (i // 3) * FINGERTIP,
                              span * third + (span - 1) * COL_GAP, FINGERTIP)
    for (name, label), (ex, ey, ew, eh) in zip(
            [("facebookshare", "FACEBOOK"), ("twittershare", "TWITTER"),
             ("googleshare", "GOOGLE+"), ("sharejam", "SHARE MY JAM")],
            [slot(0), slot(1), slot(2), slot(3, 2)]):
        b.add(name, "button", (ex - box[0], ey - box[1], ew, eh), "menuItem",
              parent="sharebuttons", look={"text": label})
    ex, ey, ew, eh = slot(5)
    b.add("closeme", "button", (ex - L(4)[0], ey - ROW_A, ew, eh), "menuItem",
          parent="sharepanel", visible=False, look={"text": "CLOSE"})

    # A jam link that arrived is offered over the top of pad 31; what sharing a jam did, or why
    # a link does not play, shows over its foot for a few seconds.
    px, py, pw, ph = PAD31
    b.add("playjam", "button", (CENTRE_X + (CENTRE_W - 260) / 2, py + 12, 260, FINGERTIP),
          "buttonPrimary", visible=False, look={"text": "PLAY JAM"})
    b.add("jamnotice", "button", (CENTRE_X + 4, py + ph - 12 - 60, CENTRE_W - 8, 60), "menuItem",
          visible=False, input=False, look={"text": ""})

    # Stutter buttons: a strip just outside each pad, on the side facing the middle band, which a
    # finger takes across the pad's column and a fingertip into the band.
    b.add("studderHold", "container", (0, 0, WIDTH, HEIGHT), visible=False)
    for n in range(1, 31):
        x, _, w, _ = pad_rect(n)
        y = STRIP_TOP_Y if n <= 15 else STRIP_BOTTOM_Y
        reach_y, reach_h = STRIP_TOP_REACH if n <= 15 else STRIP_BOTTOM_REACH
        touch = (x - PAD_GAP / 2, reach_y, w + PAD_GAP, reach_h)
        cap = family(n).capitalize()
        b.add(f"studderHold.blinker{n}", "button", (x, y, w, STRIP_H), "stutter" + cap,
              parent="studderHold", visible=False, touch=touch)
        b.add(f"studderHold.blinkerstop{n}", "button", (x, y, w, STRIP_H), "stutterStop" + cap,
              parent="studderHold", visible=False, touch=touch)

    # Key letters: a badge in the outer corner of each pad; pad 31's in its top corner. The
    # letter is an element of its own over the badge, so that a comma or a full stop can be
    # drawn large and raised from the baseline it hangs on into the badge's middle.
    b.add("keyss", "container", (0, 0, WIDTH, HEIGHT), visible=False)
    for n in pads:
        x, y, w, h = pad_rect(n)
        by = y + 4 if n <= 15 or n == 31 else y + h - 4 - 16
        b.add(f"keyss.badge{n}", "picture", (x + 4, by, 16, 16), "keyBadge", parent="keyss")
        size, raised = KEY_MARKS.get(KEYS[n], (None, 0))
        look = {"text": KEYS[n]}
        if size:
            look["textSize"] = size
        b.add(f"keyss.key{n}", "text", (x + 4, by - raised, 16, 16), "keyLetter", parent="keyss",
              look=look)

    # Skins recolour everything drawn before them.
    for name, tint in [("skingreen", "#7dffa0"), ("skinyellow", "#ffe27a"),
                       ("skinpurple", "#c9a0ff"), ("skinblack", "#999999"),
                       ("skinred", "#ff8a8a")]:
        b.add(name, "picture", (0, 0, WIDTH, HEIGHT), "skin", visible=False, look={"fill": tint})

    # The menu drops down under its button, over everything (the skins too).
    for (name, label), rect in zip([("play_mc", "RATE THIS APP"), ("moreapps_mc", "MORE APPS"),
                                    ("facebook_mc", "OUR PAGE"), ("options_mc", "EXIT")],
                                   drop_down(R, 3)):
        b.add(name, "button", rect, "menuItem", visible=False, look={"text": label})
    # The house ad service's banner, in the logo's place (drawn over the skins, as a phone draws
    # its ad views over the app).
    b.add("houseBanner", "button", rect_of(b, "logohead"), "banner",
          visible=False)
    b.add("houseBanner.tag", "text", (10, 19, 30, 22), "adTag", parent="houseBanner",
          look={"text": "AD"})
    b.add("houseBanner.text", "text", (48, 0, 270, 60), "bannerText", parent="houseBanner",
          look={"text": "MORE LOOPS: GET THE APP"})

    # The intro picture covers the screen at start and takes every touch until it goes.
    b.add("intro", "picture", (0, 0, WIDTH, HEIGHT), "intro", input=True)
    b.add("intro.halo", "picture", ((WIDTH - 600) / 2, 110, 600, 420), "introHalo",
          parent="intro")
    tile, gap, cols = 56, 10, 8
    tiles_x = (WIDTH - (cols * tile + (cols - 1) * gap)) / 2
    lit = {(0, 1), (0, 4), (0, 6), (1, 2), (1, 5)}
    fams = ["drums", "song", "extras", "song", "drums", "song", "extras", "song"]
    for r in range(2):
        for c in range(cols):
            fam = FAMILIES[fams[(c + 3 * r) % cols]]
            on = (r, c) in lit
            look = dict(shape="round", radius=10, fill=fam["lit"][0] if on else fam["idle"][0],
                        fillBottom=fam["lit"][1] if on else fam["idle"][1], stroke=fam["edge"],
                        strokeWidth=1.5)
            if on:
                look.update(glow=fam["glow"] + "80", glowRadius=14)
            b.add(f"intro.tile{r * cols + c + 1}", "picture",
                  (tiles_x + c * (tile + gap), 150 + r * (tile + gap), tile, tile),
                  parent="intro", look=look)
    b.add("intro.title", "text", (0, 300, WIDTH, 120), "introTitle", parent="intro",
          look={"text": "ZUMBLOX 2"})
    b.add("intro.subtitle", "text", (0, 420, WIDTH, 30), "introSub", parent="intro",
          look={"text": "31 HOUSE LOOPS, ALWAYS IN STEP"})
    b.add("intro.hint", "text", ((WIDTH - 420) / 2, 560, 420, 56), "introHint", parent="intro",
          look={"text": "TOUCH THE PADS TO PLAY"})

    # The house ad service's interstitial: a full-screen panel over everything, the intro too.
    b.add("houseAd", "picture", (0, 0, WIDTH, HEIGHT), "adScreen", visible=False, input=True)
    b.add("houseAd.tag", "text", (32, 32, 40, 24), "adTag", parent="houseAd", look={"text": "AD"})
    # The close button is a fingertip square around the round X drawn in it: the interstitial
    # itself takes every touch, so nothing around the X is free space a finger could reach into.
    close_ring = 56
    close_at = (WIDTH - 32 - close_ring / 2 - FINGERTIP / 2, 24 + close_ring / 2 - FINGERTIP / 2)
    b.add("houseAd.close", "button", (*close_at, FINGERTIP, FINGERTIP), parent="houseAd")
    ring_at = ((FINGERTIP - close_ring) / 2, (FINGERTIP - close_ring) / 2, close_ring, close_ring)
    b.add("houseAd.close.ring", "picture", ring_at, "adClose", parent="houseAd.close")
    b.add("houseAd.close.x", "text", ring_at, "adCloseX", parent="houseAd.close",
          look={"text": "X"})
    card_x = (WIDTH - 700) / 2
    b.add("houseAd.card", "picture", (card_x, 120, 700, 560), "adCard", parent="houseAd")
    for c in range(6):
        fam = FAMILIES[["extras", "song", "drums"][c % 3]]
        b.add(f"houseAd.tile{c + 1}", "picture", (card_x + 140 + c * 72, 180, 60, 60),
              parent="houseAd", look=dict(shape="round", radius=10, fill=fam["lit"][0], fillBottom=fam["lit"][1],
                        glow=fam["glow"] + "70", glowRadius=12))
    b.add("houseAd.title", "text", (card_x, 280, 700, 90), "adTitle", parent="houseAd",
          look={"text": "MORE LOOPS"})
    b.add("houseAd.text", "text", (card_x, 380, 700, 30), "adText", parent="houseAd",
          look={"text": "NEW FROM THE MAKERS OF ZUMBLOX 2"})
    b.add("houseAd.text2", "text", (card_x, 414, 700, 30), "adText", parent="houseAd",
          look={"text": "FRESH HOUSE LOOPS TO MIX AND PLAY"})
    b.add("houseAd.get", "button", ((WIDTH - 340) / 2, 520, 340, FINGERTIP), "buttonPromo",
          parent="houseAd", look={"text": "GET IT ON THE STORE", "textSize": 20})
    return b.elements


def rect_of(b, name):
    e = b.by_name[name]
    return (e["x"], e["y"], e["w"], e["h"])


def cell(xw, y, h=ROW_H):
    """The rectangle of grid columns `xw` (x, width) on the row at y."""
    return (xw[0], y, xw[1], h)


# ---------------------------------------------------------------------------------------------
# Checks
# ---------------------------------------------------------------------------------------------

def required_names():
    names = []
    for n in range(1, 32):
        s = suffix(n)
        names += [f"happer{n}", f"g{n}", f"gg{n}", f"capper{n}", f"l{n}", f"x{n}", f"dapper{n}",
                  f"volume_mc{s}", f"volumegroove_mc{s}"]
    for n in range(1, 31):
        names += [f"studderHold.blinker{n}", f"studderHold.blinkerstop{n}"]
    names += [f"keyss.key{n}" for n in range(1, 32)]
    names += [f"num{k}" for k in range(2, 9)]
    names += ["studderHold", "studderControl", "syncer", "stopper", "randommix", "mixsizelabel",
              "songgen", "stopgen", "colorchange", "vcontrol", "showkeys", "keyss", "show",
              "hide", "playarray", "reset", "rec", "showmenu", "exiter", "options_mc", "play_mc",
              "facebook_mc", "moreapps_mc", "promoter2", "logohead", "covers", "promopanel",
              "promoter", "sharepanel", "sharey", "sharebox", "sharebuttons", "facebookshare",
              "twittershare", "googleshare", "sharejam", "playjam", "jamnotice", "closeme", "skingreen", "skinyellow", "skinpurple",
              "skinblack", "skinred", "intro", "houseAd", "houseAd.get", "houseAd.close",
              "houseBanner"]
    return names


# Advance widths of DejaVu Sans Bold (em units) for the characters the labels use.
_BOLD_ADVANCE = {" ": 0.35, "+": 0.84, "/": 0.37, "&": 0.87, ",": 0.38, ".": 0.38}


def text_width(text, size, bold):
    w = 0.0
    for ch in text:
        w += _BOLD_ADVANCE.get(ch, 0.78 if ch in "MW" else 0.72)
    return w * size * (1.0 if bold else 0.92)


def absolute(elements):
    by = {e["name"]: e for e in elements}
    out = {}
    for e in elements:
        x, y = e["x"], e["y"]
        p = e.get("parent")
        while p:
            x += by[p]["x"]
            y += by[p]["y"]
            p = by[p].get("parent")
        out[e["name"]] = (x, y, e["w"], e["h"])
    return out


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def inside(a, b, slack=0.0):
    return (a[0] >= b[0] - slack and a[1] >= b[1] - slack and a[0] + a[2] <= b[0] + b[2] + slack
            and a[1] + a[3] <= b[1] + b[3] + slack)


def resolved_look(e, st):
    look = dict(st.get(e.get("style", ""), {}))
    look.update(e.get("look", {}))
    return look


def check(elements, st):
    problems = []
    names = [e["name"] for e in elements]
    seen = set()
    for e in elements:
        if e["name"] in seen:
            problems.append(f"'{e['name']}' is laid out twice")
        if e.get("parent") and e["parent"] not in seen:
            problems.append(f"'{e['name']}' comes before its parent '{e['parent']}'")
        if e.get("style") and e["style"] not in st:
            problems.append(f"'{e['name']}' uses the unknown style '{e['style']}'")
        seen.add(e["name"])
    for name in required_names():
        if name not in seen:
            problems.append(f"'{name}' is missing")
    by = {e["name"]: e for e in elements}
    rect = absolute(elements)
    index = {n: i for i, n in enumerate(names)}

    def takes_input(e):
        if e["kind"] == "container":
            return False
        return e.get("input", e["kind"] in ("button", "radio", "input"))

    # Pads: two rows of fifteen, left to right, and pad 31 between them.
    for n in range(1, 15):
        a, c = rect[f"happer{n}"], rect[f"happer{n + 1}"]
        if not (c[0] >= a[0] + a[2] and c[1] == a[1]):
            problems.append(f"pad {n + 1} is not right of pad {n} in the top row")
    for n in range(16, 30):
        a, c = rect[f"happer{n}"], rect[f"happer{n + 1}"]
        if not (c[0] >= a[0] + a[2] and c[1] == a[1]):
            problems.append(f"pad {n + 1} is not right of pad {n} in the bottom row")
    top_bottom = rect["happer1"][1] + rect["happer1"][3]
    bottom_top = rect["happer16"][1]
    p31 = rect["happer31"]
    if not (p31[1] > top_bottom and p31[1] + p31[3] < bottom_top):
        problems.append("pad 31 is not in the middle band")
    pads = [rect[f"happer{n}"] for n in range(1, 32)]
    for i in range(31):
        for j in range(i + 1, 31):
            if overlaps(pads[i], pads[j]):
                problems.append(f"pads {i + 1} and {j + 1} overlap")

    # Sliders: the program drags each knob down its groove from the groove's top.
    for n in range(1, 32):
        s = suffix(n)
        g, k = rect[f"volumegroove_mc{s}"], rect[f"volume_mc{s}"]
        pad = rect[f"happer{n}"]
        if n <= 15 and (g[1] != GROOVE_TOP_Y or g[3] != GROOVE_H):
            problems.append(f"groove of pad {n} must be y {GROOVE_TOP_Y} h {GROOVE_H}")
        if 16 <= n <= 30 and (g[1] != GROOVE_BOTTOM_Y or g[3] != GROOVE_H):
            problems.append(f"groove of pad {n} must be y {GROOVE_BOTTOM_Y} h {GROOVE_H}")
        if n == 31 and g[3] != GROOVE_H:
            problems.append(f"groove of pad 31 must be h {GROOVE_H}")
        if k[0] != g[0] or k[2] != g[2] or k[1] != g[1]:
            problems.append(f"knob of pad {n} must start at its groove's top-left, as wide")
        travel = (g[0], g[1], g[2], g[3] + k[3])
        for part in (travel, rect[f"l{n}"], rect[f"x{n}"]):
            if not inside(part, pad):
                problems.append(f"slider of pad {n} leaves its pad")
        if by[f"volumegroove_mc{s}"].get("parent") or by[f"volume_mc{s}"].get("parent"):
            problems.append(f"slider of pad {n} must sit at the root")
        if not takes_input(by[f"volume_mc{s}"]):
            problems.append(f"knob of pad {n} must take input")
        order = [f"happer{n}", f"g{n}", f"gg{n}", f"capper{n}", f"l{n}", f"volumegroove_mc{s}",
                 f"dapper{n}", f"volume_mc{s}"]
        if [index[o] for o in order] != sorted(index[o] for o in order):
            problems.append(f"layers of pad {n} are out of order")
        if index[f"x{n}"] < index[f"happer{n}"]:
            problems.append(f"scale of pad {n} is under its pad")

    # Nothing drawn over a pad may take its touches, except the knob and the overlays that
    # only show on purpose (menu, intro, the offer of a jam that arrived).
    allowed_over_pads = {f"volume_mc{suffix(n)}" for n in range(1, 32)}
    allowed_over_pads |= {"intro", "houseAd", "houseAd.get", "houseAd.close", "playjam"}
    for e in elements:
        if e["name"].startswith("happer") or e["name"] in allowed_over_pads:
            continue
        if not takes_input(e):
            continue
        for n in range(1, 32):
            if overlaps(rect[e["name"]], rect[f"happer{n}"]) and index[e["name"]] > index[f"happer{n}"]:
                problems.append(f"'{e['name']}' takes touches over pad {n}")
                break

    # Stutter buttons: next to their pad, outside it.
    for n in range(1, 31):
        pad = rect[f"happer{n}"]
        for name in (f"studderHold.blinker{n}", f"studderHold.blinkerstop{n}"):
            r = rect[name]
            gap = r[1] - (pad[1] + pad[3]) if n <= 15 else pad[1] - (r[1] + r[3])
            if overlaps(r, pad) or not (0 <= gap <= 8) or not (pad[0] <= r[0] + r[2] / 2 <= pad[0] + pad[2]):
                problems.append(f"'{name}' is not just outside pad {n}")
        if rect[f"studderHold.blinker{n}"] != rect[f"studderHold.blinkerstop{n}"]:
            problems.append(f"the stutter buttons of pad {n} are not at one place")

    # Controls: in the middle band, clear of the pads and of each other.
    controls = ["syncer", "stopper", "randommix", "mixsizelabel"] + [f"num{k}" for k in range(2, 9)]
    controls += ["songgen", "playarray", "reset", "rec", "sharey", "logohead", "happer31", "show",
                 "showmenu", "vcontrol", "showkeys", "studderControl", "colorchange", "promoter2",
                 "promoter", "exiter"]
    controls += [n for n in names if n.startswith("caption_")]
    same_place = {("songgen", "stopgen"), ("show", "hide")}
    for a, c in same_place:
        if rect[a] != rect[c]:
            problems.append(f"'{a}' and '{c}' must share one place")
    # Between the stutter strips' reaches, which take the band's edges.
    band = (0, sum(STRIP_TOP_REACH), WIDTH, STRIP_BOTTOM_REACH[0] - sum(STRIP_TOP_REACH))
    for n in range(1, 31):
        t = by[f"studderHold.blinker{n}"].get("touch")
        if not t or t != by[f"studderHold.blinkerstop{n}"].get("touch") or t["h"] < FINGERTIP:
            problems.append(f"the stutter buttons of pad {n} must share a fingertip's reach")
    def in_band_apart(names):
        for i, a in enumerate(names):
            if not inside(rect[a], band):
                problems.append(f"'{a}' leaves the middle band")
            for c in names[i + 1:]:
                if overlaps(rect[a], rect[c]):
                    problems.append(f"'{a}' and '{c}' overlap")

    in_band_apart(controls)
    # The drop-downs: over the rows below their button, clear of each other's entries.
    menu = ["play_mc", "moreapps_mc", "facebook_mc", "options_mc"]
    share = ["facebookshare", "twittershare", "googleshare", "sharejam", "closeme"]
    for entries in (menu, share):
        in_band_apart(entries)
        for a in entries:
            for c in controls:
                if overlaps(rect[a], rect[c]) and index[c] > index[a]:
                    problems.append(f"'{c}' is drawn over the drop-down entry '{a}'")

    # Drawing order: skins over pads and controls, the menu over the skins, the intro on top.
    last_control = max(index[n] for n in controls + ["studderHold", "keyss"])
    skins = ["skingreen", "skinyellow", "skinpurple", "skinblack", "skinred"]
    if min(index[s] for s in skins) < last_control:
        problems.append("a skin is drawn under a control")
    if max(index[s] for s in skins) > min(index[m] for m in menu):
        problems.append("a skin is drawn over the menu")
    # Over them the house banner in the logo's place, the intro, and the interstitial last.
    def family_of(root):
        return [n for n in names if n == root or n.startswith(root + ".")]
    tail = family_of("houseBanner") + family_of("intro") + family_of("houseAd")
    if names[-len(tail):] != tail:
        problems.append("the house banner, the intro and the interstitial must be drawn last")
    for overlay in ("intro", "houseAd"):
        if not takes_input(by[overlay]) or rect[overlay] != (0, 0, WIDTH, HEIGHT):
            problems.append(f"'{overlay}' must cover the screen and take input")
    if rect["houseBanner"] != rect["logohead"]:
        problems.append("the house banner must take the logo's place")
    if not by["intro"].get("visible", True):
        problems.append("the intro must show at start")

    # Start state.
    hidden = ["stopgen", "hide", "playarray", "reset", "studderHold", "keyss", "promopanel",
              "sharebox", "closeme", "houseAd", "houseBanner", "playjam",
              "jamnotice"] + menu + skins
    hidden += [f"{p}{n}" for n in range(1, 32) for p in ("g", "gg", "l", "x")]
    hidden += [f"volume{p}_mc{suffix(n)}" for n in range(1, 32) for p in ("", "groove")]
    hidden += [f"studderHold.{p}{n}" for n in range(1, 31) for p in ("blinker", "blinkerstop")]
    for name in hidden:
        if by[name].get("visible", True):
            problems.append(f"'{name}' must be hidden at start")
    for name in [f"{p}{n}" for n in range(1, 32) for p in ("capper", "dapper")] + ["rec"]:
        if by[name].get("opacity", 1) != 0 or takes_input(by[name]):
            problems.append(f"'{name}' must start transparent and let touches through")
    # Only what follows the sound is live: anything else live costs a layer for nothing.
    live = {f"{p}{n}" for n in range(1, 32) for p in ("g", "capper")}
    for e in elements:
        if e.get("live", False) != (e["name"] in live):
            problems.append(f"'{e['name']}' must {'' if e['name'] in live else 'not '}be live")
    if not by["num4"].get("selected"):
        problems.append("'num4' must start selected")
    for k in range(2, 9):
        e = by[f"num{k}"]
        if e["kind"] != "radio" or e.get("group") != "mixsize" or (k != 4 and e.get("selected")):
            problems.append(f"'num{k}' must be a radio button of the group 'mixsize'")

    # Labels: readable and inside their element.
    for e in elements:
        look = resolved_look(e, st)
        text = look.get("text")
        if not text:
            continue
        size = look.get("textSize", 14)
        if size < 11:
            problems.append(f"'{e['name']}' has text smaller than 11")
        room = e["w"] - (16 if look.get("shape", "none") != "none" and e["w"] > 40 else 2)
        if text_width(text, size, look.get("bold", False)) > room:
            problems.append(f"the label of '{e['name']}' does not fit")
    return problems


# ---------------------------------------------------------------------------------------------
# Output
# ---------------------------------------------------------------------------------------------

def number(v):
    if isinstance(v, float):
        v = round(v, 3)
        if v == int(v):
            return int(v)
    return v


def clean(obj):
    if isinstance(obj, dict):
        return {k: clean(v) for k, v in obj.items()}
    if isinstance(obj, list):
        return [clean(v) for v in obj]
    return number(obj)


def dump(elements, st):
    """One style and one element a line, so a change shows as a small diff."""
    line = lambda o: json.dumps(clean(o), ensure_ascii=False, separators=(", ", ": "))
    out = ["{", f'  "width": {WIDTH},', f'  "height": {HEIGHT},', f'  "background": "{BACKGROUND}",',
           '  "styles": {']
    items = list(st.items())
    for i, (k, v) in enumerate(items):
        out.append(f"    {json.dumps(k)}: {line(v)}" + ("," if i < len(items) - 1 else ""))
    out.append("  },")
    out.append('  "elements": [')
    for i, e in enumerate(elements):
        out.append("    " + line(e) + ("," if i < len(elements) - 1 else ""))
    out.append("  ]")
    out.append("}")
    return "\n".join(out) + "\n"


# ---------------------------------------------------------------------------------------------
# Preview
# ---------------------------------------------------------------------------------------------

def parse_color(s):
    s = s.lstrip("#")
    a = int(s[6:8], 16) / 255 if len(s) == 8 else 1.0
    return "#" + s[:6], a


GLOW_FALLOFF = [(0, 1), (0.25, 0.7), (0.55, 0.28), (1, 0)]


def glow_light(t):
    for (t0, l0), (t1, l1) in zip(GLOW_FALLOFF, GLOW_FALLOFF[1:]):
        if t <= t1:
            return l0 + (l1 - l0) * (t - t0) / (t1 - t0)
    return 0.0


def preview_svg(elements, st, show_all=False, extra=()):
    """An SVG of the screen: rects, rounded rects, ellipses, vertical gradients, glows and
    labels, drawn in the program's order. Blends: multiply as multiply, add as screen."""
    overlays = {"skingreen", "skinyellow", "skinpurple", "skinblack", "skinred", "intro",
                "houseAd"}
    by = {e["name"]: e for e in elements}
    rect = absolute(elements)
    children = {}
    roots = []
    for e in elements:
        (children.setdefault(e["parent"], []) if e.get("parent") else roots).append(e)

    def forced(name):
        return any(name == p or name.startswith(p) for p in extra)

    defs, body = [], []
    grads = {}

    def gradient(top, bottom):
        key = (top, bottom)
        if key not in grads:
            gid = f"grad{len(grads)}"
            (c1, a1), (c2, a2) = parse_color(top), parse_color(bottom)
            defs.append(f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
                        f'<stop offset="0" stop-color="{c1}" stop-opacity="{a1:.3f}"/>'
                        f'<stop offset="1" stop-color="{c2}" stop-opacity="{a2:.3f}"/>'
                        f'</linearGradient>')
            grads[key] = gid
        return f"url(#{grads[key]})"

    def shape(kind, r, radius, attrs, grow=0.0):
        x, y, w, h = r[0] - grow, r[1] - grow, r[2] + 2 * grow, r[3] + 2 * grow
        if kind == "ellipse":
            return (f'<ellipse cx="{x + w / 2:.2f}" cy="{y + h / 2:.2f}" rx="{w / 2:.2f}" '
                    f'ry="{h / 2:.2f}" {attrs}/>')
        rr = min(radius + grow if kind == "round" else grow, w / 2, h / 2)
        return (f'<rect x="{x:.2f}" y="{y:.2f}" width="{w:.2f}" height="{h:.2f}" rx="{rr:.2f}" '
                f'{attrs}/>')

    def glow_rings(kind, r, radius, color, reach, steps=12):
        # The program's glow: light rings outside the outline, full at the edge, fading out.
        c, a = parse_color(color)
        rings = []
        for i in range(steps):
            d = (i + 0.5) * reach / steps
            light = glow_light(d / reach) * a
            rings.append(shape(kind, r, radius, f'fill="none" stroke="{c}" stroke-opacity='
                               f'"{light:.3f}" stroke-width="{reach / steps + 0.05:.2f}"', d))
        return rings

    def draw(e):
        name = e["name"]
        visible = e.get("visible", True)
        if show_all and name not in overlays:
            visible = True
        if forced(name):
            visible = True
        if not visible:
            return
        opacity = e.get("opacity", 1)
        if (show_all or forced(name)) and opacity == 0:
            opacity = 1
        opacity = max(0.0, min(1.0, opacity))
        look = resolved_look(e, st)
        kind = look.get("shape", "none")
        r = rect[name]
        parts = []
        if kind != "none" and opacity > 0:
            blend = {"add": "screen", "multiply": "multiply"}.get(look.get("blend"), "normal")
            if look.get("glow") and look.get("glowRadius", 0) > 0:
                parts += glow_rings(kind, r, look.get("radius", 0), look["glow"], look["glowRadius"])
            attrs = []
            if look.get("fill"):
                fill = look["fill"]
                if e["kind"] == "radio" and e.get("selected") and look.get("selectedFill"):
                    fill = look["selectedFill"]
                if look.get("fillBottom") and parse_color(look["fillBottom"])[1] > 0 and fill == look["fill"]:
                    attrs.append(f'fill="{gradient(fill, look["fillBottom"])}"')
                else:
                    c, a = parse_color(fill)
                    attrs.append(f'fill="{c}" fill-opacity="{a:.3f}"')
            else:
                attrs.append('fill="none"')
            if look.get("stroke") and look.get("strokeWidth", 0) > 0:
                c, a = parse_color(look["stroke"])
                attrs.append(f'stroke="{c}" stroke-opacity="{a:.3f}" '
                             f'stroke-width="{look["strokeWidth"]}"')
            parts.append(shape(kind, r, look.get("radius", 0), " ".join(attrs)))
            style = f' style="mix-blend-mode:{blend}"' if blend != "normal" else ""
        else:
            style = ""
        if look.get("text") and opacity > 0:
            size = look.get("textSize", 14)
            c, a = parse_color(look.get("textColor", "#ffffff"))
            align = look.get("align", "center")
            tx = {"left": r[0], "right": r[0] + r[2]}.get(align, r[0] + r[2] / 2)
            anchor = {"left": "start", "right": "end"}.get(align, "middle")
            ty = r[1] + r[3] / 2 + 0.346 * size  # DejaVu: the line box centred
            weight = "bold" if look.get("bold") else "normal"
            parts.append(f'<text x="{tx:.2f}" y="{ty:.2f}" font-family="{FONT}" '
                         f'font-size="{size}" font-weight="{weight}" fill="{c}" '
                         f'fill-opacity="{a:.3f}" text-anchor="{anchor}">'
                         f'{escape(look["text"])}</text>')
        if parts:
            body.append(f'<g opacity="{opacity:.3f}"{style}>' + "".join(parts) + "</g>")
        for child in children.get(name, []):
            draw(child)

    for e in roots:
        draw(e)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
            f'viewBox="0 0 {WIDTH} {HEIGHT}"><defs>{"".join(defs)}</defs>'
            f'<rect width="{WIDTH}" height="{HEIGHT}" fill="{BACKGROUND}"/>'
            + "\n".join(body) + "</svg>\n")


def svg_to_png(svg, path):
    """Renders with librsvg and cairo when they are installed; returns False otherwise."""
    try:
        rsvg = ctypes.CDLL(ctypes.util.find_library("rsvg-2") or "librsvg-2.so.2")
        cairo = ctypes.CDLL(ctypes.util.find_library("cairo") or "libcairo.so.2")
    except OSError:
        return False
    vp = ctypes.c_void_p
    rsvg.rsvg_handle_new_from_data.restype = vp
    rsvg.rsvg_handle_new_from_data.argtypes = [ctypes.c_char_p, ctypes.c_size_t, vp]
    rsvg.rsvg_handle_render_cairo.argtypes = [vp, vp]
    cairo.cairo_image_surface_create.restype = vp
    cairo.cairo_image_surface_create.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_int]
    cairo.cairo_create.restype = vp
    cairo.cairo_create.argtypes = [vp]
    cairo.cairo_surface_write_to_png.argtypes = [vp, ctypes.c_char_p]
    cairo.cairo_destroy.argtypes = [vp]
    cairo.cairo_surface_destroy.argtypes = [vp]
    data = svg.encode()
    handle = rsvg.rsvg_handle_new_from_data(data, len(data), None)
    if not handle:
        return False
    surface = cairo.cairo_image_surface_create(0, WIDTH, HEIGHT)  # ARGB32
    cr = cairo.cairo_create(surface)
    ok = rsvg.rsvg_handle_render_cairo(handle, cr)
    status = cairo.cairo_surface_write_to_png(surface, path.encode())
    cairo.cairo_destroy(cr)
    cairo.cairo_surface_destroy(surface)
    return bool(ok) and status == 0


def write_preview(path, svg):
    if path.endswith(".png"):
        if svg_to_png(svg, path):
            return
        print("make_layout: librsvg not found; writing the SVG beside it", file=sys.stderr)
        path = path[:-4] + ".svg"
    with open(path, "w", encoding="utf-8") as f:
        f.write(svg)


def main():
    ap = argparse.ArgumentParser(description="Writes the screen layout of the loop pads.")
    ap.add_argument("--out", default=DEFAULT_OUT, help="the layout file to write")
    ap.add_argument("--preview", metavar="FILE", help="also draw the start screen (.png or .svg)")
    ap.add_argument("--preview-all", metavar="FILE", help="also draw every hidden element")
    ap.add_argument("--show", default="", help="names or name prefixes to show in previews")
    ap.add_argument("--no-write", action="store_true", help="check and preview only")
    args = ap.parse_args()

    st = styles()
    elements = build()
    problems = check(elements, st)
    if problems:
        for p in problems:
            print("make_layout: " + p, file=sys.stderr)
        return 1
    text = dump(elements, st)
    json.loads(text)
    if not args.no_write:
        os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
        with open(args.out, "w", encoding="utf-8") as f:
            f.write(text)
        print(f"make_layout: wrote {len(elements)} elements to {args.out}")
    extra = tuple(s for s in args.show.split(",") if s)
    if args.preview:
        write_preview(args.preview, preview_svg(elements, st, False, extra))
    if args.preview_all:
        write_preview(args.preview_all, preview_svg(elements, st, True, extra))
    return 0


if __name__ == "__main__":
    sys.exit(main())
