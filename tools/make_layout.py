#!/usr/bin/env python3
"""Writes the screens of the loop pads, and checks them: assets/layout.json (the desktop's, and
a large screen's page) and assets/layout-phone.json (a phone's page, held across).

The layouts are committed; this script is their source. Edit the numbers and styles here, then
run it by hand (the build only copies the JSON):

    python3 tools/make_layout.py                  # writes both into assets/
    python3 tools/make_layout.py --out-dir /tmp   # writes them somewhere else

It checks each layout before writing: every element the program looks up is present, no name
is used twice, parents come before their children, the slider and pad geometry the program
relies on holds, no two controls overlap, every label fits its button, no text is under the
screen's smallest size and every label stands out at 4.5:1 from what may lie under it. A failed
check prints what is wrong and writes nothing of that layout.

A drop-down's entries are listed once (SHARE_ENTRIES, MENU_ENTRIES); each layout places them.

Previews (vector art only, the same drawing rules as the program: element order is drawing
order, children after their parent, opacity multiplies every colour), of the desktop's layout
unless --screen phone says otherwise:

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
DEFAULT_DIR = os.path.normpath(os.path.join(HERE, "..", "assets"))

BACKGROUND = "#07090e"

# ---------------------------------------------------------------------------------------------
# Grid
# ---------------------------------------------------------------------------------------------

# Both screens are 800 units tall: the knobs' home positions (11.1 and 742.1) are layout y
# values the program knows. They differ in width, in the fingertip and in the smallest text.


class Screen:
    """The geometry of one layout. `fingertip` is 44 CSS px in layout units on the smallest
    phone the layout is drawn for, `min_text` the smallest text size (11 CSS px there)."""

    def __init__(self, kind, width, fingertip, min_text, pad_left, strip_h, row_h):
        self.KIND = kind
        self.WIDTH, self.HEIGHT = width, 800
        self.FINGERTIP = fingertip
        self.MIN_TEXT = min_text
        self.PAD_GAP, self.PAD_LEFT = 4, pad_left
        self.PAD_W = (width - 2 * pad_left + self.PAD_GAP) / 15 - self.PAD_GAP
        self.PAD_H = 150
        self.TOP_Y, self.BOTTOM_Y = 4, 646         # top row 4..154, bottom row 646..796
        self.GROOVE_TOP_Y, self.GROOVE_BOTTOM_Y = 11.1, 742.1
        self.GROOVE_H = 38.75                      # the knob's travel
        self.SLIDER_W, self.KNOB_H = 30, 12
        self.LANE_PAD = 3                          # the dark lane around the knob's whole travel
        # Stutter buttons, just outside the pads.
        self.STRIP_H = strip_h
        self.STRIP_TOP_Y = self.TOP_Y + self.PAD_H + 2
        self.STRIP_BOTTOM_Y = self.BOTTOM_Y - 2 - strip_h
        # A meter lies this far inside its pad's edge, so that its glow (9 units) stays clear
        # of the stutter strip beyond that edge: a meter nothing is drawn over is a layer of
        # its own on screen.
        self.METER_INSET = 11
        # A stutter strip is a fingertip tall to the touch, from its pad's edge into the band
        # ("touch"); three rows of controls lie between those reaches, a fingertip and more
        # apart, so that a finger gets a fingertip's height at every control, reaching into
        # the gaps.
        self.ROW_H = row_h
        self.CAPTION_H = 14
        self.STRIP_TOP_REACH = (self.TOP_Y + self.PAD_H + 1, fingertip)
        self.STRIP_BOTTOM_REACH = (self.BOTTOM_Y - 1 - fingertip, fingertip)
        self.ROW_A = sum(self.STRIP_TOP_REACH) + 0.5 + fingertip / 2 - row_h / 2
        self.ROW_C = self.STRIP_BOTTOM_REACH[0] - 0.5 - fingertip / 2 - row_h / 2
        self.ROW_B = (self.ROW_A + self.ROW_C) / 2
        # The middle band: three panels between the stutter strips.
        self.BAND_Y = self.STRIP_TOP_Y + strip_h + 8
        self.BAND_H = self.STRIP_BOTTOM_Y - 8 - self.BAND_Y

    def centre(self, panel_w, banner_w, pad31_w):
        """Two side panels `panel_w` wide, the centre between them: the logo (the ad banner's
        place, a control) on row A, pad 31 under its reach down to the bottom strips' reach."""
        self.PANEL_W = panel_w
        self.LEFT_PANEL_X = self.PAD_LEFT
        self.RIGHT_PANEL_X = self.WIDTH - self.PAD_LEFT - panel_w
        self.CENTRE_X = self.LEFT_PANEL_X + panel_w + 12
        self.CENTRE_W = self.RIGHT_PANEL_X - 12 - self.CENTRE_X
        self.LEFT_X, self.RIGHT_X = self.LEFT_PANEL_X + 12, self.RIGHT_PANEL_X + 12
        self.BANNER = (self.CENTRE_X + (self.CENTRE_W - banner_w) / 2,
                       self.ROW_A + self.ROW_H / 2 - 30, banner_w, 60)
        pad31_y = self.BANNER[1] + 30 + self.FINGERTIP / 2 + 2
        self.PAD31 = (self.CENTRE_X + (self.CENTRE_W - pad31_w) / 2, pad31_y, pad31_w,
                      self.STRIP_BOTTOM_REACH[0] - 4 - pad31_y)
        return self

    def text(self, size):
        """A text size, never under the screen's smallest."""
        return max(size, self.MIN_TEXT)


def desktop_screen():
    """The desktop window, and a tablet's page. Wider than tall by about what a phone held
    across leaves for the page (844 x 390 CSS px, 2.16:1, less the browser's bars): a phone
    shows the layout at the height of its screen, so the wider the layout, the wider its fifteen
    pad columns are there. A fingertip: 44 CSS px (9 mm) on a 6.1-inch phone held across, 844 x
    390 CSS px, whose 390 px of height show the layout's 800 units: 44 / (390 / 800) = 90.3.
    Side panels of five grid columns, each a fingertip wide."""
    g = Screen("desktop", 1520, fingertip=91, min_text=11, pad_left=12, strip_h=20, row_h=44)
    g.COL_W, g.COL_GAP = 92, 12
    return g.centre(532, 328, 220)


def phone_screen():
    """A phone held across, from 667 x 375 CSS px up (the page picks it by the screen's size),
    and a phone with a notch and a home indicator: 844 x 390 less its safe area leaves 750 x 369.
    There 800 units show at 369 px, so a fingertip (44 px) is 96 units and the smallest text
    (11 px) 24; at 667 x 375 the layout's 1446 units show at 667 px, as large. Each of the
    fifteen pad columns is a fingertip wide. Controls are laid out by width, not on a grid."""
    g = Screen("phone", 1446, fingertip=96, min_text=24, pad_left=5, strip_h=34, row_h=60)
    return g.centre(540, 300, 220)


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


def col(g, base, c, span=1):
    """x and width of `span` grid columns starting at column c of a side panel."""
    return base + c * (g.COL_W + g.COL_GAP), span * g.COL_W + (span - 1) * g.COL_GAP


def pad_rect(g, n):
    if n == 31:
        return g.PAD31
    if n <= 15:
        return (g.PAD_LEFT + (n - 1) * (g.PAD_W + g.PAD_GAP), g.TOP_Y, g.PAD_W, g.PAD_H)
    return (g.PAD_LEFT + (n - 16) * (g.PAD_W + g.PAD_GAP), g.BOTTOM_Y, g.PAD_W, g.PAD_H)


def groove_rect(g, n):
    x, y, w, h = pad_rect(g, n)
    gx = x + (w - g.SLIDER_W) / 2
    if n == 31:
        return (gx, y + 22, g.SLIDER_W, g.GROOVE_H)
    return (gx, g.GROOVE_TOP_Y if n <= 15 else g.GROOVE_BOTTOM_Y, g.SLIDER_W, g.GROOVE_H)


def suffix(n):
    return "" if n == 1 else str(n)


# ---------------------------------------------------------------------------------------------
# Looks
# ---------------------------------------------------------------------------------------------

# Per family: idle pad (top, bottom, edge), lit pad (top, bottom), glow, meter, word.
FAMILIES = {
    "drums": dict(idle=("#1a0d0a", "#3b1d13"), edge="#ff7a3a60", lit=("#8c3000", "#922010"),
                  glow="#ff6a2a", meter="#ffe0bd", accent="#ffab75", word="DRUMS"),
    "extras": dict(idle=("#081614", "#0f352f"), edge="#34e0b660", lit=("#08594a", "#054a40"),
                   glow="#1ee6b4", meter="#d4fff2", accent="#4fe8c2", word="PERC/FX"),
    "song": dict(idle=("#100e26", "#241e54"), edge="#8f7bff60", lit=("#5a3fe0", "#3a2fae"),
                 glow="#7b63ff", meter="#e4dcff", accent="#bba9ff", word="SONG"),
}
FONT = "DejaVu Sans"
# The five skins in their order, and the colour each multiplies what lies under it by.
SKINS = [("skingreen", "#a8ffbf"), ("skinyellow", "#ffeba3"), ("skinpurple", "#dcc4ff"),
         ("skinblack", "#b3b3b3"), ("skinred", "#ffb3b3")]


def styles(g):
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
        s["tag" + cap] = dict(text=f["word"], textColor="#ffffff", textSize=11, bold=True)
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
    s["volScale"] = dict(text="VOL", textColor="#ffffff", textSize=11, bold=True)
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
    s["caption"] = dict(textColor="#aab2c6", textSize=11, bold=True, align="left")
    s["logo"] = dict(shape="round", radius=12, fill="#151a2c", fillBottom="#0e1221",
                     stroke="#8f7bff40", strokeWidth=1, text="ZUMBLOX 2", textColor="#f1eeff",
                     textSize=30, bold=True)

    button = dict(shape="round", radius=8, fill="#1f2535", fillBottom="#161b28",
                  stroke="#ffffff1f", strokeWidth=1, textColor="#e4e9f4", textSize=13, bold=True)
    s["button"] = button
    s["buttonPrimary"] = dict(button, fill="#5039d8", fillBottom="#4030b8", stroke="#b3a6ff80",
                              glow="#6d5cff55", glowRadius=10, textColor="#ffffff")
    s["buttonStop"] = dict(button, stroke="#ff6b5a55", textColor="#ffac9e")
    s["buttonPromo"] = dict(button, fill="#0d6b59", fillBottom="#433cb5", stroke="#9ff5e080",
                            glow="#2fe0b044", glowRadius=10, textColor="#ffffff")
    s["buttonSmall"] = dict(button, textSize=11)
    s["radio"] = dict(shape="round", radius=8, fill="#171c29", stroke="#ffffff1f", strokeWidth=1,
                      selectedFill="#4a36cc", textColor="#e4e9f4", textSize=14, bold=True)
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
    s["introHint"] = dict(shape="round", radius=26, fill="#634cff", fillBottom="#4c3fd6",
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
    s["banner"] = dict(shape="round", radius=12, fill="#107b66", fillBottom="#4d45c9",
                       stroke="#9ff5e080", strokeWidth=1, glow="#2fe0b044", glowRadius=10)
    s["bannerText"] = dict(textColor="#ffffff", textSize=16, bold=True)
    # A phone's strip is too narrow for the word: the sign of a wavering level says it.
    if g.text(11) * 5 > g.PAD_W:
        for fam in FAMILIES:
            s["stutter" + fam.capitalize()]["text"] = "\u2248"
    for look in s.values():
        if "textSize" in look:
            look["textSize"] = g.text(look["textSize"])
    return s


# ---------------------------------------------------------------------------------------------
# Elements
# ---------------------------------------------------------------------------------------------

class Builder:
    def __init__(self, g):
        self.g = g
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
            if "textSize" in look:
                look = dict(look, textSize=self.g.text(look["textSize"]))
            e["look"] = look
        self.elements.append(e)
        self.by_name[name] = e
        return e


# The drop-downs' entries, in order: a new entry is a line here. Each drop-down has room for
# six entries (two rows of three); the share box ends with its CLOSE.
SHARE_ENTRIES = [("facebookshare", "FACEBOOK"), ("twittershare", "TWITTER"),
                 ("googleshare", "GOOGLE+"), ("sharejam", "SHARE MY JAM")]
# MIDI shows only where pad controllers wait for the player to let the toy use them (a browser
# asks).
MENU_ENTRIES = [("play_mc", "RATE THIS APP"), ("moreapps_mc", "MORE APPS"),
                ("facebook_mc", "OUR PAGE"), ("options_mc", "EXIT"), ("midi_mc", "MIDI")]


def fitted(text, width, size, bold=True):
    """`text`, broken at spaces into lines that each fit `width` where it is wider."""
    lines = []
    for word in text.split(" "):
        if lines and text_width(lines[-1] + " " + word, size, bold) <= width:
            lines[-1] += " " + word
        else:
            lines.append(word)
    return "\n".join(lines)


def drop_down_slots(g, left, right):
    """Under a button of row A: six entries, three a row, over the rows below between x `left`
    and `right`, each a fingertip tall, ending with row C (or lower, within the band), so that
    the button keeps a fingertip's height above them to close it with."""
    drop_y = max(g.ROW_C + g.ROW_H - 2 * g.FINGERTIP, g.ROW_A + g.ROW_H / 2 + g.FINGERTIP / 2)
    assert drop_y + 2 * g.FINGERTIP <= g.STRIP_BOTTOM_REACH[0]
    # Side by side, with no gap for what lies under them to show through.
    w = (right - left) / 3
    return [(left + c * w, drop_y + r * g.FINGERTIP, w, g.FINGERTIP)
            for r in range(2) for c in range(3)]


def share_drop_down(b, g, at, slots):
    """SHARE at `at` (x, y, w, h), opening its buttons and the X in `slots` as the menu opens,
    over the rows below (so laid out after them)."""
    size = style_text_size(g, "menuItem")
    b.add("sharepanel", "container", at)
    b.add("sharey", "button", (0, 0, at[2], at[3]), "button", parent="sharepanel",
          look={"text": "SHARE"})
    first, last = slots[0], slots[-1]
    box_x, box_y = first[0] - at[0], first[1] - at[1]
    box_w, box_h = last[0] + last[2] - first[0], last[1] + last[3] - first[1]
    b.add("sharebox", "container", (box_x, box_y, box_w, box_h), parent="sharepanel",
          visible=False)
    b.add("sharebuttons", "container", (0, 0, box_w, box_h), parent="sharebox")
    for (name, label), (ex, ey, ew, eh) in zip(SHARE_ENTRIES, slots):
        b.add(name, "button", (ex - first[0], ey - first[1], ew, eh), "menuItem",
              parent="sharebuttons", look={"text": fitted(label, ew - 16, size)})
    ex, ey, ew, eh = slots[len(SHARE_ENTRIES)]
    b.add("closeme", "button", (ex - at[0], ey - at[1], ew, eh), "menuItem",
          parent="sharepanel", visible=False, look={"text": "CLOSE"})


def style_text_size(g, style):
    return styles(g)[style]["textSize"]


def desktop_band(b, g):
    """Side panels of five grid columns, a caption over each group. Returns the menu's slots."""
    L = lambda c, span=1: col(g, g.LEFT_X, c, span)
    R = lambda c, span=1: col(g, g.RIGHT_X, c, span)

    def caption(name, xw, row, text):
        b.add(name, "text", (xw[0], row - 20, xw[1], g.CAPTION_H), "caption", look={"text": text})

    def button(name, xw, row, style, text, size=None, **fields):
        look = {"text": text} if size is None else {"text": text, "textSize": size}
        b.add(name, "button", cell(g, xw, row), style, look=look, **fields)

    # Left panel: playback and share, random mix, song maker and recording.
    caption("caption_playback", L(0, 4), g.ROW_A, "PLAYBACK")
    button("syncer", L(0, 2), g.ROW_A, "button", "RESTART")
    button("stopper", L(2, 2), g.ROW_A, "buttonStop", "STOP ALL")

    # Random mix and its size on one row: seven narrow radio buttons, which a finger takes as one
    # control, sliding along it (Scene).
    caption("caption_mix", L(0, 2), g.ROW_B, "RANDOM MIX")
    button("randommix", L(0, 2), g.ROW_B, "buttonPrimary", "RANDOM MIX")
    caption("mixsizelabel", L(2, 3), g.ROW_B, "MIX SIZE")
    sizes_x, sizes_w = L(2, 3)
    radios(b, g, sizes_x, sizes_w, 36)

    caption("caption_song", L(0, 2), g.ROW_C, "SONG MAKER")
    caption("caption_rec", (L(2)[0], L(2, 2)[1] - 20), g.ROW_C, "RECORDING")
    button("songgen", L(0, 2), g.ROW_C, "buttonPrimary", "SONG")
    button("stopgen", L(0, 2), g.ROW_C, "buttonStop", "STOP SONG", visible=False)
    button("playarray", L(2), g.ROW_C, "button", "PLAY REC", 12, visible=False)
    button("reset", L(3), g.ROW_C, "button", "CLEAR REC", 12, visible=False)
    rec_x = L(3)[0] + g.COL_W - 12
    b.add("rec", "button", (rec_x, g.ROW_C - 19, 12, 12), "recLight", opacity=0, input=False)

    # Centre: the logo (the ad banner takes its place later) above the big pad 31.
    b.add("logohead", "button", g.BANNER, "logo")

    # Right panel: keyboard, menu and exit; the views; more.
    caption("caption_input", R(0, 2), g.ROW_A, "INPUT")
    caption("caption_app", R(2, 3), g.ROW_A, "APP")
    button("show", R(0, 2), g.ROW_A, "button", "KEYBOARD")
    button("hide", R(0, 2), g.ROW_A, "button", "HIDE KEYBOARD", visible=False)
    button("showmenu", R(2, 2), g.ROW_A, "button", "MENU")
    button("exiter", R(4), g.ROW_A, "buttonStop", "EXIT")

    caption("caption_view", R(0, 4), g.ROW_B, "VIEW")
    button("vcontrol", R(0), g.ROW_B, "button", "VOLUME")
    button("showkeys", R(1), g.ROW_B, "button", "KEYS")
    button("studderControl", R(2), g.ROW_B, "button", "STUTTER")
    button("colorchange", R(3), g.ROW_B, "button", "SKIN")

    caption("caption_more", R(0, 4), g.ROW_C, "MORE")
    button("promoter2", R(0, 2), g.ROW_C, "buttonPromo", "MORE LOOPS")
    promo(b, g, cell(g, R(2, 2), g.ROW_C))

    # Sharing, at the end of row A.
    share_drop_down(b, g, cell(g, L(4), g.ROW_A), drop_down_slots(g, L(0)[0], sum(L(4))))
    return drop_down_slots(g, R(0)[0], sum(R(4)))


def phone_band(b, g):
    """Side panels of three rows of buttons sized by their labels, with no captions (a group
    of controls says what it is). Returns the menu's slots."""
    gap = 10

    def row(x, y, items):
        """Lays out `items` (name, width, style, text[, fields]) left to right from x."""
        for name, w, style, text, *fields in items:
            look = {"text": text}
            b.add(name, "button", (x, y, w, g.ROW_H), style, look=look,
                  **(fields[0] if fields else {}))
            x += w + gap

    hidden = {"visible": False}
    x = g.LEFT_X
    row(x, g.ROW_A, [("syncer", 165, "button", "RESTART"),
                     ("stopper", 165, "buttonStop", "STOP ALL")])
    row(x, g.ROW_B, [("randommix", 200, "buttonPrimary", "RANDOM MIX")])
    sizes_x = x + 200 + gap
    sizes_w = g.LEFT_X + g.PANEL_W - 24 - sizes_x
    # Just above the sizes, wholly under the share drop-down's entries when they are down.
    b.add("mixsizelabel", "text", (sizes_x, g.ROW_B - 24, sizes_w, 24), "caption",
          look={"text": "MIX SIZE"})
    radios(b, g, sizes_x, sizes_w, 38)
    row(x, g.ROW_C, [("songgen", 176, "buttonPrimary", "SONG")])
    row(x, g.ROW_C, [("stopgen", 176, "buttonStop", "STOP SONG", hidden),
                     ("playarray", 150, "button", "PLAY REC", hidden),
                     ("reset", 170, "button", "CLEAR REC", hidden)])
    clear = b.by_name["reset"]
    b.add("rec", "button", (clear["x"] + clear["w"] - 22, g.ROW_C - 28, 20, 20), "recLight",
          opacity=0, input=False)

    b.add("logohead", "button", g.BANNER, "logo")

    x = g.RIGHT_X
    row(x, g.ROW_A, [("show", 246, "button", "KEYBOARD"),
                     ("showmenu", 130, "button", "MENU"),
                     ("exiter", 120, "buttonStop", "EXIT")])
    row(x, g.ROW_A, [("hide", 246, "button", "HIDE KEYBOARD", hidden)])
    row(x, g.ROW_B, [("vcontrol", 134, "button", "VOLUME"),
                     ("showkeys", 96, "button", "KEYS"),
                     ("studderControl", 146, "button", "STUTTER"),
                     ("colorchange", 110, "button", "SKIN")])
    row(x, g.ROW_C, [("promoter2", 216, "buttonPromo", "MORE LOOPS")])
    promo(b, g, (x + 216 + gap, g.ROW_C, 290, g.ROW_H))

    share_at = (g.LEFT_X + 2 * (165 + gap), g.ROW_A, g.PANEL_W - 24 - 2 * (165 + gap), g.ROW_H)
    share_drop_down(b, g, share_at, drop_down_slots(g, g.LEFT_PANEL_X, g.LEFT_PANEL_X + g.PANEL_W))
    return drop_down_slots(g, g.RIGHT_PANEL_X, g.RIGHT_PANEL_X + g.PANEL_W)


def radios(b, g, x, w, radio_w):
    """MIX SIZE: seven narrow radio buttons, which a finger takes as one control, sliding along
    it (Scene)."""
    radio_gap = (w - 7 * radio_w) / 6
    for i, k in enumerate(range(2, 9)):
        b.add(f"num{k}", "radio", (x + i * (radio_w + radio_gap), g.ROW_B, radio_w, g.ROW_H),
              "radio", group="mixsize", selected=(k == 4), look={"text": str(k)})


def promo(b, g, at):
    b.add("promopanel", "container", at, visible=False)
    b.add("promoter", "button", (0, 0, at[2], at[3]), "buttonPromo", parent="promopanel",
          look={"text": "CLASSIC EDITION"})


def build(g):
    b = Builder(g)
    pads = range(1, 32)

    # The stage behind everything.
    rail_top, rail_bottom = g.BAND_Y - 3, g.BAND_Y + g.BAND_H + 2
    b.add("backdropTop", "picture", (0, 0, g.WIDTH, rail_top), "backdrop")
    b.add("backdropBottom", "picture", (0, rail_bottom + 1, g.WIDTH, g.HEIGHT - rail_bottom - 1),
          "backdropUp")
    b.add("railTop", "picture", (0, rail_top, g.WIDTH, 1), "hairline")
    b.add("railBottom", "picture", (0, rail_bottom, g.WIDTH, 1), "hairline")
    b.add("panelLeft", "picture", (g.LEFT_PANEL_X, g.BAND_Y, g.PANEL_W, g.BAND_H), "panel")
    b.add("panelRight", "picture", (g.RIGHT_PANEL_X, g.BAND_Y, g.PANEL_W, g.BAND_H), "panel")
    b.add("covers", "picture", (g.CENTRE_X, g.BAND_Y, g.CENTRE_W, g.BAND_H), "cover")

    # Pads, layer by layer across all pads so a lit pad's glow spills evenly over its neighbours.
    for n in pads:
        cap = family(n).capitalize()
        b.add(f"happer{n}", "button", pad_rect(g, n), ("padLow" if 16 <= n <= 30 else "pad") + cap,
              look={"radius": 18} if n == 31 else None)
    for n in pads:
        cap = family(n).capitalize()
        b.add(f"g{n}", "picture", pad_rect(g, n), "lit" + cap, visible=False, live=True,
              look={"radius": 18} if n == 31 else None)
    for n in pads:
        cap = family(n).capitalize()
        b.add(f"gg{n}", "picture", pad_rect(g, n), "glow" + cap, visible=False,
              look={"radius": 18, "glowRadius": 28} if n == 31 else None)
    # Labels above the lit layers: the number big, and on the desktop the family word small,
    # facing the centre (on a phone the pad's colour tells its family).
    tags = g.KIND == "desktop"
    for n in pads:
        x, y, w, h = pad_rect(g, n)
        cap = family(n).capitalize()
        if n == 31:
            num = (x, y + (96 if tags else 106), w, 70)
            tag, tag_look = (x, y + 168, w, 18), {"textSize": 14}
        elif n <= 15:
            # The family word stays clear of the meter's glow below it, which would wash it out.
            num, tag, tag_look = (x, y + (78 if tags else 98), w, 32), (x, y + 112, w, 14), None
        else:
            num, tag, tag_look = (x, y + (18 if tags else 20), w, 32), (x, y + 51, w, 14), None
        b.add(f"padnum{n}", "text", num, "padNumberBig" if n == 31 else "padNumber",
              look={"text": str(n)})
        if tags:
            b.add(f"padtag{n}", "text", tag, "tag" + cap, look=tag_look)
    # Level meters: a light bar along the edge facing the middle band. The meters and the lit
    # layers follow the sound frame by frame ("live"): the screen shows them on layers of their
    # own.
    for n in pads:
        x, y, w, h = pad_rect(g, n)
        cap = family(n).capitalize()
        if n == 31:
            rect = (x + 30, y + h - 14, w - 60, 6)
        elif n <= 15:
            rect = (x + 12, y + h - g.METER_INSET - 5, w - 24, 5)
        else:
            rect = (x + 12, y + g.METER_INSET, w - 24, 5)
        b.add(f"capper{n}", "button", rect, "meter" + cap, opacity=0, live=True, input=False)
    # Sliders of the volume view.
    for n in pads:
        gx, gy, gw, gh = groove_rect(g, n)
        cap = family(n).capitalize()
        lane = (gx - g.LANE_PAD, gy - g.LANE_PAD, gw + 2 * g.LANE_PAD, gh + g.KNOB_H + 2 * g.LANE_PAD)
        ring = (lane[0] - 2, lane[1] - 2, lane[2] + 4, lane[3] + 4)
        scale_w = max(lane[2] + 16, text_width("VOL", g.text(11), True) + 4)
        scale_h = max(14, g.text(11) + 2)
        scale_x = lane[0] + lane[2] / 2 - scale_w / 2
        if n <= 15 or n == 31:
            scale = (scale_x, lane[1] + lane[3] + 2, scale_w, scale_h)
        else:
            scale = (scale_x, lane[1] - scale_h - 2, scale_w, scale_h)
        s = suffix(n)
        b.add(f"l{n}", "picture", lane, "lane", visible=False)
        b.add(f"volumegroove_mc{s}", "picture", (gx, gy, gw, gh), "groove" + cap, visible=False)
        b.add(f"dapper{n}", "button", ring, "ring" + cap, opacity=0, input=False)
        b.add(f"volume_mc{s}", "picture", (gx, gy, gw, g.KNOB_H), "knob", visible=False,
              input=True, buttonMode=True)
        b.add(f"x{n}", "picture", scale, "volScale", visible=False)

    # The middle band's controls; the menu drops down under its button, over everything
    # (the skins too).
    menu_slots = (desktop_band if g.KIND == "desktop" else phone_band)(b, g)

    # A jam link that arrived is offered over the top of pad 31; what sharing a jam did, or why
    # a link does not play, shows for a few seconds across the foot of the band, wide enough for
    # a sentence on one line (it takes no touches from what lies under it).
    px, py, pw, ph = g.PAD31
    b.add("playjam", "button", (g.CENTRE_X + (g.CENTRE_W - 260) / 2, py + 12, 260, g.FINGERTIP),
          "buttonPrimary", visible=False, look={"text": "PLAY JAM"})
    notice_w = g.CENTRE_W + g.PANEL_W
    b.add("jamnotice", "button", (g.CENTRE_X + (g.CENTRE_W - notice_w) / 2, py + ph - 12 - 60,
                                  notice_w, 60),
          "menuItem", visible=False, input=False, look={"text": ""})

    # Stutter buttons: a strip just outside each pad, on the side facing the middle band, which a
    # finger takes across the pad's column and a fingertip into the band.
    b.add("studderHold", "container", (0, 0, g.WIDTH, g.HEIGHT), visible=False)
    for n in range(1, 31):
        x, _, w, _ = pad_rect(g, n)
        y = g.STRIP_TOP_Y if n <= 15 else g.STRIP_BOTTOM_Y
        reach_y, reach_h = g.STRIP_TOP_REACH if n <= 15 else g.STRIP_BOTTOM_REACH
        touch = (x - g.PAD_GAP / 2, reach_y, w + g.PAD_GAP, reach_h)
        cap = family(n).capitalize()
        b.add(f"studderHold.blinker{n}", "button", (x, y, w, g.STRIP_H), "stutter" + cap,
              parent="studderHold", visible=False, touch=touch)
        b.add(f"studderHold.blinkerstop{n}", "button", (x, y, w, g.STRIP_H), "stutterStop" + cap,
              parent="studderHold", visible=False, touch=touch)

    # Key letters: a badge in the outer corner of each pad; pad 31's in its top corner. The
    # letter is an element of its own over the badge, so that a comma or a full stop can be
    # drawn large and raised from the baseline it hangs on into the badge's middle.
    b.add("keyss", "container", (0, 0, g.WIDTH, g.HEIGHT), visible=False)
    badge = round(g.text(14) * 16 / 14)  # 16 units for a 14-unit letter
    inset = 4 if badge < 20 else 2
    for n in pads:
        x, y, w, h = pad_rect(g, n)
        by = y + inset if n <= 15 or n == 31 else y + h - inset - badge
        b.add(f"keyss.badge{n}", "picture", (x + inset, by, badge, badge), "keyBadge",
              parent="keyss")
        size, raised = KEY_MARKS.get(KEYS[n], (None, 0))
        raised = raised * badge / 16
        look = {"text": KEYS[n]}
        if size:
            look["textSize"] = round(size * badge / 16)
        b.add(f"keyss.key{n}", "text", (x + inset, by - raised, badge, badge), "keyLetter",
              parent="keyss", look=look)

    # Skins recolour everything drawn before them.
    for name, tint in SKINS:
        b.add(name, "picture", (0, 0, g.WIDTH, g.HEIGHT), "skin", visible=False, look={"fill": tint})

    menu_size = style_text_size(g, "menuItem")
    for (name, label), rect in zip(MENU_ENTRIES, menu_slots):
        b.add(name, "button", rect, "menuItem", visible=False,
              look={"text": fitted(label, rect[2] - 16, menu_size)})
    # The house ad service's banner, in the logo's place (drawn over the skins, as a phone draws
    # its ad views over the app).
    b.add("houseBanner", "button", rect_of(b, "logohead"), "banner",
          visible=False)
    tag_w, tag_h = max(30, text_width("AD", g.text(12), True) + 18), max(22, g.text(12) + 4)
    banner_w = g.BANNER[2]
    b.add("houseBanner.tag", "text", (10, 30 - tag_h / 2, tag_w, tag_h), "adTag",
          parent="houseBanner", look={"text": "AD"})
    text_x = 18 + tag_w
    b.add("houseBanner.text", "text", (text_x, 0, banner_w - 10 - text_x, 60), "bannerText",
          parent="houseBanner",
          look={"text": fitted("MORE LOOPS: GET THE APP", banner_w - 12 - text_x, g.text(16))})

    # The intro picture covers the screen at start and takes every touch until it goes.
    b.add("intro", "picture", (0, 0, g.WIDTH, g.HEIGHT), "intro", input=True)
    b.add("intro.halo", "picture", ((g.WIDTH - 600) / 2, 110, 600, 420), "introHalo",
          parent="intro")
    tile, gap, cols = 56, 10, 8
    tiles_x = (g.WIDTH - (cols * tile + (cols - 1) * gap)) / 2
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
    b.add("intro.title", "text", (0, 300, g.WIDTH, 120), "introTitle", parent="intro",
          look={"text": "ZUMBLOX 2"})
    b.add("intro.subtitle", "text", (0, 420, g.WIDTH, 30), "introSub", parent="intro",
          look={"text": "31 HOUSE LOOPS, ALWAYS IN STEP"})
    b.add("intro.hint", "text", ((g.WIDTH - 420) / 2, 560, 420, 56), "introHint", parent="intro",
          look={"text": "TOUCH THE PADS TO PLAY"})

    # The house ad service's interstitial: a full-screen panel over everything, the intro too.
    b.add("houseAd", "picture", (0, 0, g.WIDTH, g.HEIGHT), "adScreen", visible=False, input=True)
    b.add("houseAd.tag", "text", (32, 32, tag_w + 10, tag_h + 2), "adTag", parent="houseAd",
          look={"text": "AD"})
    # The close button is a fingertip square around the round X drawn in it: the interstitial
    # itself takes every touch, so nothing around the X is free space a finger could reach into.
    close_ring = 56
    close_at = (g.WIDTH - 32 - close_ring / 2 - g.FINGERTIP / 2, 24 + close_ring / 2 - g.FINGERTIP / 2)
    b.add("houseAd.close", "button", (*close_at, g.FINGERTIP, g.FINGERTIP), parent="houseAd")
    ring_at = ((g.FINGERTIP - close_ring) / 2, (g.FINGERTIP - close_ring) / 2, close_ring, close_ring)
    b.add("houseAd.close.ring", "picture", ring_at, "adClose", parent="houseAd.close")
    b.add("houseAd.close.x", "text", ring_at, "adCloseX", parent="houseAd.close",
          look={"text": "X"})
    card_x = (g.WIDTH - 700) / 2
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
    get_w = max(340, text_width("GET IT ON THE STORE", g.text(20), True) + 60)
    b.add("houseAd.get", "button", ((g.WIDTH - get_w) / 2, 520, get_w, g.FINGERTIP),
          "buttonPromo", parent="houseAd", look={"text": "GET IT ON THE STORE", "textSize": 20})
    return b.elements


def rect_of(b, name):
    e = b.by_name[name]
    return (e["x"], e["y"], e["w"], e["h"])


def cell(g, xw, y, h=None):
    """The rectangle of grid columns `xw` (x, width) on the row at y."""
    return (xw[0], y, xw[1], g.ROW_H if h is None else h)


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
              "facebook_mc", "moreapps_mc", "midi_mc", "promoter2", "logohead", "covers", "promopanel",
              "promoter", "sharepanel", "sharey", "sharebox", "sharebuttons", "facebookshare",
              "twittershare", "googleshare", "sharejam", "playjam", "jamnotice", "closeme", "skingreen", "skinyellow", "skinpurple",
              "skinblack", "skinred", "intro", "houseAd", "houseAd.get", "houseAd.close",
              "houseBanner"]
    return names


# Advance widths of DejaVu Sans Bold (em units) for the characters the labels use.
_BOLD_ADVANCE = dict(zip("ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                         [0.774, 0.762, 0.734, 0.830, 0.683, 0.625, 0.821, 0.837, 0.372, 0.372,
                          0.775, 0.637, 0.995, 0.837, 0.850, 0.733, 0.850, 0.770, 0.720, 0.682,
                          0.812, 0.774, 1.103, 0.762, 0.724, 0.725]))
_BOLD_ADVANCE.update({" ": 0.35, "+": 0.84, "/": 0.37, "&": 0.87, ",": 0.38, ".": 0.38,
                      ":": 0.40, "\u2248": 0.84})


def text_width(text, size, bold):
    """The width of the widest line of `text`."""
    w = max(sum(_BOLD_ADVANCE.get(ch, 0.70) for ch in line) for line in text.split("\n"))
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


def check(g, elements, st):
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
        gr, k = rect[f"volumegroove_mc{s}"], rect[f"volume_mc{s}"]
        pad = rect[f"happer{n}"]
        if n <= 15 and (gr[1] != g.GROOVE_TOP_Y or gr[3] != g.GROOVE_H):
            problems.append(f"groove of pad {n} must be y {g.GROOVE_TOP_Y} h {g.GROOVE_H}")
        if 16 <= n <= 30 and (gr[1] != g.GROOVE_BOTTOM_Y or gr[3] != g.GROOVE_H):
            problems.append(f"groove of pad {n} must be y {g.GROOVE_BOTTOM_Y} h {g.GROOVE_H}")
        if n == 31 and gr[3] != g.GROOVE_H:
            problems.append(f"groove of pad 31 must be h {g.GROOVE_H}")
        if k[0] != gr[0] or k[2] != gr[2] or k[1] != gr[1]:
            problems.append(f"knob of pad {n} must start at its groove's top-left, as wide")
        travel = (gr[0], gr[1], gr[2], gr[3] + k[3])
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
    band = (0, sum(g.STRIP_TOP_REACH), g.WIDTH, g.STRIP_BOTTOM_REACH[0] - sum(g.STRIP_TOP_REACH))
    for n in range(1, 31):
        t = by[f"studderHold.blinker{n}"].get("touch")
        if not t or t != by[f"studderHold.blinkerstop{n}"].get("touch") or t["h"] < g.FINGERTIP:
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
    menu = [name for name, _ in MENU_ENTRIES]
    share = [name for name, _ in SHARE_ENTRIES] + ["closeme"]
    for entries in (menu, share):
        in_band_apart(entries)
        for a in entries:
            for c in controls:
                if overlaps(rect[a], rect[c]) and index[c] > index[a]:
                    problems.append(f"'{c}' is drawn over the drop-down entry '{a}'")

    # Drawing order: skins over pads and controls, the menu over the skins, the intro on top.
    last_control = max(index[n] for n in controls + ["studderHold", "keyss"])
    skins = [name for name, _ in SKINS]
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
        if not takes_input(by[overlay]) or rect[overlay] != (0, 0, g.WIDTH, g.HEIGHT):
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

    # Labels: readable against whatever may lie under them, under every skin that lies over
    # them, and inside their element.
    skin_from = min(index[s] for s in skins)
    for e in elements:
        look = resolved_look(e, st)
        if look.get("text") and e.get("opacity", 1) > 0:
            under = backgrounds(e, elements, rect, st)
            tints = [None] + ([t for _, t in SKINS] if index[e["name"]] < skin_from else [])
            worst, tint = min((contrast(look, under, t), t or "no skin") for t in tints)
            if worst < 4.5:
                problems.append(f"the label of '{e['name']}' has a contrast of {worst:.2f}, "
                                f"under 4.5 ({tint})")
    for e in elements:
        look = resolved_look(e, st)
        text = look.get("text")
        if not text:
            continue
        size = look.get("textSize", 14)
        if size < g.MIN_TEXT:
            problems.append(f"'{e['name']}' has text smaller than {g.MIN_TEXT}")
        if "\n" in text and len(text.split("\n")) * size * 1.17 > e["h"] + 4:
            problems.append(f"the lines of '{e['name']}' do not fit its height")
        room = e["w"] - (16 if look.get("shape", "none") != "none" and e["w"] > 40 else 0)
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


def dump(g, elements, st):
    """One style and one element a line, so a change shows as a small diff."""
    line = lambda o: json.dumps(clean(o), ensure_ascii=False, separators=(", ", ": "))
    out = ["{", f'  "width": {g.WIDTH},', f'  "height": {g.HEIGHT},',
           f'  "fingertip": {g.FINGERTIP},', f'  "background": "{BACKGROUND}",', '  "styles": {']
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

def luminance(rgb):
    f = lambda v: v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    return 0.2126 * f(rgb[0]) + 0.7152 * f(rgb[1]) + 0.0722 * f(rgb[2])


def rgba(color):
    c = color.lstrip("#")
    alpha = int(c[6:8], 16) / 255 if len(c) == 8 else 1.0
    return [int(c[i:i + 2], 16) / 255 for i in (0, 2, 4)], alpha


def over(color, below):
    rgb, a = rgba(color)
    return [v * a + w * (1 - a) for v, w in zip(rgb, below)]


def contrast(look, under, tint=None):
    """WCAG's contrast of a label's colour over each colour that may lie under it, both
    multiplied by a skin's `tint` if one is given."""
    worst = 21.0
    skin = rgba(tint)[0] if tint else [1, 1, 1]
    for colour in under:
        text = [v * k for v, k in zip(over(look.get("textColor", "#ffffff"), colour), skin)]
        below = [v * k for v, k in zip(colour, skin)]
        a, b = sorted((luminance(text), luminance(below)))
        worst = min(worst, (b + 0.05) / (a + 0.05))
    return worst


def backgrounds(e, elements, rect, st):
    """The colours that may lie under the middle of `e`'s text, at the top and the bottom of its
    line box: its own fill, or else that of each element drawn before it there that may show
    (a lit layer over its pad, the pad), down to the first that always shows."""
    r = rect[e["name"]]
    look = resolved_look(e, st)
    lines = look["text"].count("\n") + 1
    half = 0.6 * look.get("textSize", 14) * lines
    cx, cy = r[0] + r[2] / 2, r[1] + r[3] / 2
    # Elements before `e` in drawing order, the nearest first: parents before their children.
    index = [x["name"] for x in elements].index(e["name"])
    stack = [e] + [x for x in reversed(elements[:index])]
    found = []
    for x in stack:
        xr = rect[x["name"]]
        xl = resolved_look(x, st)
        fill = xl.get("fill")
        if (not fill or xl.get("shape", "none") == "none" or xl.get("blend") in ("add", "multiply")
                or not inside((cx, cy, 0, 0), xr)):
            continue
        for y in (cy - half, cy + half):
            t = min(1, max(0, (y - xr[1]) / xr[3]))
            colours = [fill]
            if x["kind"] == "radio" and xl.get("selectedFill"):
                colours.append(xl["selectedFill"])
            for c in colours:
                top, ta = rgba(c)
                bottom, ba = rgba(xl.get("fillBottom", c) if c == fill else c)
                mix = [u + (v - u) * t for u, v in zip(top, bottom)]
                found.append((mix, ta + (ba - ta) * t))
        if (x is e or x.get("visible", True)) and rgba(fill)[1] >= 0.8:
            break
    # Translucent fills over the stage's background.
    base = rgba(BACKGROUND)[0]
    return [[v * a + w * (1 - a) for v, w in zip(rgb, base)] for rgb, a in found] or [base]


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


def preview_svg(g, elements, st, show_all=False, extra=()):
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
        if name == "intro" and not forced(name):  # covers the screen for its first seconds only
            visible = False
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
            lines = look["text"].split("\n")
            step = 1.17 * size
            weight = "bold" if look.get("bold") else "normal"
            for i, line in enumerate(lines):
                # DejaVu: the line boxes centred
                ty = r[1] + r[3] / 2 + (i - (len(lines) - 1) / 2) * step + 0.346 * size
                parts.append(f'<text x="{tx:.2f}" y="{ty:.2f}" font-family="{FONT}" '
                             f'font-size="{size}" font-weight="{weight}" fill="{c}" '
                             f'fill-opacity="{a:.3f}" text-anchor="{anchor}">'
                             f'{escape(line)}</text>')
        if parts:
            body.append(f'<g opacity="{opacity:.3f}"{style}>' + "".join(parts) + "</g>")
        for child in children.get(name, []):
            draw(child)

    for e in roots:
        draw(e)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{g.WIDTH}" height="{g.HEIGHT}" '
            f'viewBox="0 0 {g.WIDTH} {g.HEIGHT}"><defs>{"".join(defs)}</defs>'
            f'<rect width="{g.WIDTH}" height="{g.HEIGHT}" fill="{BACKGROUND}"/>'
            + "\n".join(body) + "</svg>\n")


def svg_to_png(g, svg, path):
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
    surface = cairo.cairo_image_surface_create(0, g.WIDTH, g.HEIGHT)  # ARGB32
    cr = cairo.cairo_create(surface)
    ok = rsvg.rsvg_handle_render_cairo(handle, cr)
    status = cairo.cairo_surface_write_to_png(surface, path.encode())
    cairo.cairo_destroy(cr)
    cairo.cairo_surface_destroy(surface)
    return bool(ok) and status == 0


def write_preview(g, path, svg):
    if path.endswith(".png"):
        if svg_to_png(g, svg, path):
            return
        print("make_layout: librsvg not found; writing the SVG beside it", file=sys.stderr)
        path = path[:-4] + ".svg"
    with open(path, "w", encoding="utf-8") as f:
        f.write(svg)


SCREENS = {"desktop": (desktop_screen, "layout.json"), "phone": (phone_screen, "layout-phone.json")}


def main():
    ap = argparse.ArgumentParser(description="Writes the screen layouts of the loop pads.")
    ap.add_argument("--out-dir", default=DEFAULT_DIR, help="the folder to write the layouts to")
    ap.add_argument("--screen", choices=sorted(SCREENS), default="desktop",
                    help="the layout the previews draw")
    ap.add_argument("--preview", metavar="FILE", help="also draw the start screen (.png or .svg)")
    ap.add_argument("--preview-all", metavar="FILE", help="also draw every hidden element")
    ap.add_argument("--show", default="", help="names or name prefixes to show in previews")
    ap.add_argument("--no-write", action="store_true", help="check and preview only")
    args = ap.parse_args()

    failed = False
    for kind, (make, file_name) in SCREENS.items():
        g = make()
        st = styles(g)
        elements = build(g)
        problems = check(g, elements, st)
        for p in problems:
            print(f"make_layout: {kind}: {p}", file=sys.stderr)
        failed |= bool(problems)
        if problems:
            continue
        text = dump(g, elements, st)
        json.loads(text)
        if not args.no_write:
            out = os.path.join(args.out_dir, file_name)
            os.makedirs(os.path.abspath(args.out_dir), exist_ok=True)
            with open(out, "w", encoding="utf-8") as f:
                f.write(text)
            print(f"make_layout: wrote {len(elements)} elements to {out}")
        if kind != args.screen:
            continue
        extra = tuple(s for s in args.show.split(",") if s)
        if args.preview:
            write_preview(g, args.preview, preview_svg(g, elements, st, False, extra))
        if args.preview_all:
            write_preview(g, args.preview_all, preview_svg(g, elements, st, True, extra))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
