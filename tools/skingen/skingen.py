#!/usr/bin/env python3
"""Draws the product's skin: the seven 8-bit palette bitmaps and SKIN.INI.

    python3 tools/skingen/skingen.py [OUTDIR] [--preview PNG]

OUTDIR defaults to assets/skin next to this script's repository root. The
checked-in files are what ships; run this after changing the artwork and
commit the results. Output is deterministic: the same script writes the same
bytes.

Every rect that SKIN.INI names is produced by the same code that draws it,
so the INI and the pictures cannot drift apart. Only the standard library is
used.
"""

import os
import struct
import sys
import zlib

# ---------------------------------------------------------------------------
# Colours: (r, g, b). INI colours are 0x00BBGGRR.


def ini_colour(c):
    r, g, b = c
    return (b << 16) | (g << 8) | r


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


# The palette of the look: slate caption and frame, light neutral client,
# one blue accent for selection, focus and progress.
OUTLINE = (27, 42, 60)
CAP_HI = (92, 126, 165)
CAP_TOP = (68, 103, 141)
CAP_BOT = (46, 75, 108)
CAP_SEP = (36, 60, 88)
FRAME = (46, 75, 108)
FRAME_HI = (63, 95, 132)
FRAME_IN = (33, 55, 80)
CLIENT = (238, 241, 245)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
TEXT = (33, 43, 54)

GLYPH_LIGHT = (220, 230, 241)
GLYPH_DIS = (104, 128, 158)
CAPBTN_HOT = (84, 122, 165)
CAPBTN_DOWN = (30, 51, 77)
CLOSE_HOT = (207, 70, 63)
CLOSE_DOWN = (158, 48, 43)

BORDER = (134, 152, 176)
BORDER_DARK = (98, 120, 150)
FACE_TOP = (252, 253, 254)
FACE_BOT = (226, 231, 238)
HOT_TOP = (240, 246, 253)
HOT_BOT = (206, 223, 244)
HOT_BORDER = (86, 138, 201)
DOWN_TOP = (182, 205, 234)
DOWN_BOT = (208, 224, 244)
DOWN_BORDER = (56, 100, 156)
DIS_FACE = (237, 239, 242)
DIS_BORDER = (192, 199, 209)
DIS_GLYPH = (160, 168, 178)
GLYPH = (44, 62, 84)

ACCENT = (52, 110, 182)
ACCENT_HI = (104, 158, 220)
ACCENT_LO = (40, 88, 150)
SELECT = (221, 232, 246)
SELECT_BORDER = (150, 186, 228)
FOCUS_BORDER = (70, 124, 192)
MENU_WHITE = (255, 255, 255)
MENU_LINE = (214, 221, 230)
BAR_TOP = (248, 250, 252)
BAR_BOT = (233, 237, 242)
BAR_LINE = (200, 209, 220)
PILL_HI = (164, 184, 208)
PILL_TOP = (136, 159, 188)
PILL_BOT = (116, 140, 172)
PILL_BORDER = (82, 106, 138)
MARK_BORDER = (56, 80, 112)
MARK_TICK = (36, 84, 148)
SIDEBAR_A = (70, 105, 144)
SIDEBAR_B = (52, 84, 120)
POPUP_BORDER = (110, 130, 156)
POPUP_CLIENT = (128, 152, 181)
HINT_BG = (251, 252, 254)
HINT_BORDER = (92, 117, 149)
GRIP = (150, 164, 182)
GRID_LINE = (212, 219, 228)
FILLER = (226, 230, 235)
GREY_TEXT = (150, 150, 150)
SILVER = (192, 192, 192)
GREY = (128, 128, 128)

# ---------------------------------------------------------------------------
# A small RGB canvas with the drawing we need. Rects are (l, t, r, b) with r
# and b exclusive, as in the skin.


class Canvas:
    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.px = [[bg] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x]

    def fill(self, r, c):
        l, t, rr, b = r
        for y in range(max(t, 0), min(b, self.h)):
            row = self.px[y]
            for x in range(max(l, 0), min(rr, self.w)):
                row[x] = c

    def hline(self, x0, x1, y, c):
        self.fill((x0, y, x1, y + 1), c)

    def vline(self, x, y0, y1, c):
        self.fill((x, y0, x + 1, y1), c)

    def frame(self, r, c):
        l, t, rr, b = r
        self.hline(l, rr, t, c)
        self.hline(l, rr, b - 1, c)
        self.vline(l, t, b, c)
        self.vline(rr - 1, t, b, c)

    def vgrad(self, r, top, bottom):
        l, t, rr, b = r
        n = max(b - t - 1, 1)
        for y in range(t, b):
            self.hline(l, rr, y, mix(top, bottom, (y - t) / n))

    def hgrad(self, r, left, right):
        l, t, rr, b = r
        n = max(rr - l - 1, 1)
        for x in range(l, rr):
            self.vline(x, t, b, mix(left, right, (x - l) / n))

    def box(self, r, border, top, bottom=None, corner=None, hilite=None):
        """A face with a one-pixel border; corner pixels take `corner` (the
        colour of what lies behind), which rounds the box by one pixel."""
        l, t, rr, b = r
        self.vgrad((l + 1, t + 1, rr - 1, b - 1), top, bottom or top)
        if hilite:
            self.hline(l + 1, rr - 1, t + 1, hilite)
        self.frame(r, border)
        if corner is not None:
            for x, y in ((l, t), (rr - 1, t), (l, b - 1), (rr - 1, b - 1)):
                self.put(x, y, mix(border, corner, 0.6))

    def pattern(self, x, y, rows, c, shade=None):
        """Draws a glyph given as strings: '#' full colour, '+' the shade."""
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch == '#':
                    self.put(x + dx, y + dy, c)
                elif ch == '+' and shade is not None:
                    self.put(x + dx, y + dy, shade)

    def glyph_centred(self, r, rows, c, shade=None, dx=0, dy=0):
        l, t, rr, b = r
        gw, gh = len(rows[0]), len(rows)
        self.pattern(l + (rr - l - gw) // 2 + dx, t + (b - t - gh) // 2 + dy, rows, c, shade)

    def blit(self, src, sr, dx, dy):
        l, t, rr, b = sr
        for y in range(t, b):
            for x in range(l, rr):
                self.put(dx + x - l, dy + y - t, src.px[y][x])


# ---------------------------------------------------------------------------
# Glyphs.

G_CLOSE = ["##....##", "###..###", ".######.", "..####..", "..####..", ".######.", "###..###", "##....##"]
G_CLOSE_SMALL = ["#...#", "##.##", ".###.", "##.##", "#...#"]
G_MIN = ["########", "########"]
G_MIN_SMALL = ["#####", "#####"]
G_MAX = ["#########", "#########", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#", "#########"]
G_MAX_SMALL = ["#######", "#######", "#.....#", "#.....#", "#######"]
G_ROLLUP = ["#########", "#########", ".........", "....#....", "...###...", "..#####..", ".###.###.", "###...###"]
G_SYS_SMALL = ["#######", ".#####.", "..###..", "...#..."]
G_UP = ["...#...", "..###..", ".#####.", "#######"]
G_DOWN = ["#######", ".#####.", "..###..", "...#..."]
G_LEFT = ["...#", "..##", ".###", "####", ".###", "..##", "...#"]
G_RIGHT = ["#...", "##..", "###.", "####", "###.", "##..", "#..."]
G_CHECK = ["......##", ".....###", "#...###.", "##.###..", "#####...", ".###....", "..#....."]
G_DOT = [".++.", "+##+", "+##+", ".++."]
G_DOTS = ["#.#.#"]
G_GRIP_V = ["#.", "..", "#.", "..", "#.", "..", "#."]
G_GRIP_H = ["#.#.#.#"]
G_CHEVRON_UP = ["...#...", "..###..", ".##.##.", "##...##"]
G_CHEVRON_DOWN = ["##...##", ".##.##.", "..###..", "...#..."]
G_CHEVRON_LEFT = ["...##", "..##.", ".##..", "##...", ".##..", "..##.", "...##"]
G_CHEVRON_RIGHT = ["##...", ".##..", "..##.", "...##", "..##.", ".##..", "##..."]
G_COIN = [
    "...+###+...",
    "..#######..",
    ".##+++++##.",
    "+#+#####+#+",
    "##+#+++#+##",
    "##+#+.+#+##",
    "##+#+++#+##",
    "+#+#####+#+",
    ".##+++++##.",
    "..#######..",
    "...+###+...",
]
G_RADIO_RING = [
    "....####....",
    "..##++++##..",
    ".#++++++++#.",
    ".#++++++++#.",
    "#++++++++++#",
    "#++++++++++#",
    "#++++++++++#",
    "#++++++++++#",
    ".#++++++++#.",
    ".#++++++++#.",
    "..##++++##..",
    "....####....",
]
G_RADIO_DOT = [".##.", "####", "####", ".##."]

# ---------------------------------------------------------------------------
# The INI text, collected while drawing.


def fmt_rect(r):
    return "%d,%d,%d,%d" % tuple(r)


def fmt_point(p):
    return "%d,%d" % tuple(p)


def rel(r, origin):
    """A rect relative to the top-left corner of another rect."""
    return (r[0] - origin[0], r[1] - origin[1], r[2] - origin[0], r[3] - origin[1])


def offset(r, dx, dy):
    return (r[0] + dx, r[1] + dy, r[2] + dx, r[3] + dy)


FONT_NAME = "\u5b8b\u4f53"  # written in GB2312 when the file is encoded
FONT = [("fontname", FONT_NAME), ("fontheight", 12), ("fontstyle", ""), ("fontcolor", 0)]


def font(colour=0, style=""):
    return [("fontname", FONT_NAME), ("fontheight", 12), ("fontstyle", style), ("fontcolor", colour)]


class Section:
    def __init__(self, name, kind=None):
        self.name, self.kind, self.keys = name, kind, []

    def add(self, *pairs):
        for k, v in pairs:
            self.keys.append((k, v))
        return self


def render_value(v):
    if isinstance(v, tuple) and len(v) == 4:
        return fmt_rect(v)
    if isinstance(v, tuple) and len(v) == 2:
        return fmt_point(v)
    return str(v)


def ini_bytes(sections):
    out = []
    for s in sections:
        out.append("[%s]" % s.name)
        for k, v in s.keys:
            out.append("%s=%s" % (k, render_value(v)))
        out.append("")
    text = "\r\n".join(out) + "\r\n"
    # Single-byte text; the font name goes in as its GB2312 bytes.
    return text.replace(FONT_NAME, "\xcb\xce\xcc\xe5").encode("latin-1")


# ---------------------------------------------------------------------------
# main.bmp: the window frame, caption and caption buttons (160 x 145).

MAIN_W, MAIN_H = 160, 145
CLIENT_RECT = (5, 24, 155, 140)


def caption_row(y):
    """Colour of caption row y (0..23) of the frame picture."""
    if y == 0:
        return OUTLINE
    if y == 1:
        return CAP_HI
    if y >= 23:
        return CAP_SEP
    return mix(CAP_TOP, CAP_BOT, (y - 2) / 20.0)


def caption_background(cv, dest, src_top, src_left=0):
    """Fills dest with the caption as it lies at rows from src_top of the
    frame picture, so that a state image matches the frame behind it."""
    l, t, r, b = dest
    for y in range(t, b):
        cv.hline(l, r, y, caption_row(src_top + y - t))


CAPTION_BUTTONS = {
    # name: (rect in the frame picture, glyph)
    "rollupbutton": ((89, 3, 104, 18), G_ROLLUP),
    "minbutton": ((105, 3, 120, 18), G_MIN),
    "maxbutton": ((121, 3, 136, 18), G_MAX),
    "closebutton": ((140, 2, 157, 19), G_CLOSE),
    "sysmenubutton": ((3, 4, 16, 17), G_COIN),
}


def draw_caption_button(cv, dest, name, state):
    """state: normal, hot, down, disabled. dest has the size of the button's
    place in the frame; its background is the caption under that place."""
    place, glyph = CAPTION_BUTTONS[name]
    caption_background(cv, dest, place[1])
    l, t, r, b = dest
    if name == "sysmenubutton":
        gold, ring = (236, 190, 80), (184, 132, 36)
        if state == "hot":
            gold, ring = (248, 210, 112), (200, 150, 50)
        elif state == "down":
            gold, ring = (204, 156, 58), (150, 104, 26)
        cv.glyph_centred(dest, glyph, ring, gold, dy=0 if state != "down" else 1)
        return
    if name == "minbutton":
        glyph_pos = dict(dy=3)
    else:
        glyph_pos = {}
    colour = GLYPH_LIGHT
    if state in ("hot", "down"):
        face = CAPBTN_HOT if state == "hot" else CAPBTN_DOWN
        if name == "closebutton":
            face = CLOSE_HOT if state == "hot" else CLOSE_DOWN
        cv.fill((l + 1, t, r - 1, b), face)
        cv.fill((l, t + 1, r, b - 1), face)
        colour = WHITE
        if state == "down":
            glyph_pos = dict(dx=1, dy=glyph_pos.get("dy", 0) + 1)
    elif state == "disabled":
        colour = GLYPH_DIS
    cv.glyph_centred(dest, glyph, colour, **glyph_pos)


def draw_main():
    cv = Canvas(MAIN_W, MAIN_H, CLIENT)
    for y in range(0, 24):
        cv.hline(0, MAIN_W, y, caption_row(y))
    # Frame beside and below the client area: outline, a light edge, the
    # frame colour and a dark line along the client.
    for x, c in ((0, OUTLINE), (1, FRAME_HI), (2, FRAME), (3, FRAME), (4, FRAME_IN)):
        cv.vline(x, 24, MAIN_H, c)
    for x, c in ((159, OUTLINE), (158, FRAME_IN), (157, FRAME), (156, FRAME), (155, FRAME_IN)):
        cv.vline(x, 24, MAIN_H, c)
    for y, c in ((140, FRAME_IN), (141, FRAME), (142, FRAME), (143, FRAME_IN), (144, OUTLINE)):
        cv.hline(5, 155, y, c)
    # Bottom corners: the frame turns around them.
    for y, c in ((141, FRAME), (142, FRAME), (143, FRAME_IN)):
        cv.hline(1, 5, y, c)
        cv.hline(155, 159, y, c)
    cv.hline(0, MAIN_W, 144, OUTLINE)
    cv.vline(0, 0, MAIN_H, OUTLINE)
    cv.vline(159, 0, MAIN_H, OUTLINE)
    cv.hline(0, MAIN_W, 0, OUTLINE)
    for name, (place, _) in CAPTION_BUTTONS.items():
        draw_caption_button(cv, place, name, "normal")
    return cv


# ---------------------------------------------------------------------------
# active.bmp: caption button states and the main menu bar's buttons (75 x 106).

ACTIVE_W, ACTIVE_H = 75, 106
CAPTION_STATE_RECTS = {
    # name: {state: rect in active.bmp}
    "rollupbutton": {"down": (2, 3, 17, 18), "disabled": (2, 22, 17, 37), "hot": (43, 40, 58, 55)},
    "minbutton": {"down": (18, 3, 33, 18), "disabled": (18, 22, 33, 37), "hot": (43, 56, 58, 71)},
    "maxbutton": {"down": (34, 3, 49, 18), "disabled": (34, 22, 49, 37), "hot": (43, 72, 58, 87)},
    "closebutton": {"down": (54, 2, 71, 19), "hot": (58, 40, 75, 57)},
    "sysmenubutton": {"down": (54, 21, 67, 34), "hot": (60, 60, 73, 73)},
}
MENUBAR_BUTTON_ROWS = {
    "menubarclosebutton": (46, 57, G_CLOSE_SMALL, "cmclose"),
    "menubarminbutton": (58, 69, G_MIN_SMALL, "cmminimize"),
    "menubarmaxbutton": (70, 81, G_MAX_SMALL, "cmmaximize"),
    "menubarsysmenubutton": (82, 93, G_SYS_SMALL, "cmsysmenu"),
}
MENUBAR_BUTTON_COLUMNS = {"normal": (1, 14), "hot": (15, 28), "down": (29, 42)}


def bar_row(y, height=19):
    """Colour of row y of the main menu bar (and of its items' normal look)."""
    if y == height - 1:
        return BAR_LINE
    return mix(BAR_TOP, BAR_BOT, y / float(height - 2))


def draw_active():
    cv = Canvas(ACTIVE_W, ACTIVE_H, FILLER)
    for name, states in CAPTION_STATE_RECTS.items():
        for state, r in states.items():
            draw_caption_button(cv, r, name, state)
    for name, (top, bottom, glyph, _) in MENUBAR_BUTTON_ROWS.items():
        for state, (l, r) in MENUBAR_BUTTON_COLUMNS.items():
            rect = (l, top, r, bottom)
            # The bar's rows 4..15 lie behind the buttons.
            for y in range(top, bottom):
                cv.hline(l, r, y, bar_row(y - top + 4))
            colour = GLYPH
            dx = dy = 0
            if state == "hot":
                cv.box(rect, HOT_BORDER, HOT_TOP, HOT_BOT, corner=bar_row(4))
            elif state == "down":
                cv.box(rect, DOWN_BORDER, DOWN_TOP, DOWN_BOT, corner=bar_row(4))
                dx = dy = 1
            cv.glyph_centred(rect, glyph, colour, dx=dx, dy=dy)
    return cv


# ---------------------------------------------------------------------------
# pw.bmp: the popup menu window (99 x 63).


def draw_popup():
    w, h = 99, 63
    cv = Canvas(w, h, MENU_WHITE)
    cv.fill((17, 3, 96, 60), POPUP_CLIENT)  # shows only behind scroll markers
    cv.hgrad((1, 1, 17, h - 1), SIDEBAR_A, SIDEBAR_B)
    cv.vline(16, 1, h - 1, FRAME_IN)
    cv.frame((0, 0, w, h), POPUP_BORDER)
    return cv


# ---------------------------------------------------------------------------
# menuitems.bmp: popup menu rows, divider and main menu bar items (49 x 128).


def draw_menuitems():
    cv = Canvas(49, 128, MENU_WHITE)
    # Highlighted row (0,0,49,20) and normal row (0,20,48,40).
    cv.fill((0, 0, 49, 20), MENU_WHITE)
    cv.box((2, 1, 49 - 2, 19), SELECT_BORDER, SELECT, corner=MENU_WHITE)
    cv.fill((0, 20, 48, 40), MENU_WHITE)
    # Divider (0,57,49,62): a hairline across, from under the text column.
    cv.fill((0, 57, 49, 62), MENU_WHITE)
    cv.hline(4, 49, 59, MENU_LINE)
    # Main menu bar items: normal (3,66,46,85) is the bar itself, down
    # (3,86,46,105) and hot (3,106,46,125) are boxes on it.
    for top, state in ((66, "normal"), (86, "down"), (106, "hot")):
        r = (3, top, 46, top + 19)
        for y in range(top, top + 19):
            cv.hline(3, 46, y, bar_row(y - top))
        if state == "hot":
            cv.box((3, top + 1, 46, top + 18), HOT_BORDER, HOT_TOP, HOT_BOT, corner=bar_row(1))
        elif state == "down":
            cv.box((3, top + 1, 46, top + 18), DOWN_BORDER, DOWN_TOP, DOWN_BOT, corner=bar_row(1))
    # Unused strips.
    for r in ((0, 40, 49, 57), (0, 62, 49, 66), (0, 125, 49, 128), (0, 66, 3, 125), (46, 66, 49, 125)):
        cv.fill(r, FILLER)
    return cv


# ---------------------------------------------------------------------------
# hw.bmp: the hint window (29 x 15).


def draw_hint():
    w, h = 29, 15
    cv = Canvas(w, h, HINT_BG)
    cv.hgrad((1, 1, 7, h - 1), SIDEBAR_A, SIDEBAR_B)
    cv.frame((0, 0, w, h), HINT_BORDER)
    return cv


# ---------------------------------------------------------------------------
# grids.bmp: grid cells (27 x 40).

GRID_FIXED = (0, 0, 27, 13)
GRID_SELECT = (0, 13, 27, 26)
GRID_FOCUS = (0, 26, 27, 39)


def draw_grids():
    cv = Canvas(27, 40, FILLER)
    cv.vgrad(GRID_FIXED, BAR_TOP, (226, 231, 238))
    cv.vline(26, 0, 13, BAR_LINE)
    cv.hline(0, 27, 12, BORDER)
    cv.fill(GRID_SELECT, SELECT)
    cv.vline(26, 13, 26, GRID_LINE)
    cv.hline(0, 27, 25, GRID_LINE)
    cv.fill(GRID_FOCUS, (200, 220, 244))
    cv.frame(GRID_FOCUS, FOCUS_BORDER)
    return cv


# ---------------------------------------------------------------------------
# controls.bmp: every control description (381 x 400).

CONTROLS_W, CONTROLS_H = 381, 400

# Places the skin fixes in this picture.
CHECKBOX_RECT = (2, 85, 77, 103)
CHECK_UNCHECKED = (79, 87, 95, 103)
CHECK_CHECKED = (94, 87, 110, 103)
CHECK_DIS_UNCHECKED = (178, 112, 194, 128)
CHECK_DIS_CHECKED = (193, 112, 209, 128)
MEMO_RECT = (115, 154, 182, 218)
MENUBAR_RECT = (289, 226, 339, 245)


class Packer:
    """Places pieces of artwork first-fit, top to bottom then left to right,
    around the places fixed above, one free pixel between pieces."""

    def __init__(self, w, h, reserved):
        self.w, self.h = w, h
        self.occupied = bytearray(w * h)
        self.xs, self.ys = {0}, {0}
        for r in reserved:
            self._take(r)

    def _take(self, r):
        l, t, rr, b = r
        for y in range(t, b):
            self.occupied[y * self.w + l:y * self.w + rr] = b"\1" * (rr - l)
        self.xs.add(rr + 1)
        self.ys.add(b + 1)

    def _free(self, l, t, w, h):
        x0, x1 = max(l - 1, 0), min(l + w + 1, self.w)
        for y in range(max(t - 1, 0), min(t + h + 1, self.h)):
            if 1 in self.occupied[y * self.w + x0:y * self.w + x1]:
                return False
        return True

    def new_row(self, y=None):
        pass  # kept so the drawing code can mark its groups

    def place(self, w, h):
        for y in sorted(self.ys):
            if y + h > self.h:
                break
            for x in sorted(self.xs):
                if x + w <= self.w and self._free(x, y, w, h):
                    r = (x, y, x + w, y + h)
                    self._take(r)
                    return r
        raise SystemExit("controls.bmp is full")


def nine_points(r, inset_x, inset_y):
    """Frame points and client rect for a nine-part image of size r."""
    w, h = r[2] - r[0], r[3] - r[1]
    return [("lefttoppoint", (inset_x, inset_y)), ("righttoppoint", (w - inset_x, inset_y)),
            ("leftbottompoint", (inset_x, h - inset_y)), ("rightbottompoint", (w - inset_x, h - inset_y)),
            ("clientrect", (inset_x, inset_y, w - inset_x, h - inset_y))]


def hstrip_points(r, left, right, client):
    w = r[2] - r[0]
    return [("lefttoppoint", (left, 0)), ("righttoppoint", (w - right, 0)),
            ("leftbottompoint", (0, 0)), ("rightbottompoint", (0, 0)), ("clientrect", client)]


def vstrip_points(r, top, bottom, client):
    h = r[3] - r[1]
    return [("lefttoppoint", (0, top)), ("righttoppoint", (0, 0)),
            ("leftbottompoint", (0, h - bottom)), ("rightbottompoint", (0, 0)), ("clientrect", client)]


FACES = {
    "normal": (BORDER, FACE_TOP, FACE_BOT),
    "hot": (HOT_BORDER, HOT_TOP, HOT_BOT),
    "down": (DOWN_BORDER, DOWN_TOP, DOWN_BOT),
    "disabled": (DIS_BORDER, DIS_FACE, DIS_FACE),
}


def button_face(cv, r, state, behind=CLIENT, flat=False):
    if flat and state in ("normal", "disabled"):
        cv.fill(r, behind)
        if state == "disabled":
            cv.fill((r[0] + 1, r[1] + 1, r[2] - 1, r[3] - 1), mix(behind, WHITE, 0.35))
        return
    border, top, bottom = FACES[state]
    cv.box(r, border, top, bottom, corner=behind, hilite=WHITE if state == "normal" else None)


def glyph_colour(state):
    return DIS_GLYPH if state == "disabled" else GLYPH


def frame_box(cv, r, border, inner=WHITE, face=WHITE, corner=CLIENT):
    """An edit-style frame: border, a one-pixel inner line, a face."""
    cv.fill(r, face)
    cv.frame((r[0] + 1, r[1] + 1, r[2] - 1, r[3] - 1), inner)
    cv.box(r, border, face, corner=corner)
    cv.frame((r[0] + 1, r[1] + 1, r[2] - 1, r[3] - 1), inner)


def draw_controls():
    cv = Canvas(CONTROLS_W, CONTROLS_H, FILLER)
    sections = []
    reserved = [CHECKBOX_RECT, (CHECK_UNCHECKED[0], CHECK_UNCHECKED[1], CHECK_CHECKED[2], CHECK_CHECKED[3]),
                (CHECK_DIS_UNCHECKED[0], CHECK_DIS_UNCHECKED[1], CHECK_DIS_CHECKED[2], CHECK_DIS_CHECKED[3]),
                MEMO_RECT, MENUBAR_RECT]
    pk = Packer(CONTROLS_W, CONTROLS_H, reserved)

    def section(name, kind, picture=3):
        s = Section(name, kind)
        s.add(("pictureindex", picture), ("maskpictureindex", -1))
        sections.append(s)
        return s

    # -- push buttons: button, resizebutton, toolbutton, bigtoolbutton -----
    def push_button(name, w, h, inset, flat=False, behind=CLIENT, glyph=None):
        rects = {}
        for state in ("normal", "hot", "down", "disabled"):
            r = pk.place(w, h)
            button_face(cv, r, state, behind=behind, flat=flat)
            if glyph:
                cv.glyph_centred(r, glyph, glyph_colour(state), dx=1 if state == "down" else 0,
                                 dy=1 if state == "down" else 0)
            rects[state] = r
        s = section(name, "button")
        s.add(("skinrect", rects["normal"]), *nine_points(rects["normal"], inset, inset))
        # The faces are gradients: stretched, not repeated, when the button is larger.
        s.add(("stretcheffect", 1), *font(0),
              ("activefontcolor", 0), ("downfontcolor", 0), ("disabledfontcolor", ini_colour(GREY_TEXT)),
              ("activeskinrect", rects["hot"]), ("downskinrect", rects["down"]),
              ("disabledskinrect", rects["disabled"]), ("morphing", 0), ("morphkind", "mkdefault"),
              ("animateskinrect", (0, 0, 0, 0)), ("framecount", 0), ("animateinterval", 25))
        return s, rects

    pk.new_row(0)
    push_button("button", 60, 24, 4)
    push_button("resizebutton", 20, 20, 3)
    TOOLBAR_FACE = (241, 243, 246)
    push_button("toolbutton", 24, 24, 4, flat=True, behind=TOOLBAR_FACE)
    pk.new_row()
    push_button("bigtoolbutton", 44, 44, 5, flat=True, behind=TOOLBAR_FACE)

    # -- menu buttons: a main part and a drop-down part ---------------------
    def menu_button(name, w, h, track_w, split, behind=TOOLBAR_FACE):
        rects = {}
        for state in ("normal", "hot", "down", "disabled"):
            r = pk.place(w, h)
            button_face(cv, r, state, behind=behind, flat=True)
            tl = r[2] - track_w
            if split and state in ("hot", "down"):
                cv.vline(tl, r[1] + 2, r[3] - 2, FACES[state][0])
            cv.glyph_centred((tl, r[1], r[2], r[3]), G_DOWN, glyph_colour(state))
            rects[state] = r
        s = section(name, "menubutton")
        n = rects["normal"]
        s.add(("skinrect", n), *nine_points(n, 4, 4))
        s.add(("stretcheffect", 1), *font(0),
              ("activefontcolor", 0), ("downfontcolor", 0), ("disabledfontcolor", ini_colour(GREY_TEXT)),
              ("activeskinrect", rects["hot"]), ("downskinrect", rects["down"]),
              ("disabledskinrect", rects["disabled"]), ("morphing", 0), ("morphkind", "mkdefault"),
              ("animateskinrect", (0, 0, 0, 0)), ("framecount", 0), ("animateinterval", 25),
              ("trackbuttonrect", (n[2] - n[0] - track_w, 0, n[2] - n[0], n[3] - n[1])))

    menu_button("toolmenubutton", 36, 24, 12, False)
    menu_button("toolmenutrackbutton", 36, 24, 12, True)
    pk.new_row()
    menu_button("bigtoolmenubutton", 56, 44, 14, False)
    menu_button("bigtoolmenutrackbutton", 56, 44, 14, True)

    # -- check box and radio box -----------------------------------------
    # The chip behind the caption: text is dark, and white while the mouse
    # is over it.
    l, t, r, b = CHECKBOX_RECT
    cv.fill(CHECKBOX_RECT, CLIENT)
    cv.box(CHECKBOX_RECT, PILL_BORDER, PILL_TOP, PILL_BOT, corner=CLIENT, hilite=PILL_HI)

    def check_mark(r, checked, enabled, radio=False, key=PILL_TOP, face=WHITE):
        # Column 0 and row 15 keep the key colour: they count as transparent.
        cv.fill(r, key)
        box = (r[0] + 1, r[1] + 1, r[0] + 15, r[1] + 15)
        border = MARK_BORDER if enabled else DIS_BORDER
        inside = face if enabled else DIS_FACE
        tick = MARK_TICK if enabled else DIS_GLYPH
        if radio:
            cv.pattern(box[0] + 1, box[1] + 1, G_RADIO_RING, border, inside)
            if checked:
                cv.glyph_centred((box[0] + 1, box[1] + 1, box[0] + 13, box[1] + 13), G_RADIO_DOT, tick)
        else:
            cv.box(box, border, inside, corner=key)
            if checked:
                cv.glyph_centred(box, G_CHECK, tick)

    # The fixed places: the unchecked and checked marks share one column,
    # which is key colour in both.
    check_mark(CHECK_UNCHECKED, False, True)
    check_mark(CHECK_CHECKED, True, True)
    check_mark(CHECK_DIS_UNCHECKED, False, False)
    check_mark(CHECK_DIS_CHECKED, True, False)

    def checkradio(name, marks):
        s = section(name, "checkradio")
        s.add(("skinrect", CHECKBOX_RECT), ("lefttoppoint", (5, 8)), ("righttoppoint", (69, 8)),
              ("leftbottompoint", (0, 0)), ("rightbottompoint", (0, 0)), ("clientrect", (3, 2, 72, 16)),
              ("stretcheffect", 0), *font(0), ("framefontcolor", 0), ("activefontcolor", 16777215),
              ("unenabledfontcolor", 12632256), ("activeskinrect", (0, 0, 0, 0)),
              ("checkimagearea", (3, 1, 19, 17)), ("textarea", (21, 2, 72, 16)),
              ("checkimagerect", marks["checked"]), ("uncheckimagerect", marks["unchecked"]),
              ("activecheckimagerect", marks.get("hot_checked", (0, 0, 0, 0))),
              ("activeuncheckimagerect", marks.get("hot_unchecked", (0, 0, 0, 0))),
              ("unenabledcheckimagerect", marks["dis_checked"]),
              ("unenableduncheckimagerect", marks["dis_unchecked"]),
              ("morphing", 0), ("morphkind", "mkdefault"))

    checkradio("checkbox", {"checked": CHECK_CHECKED, "unchecked": CHECK_UNCHECKED,
                            "dis_checked": CHECK_DIS_CHECKED, "dis_unchecked": CHECK_DIS_UNCHECKED})
    pk.new_row()
    radio = {}
    for key, checked, enabled in (("unchecked", False, True), ("checked", True, True),
                                  ("hot_unchecked", False, True), ("hot_checked", True, True),
                                  ("dis_unchecked", False, False), ("dis_checked", True, False)):
        rr = pk.place(16, 16)
        check_mark(rr, checked, enabled, radio=True, face=(236, 243, 252) if key.startswith("hot") else WHITE)
        radio[key] = rr
    checkradio("radiobox", radio)

    # -- edit-like frames: edit, buttonedit, spinedit, combobox -----------
    def edit_frames(w, h, extra=None):
        out = {}
        for state, border in (("normal", BORDER), ("active", FOCUS_BORDER)):
            r = pk.place(w, h)
            frame_box(cv, r, border)
            if extra:
                extra(r, state)
            out[state] = r
        return out

    def edit_keys(s, frames, buttons=None):
        n = frames["normal"]
        s.add(("skinrect", n), *nine_points(n, 3, 3))
        if buttons:
            # The button lies in the fixed right piece of the frame.
            w = n[2] - n[0]
            s.keys[-4] = ("righttoppoint", (buttons["place"][0] - 1, 3))
            s.keys[-2] = ("rightbottompoint", (buttons["place"][0] - 1, n[3] - n[1] - 3))
            s.keys[-1] = ("clientrect", (3, 3, buttons["place"][0] - 1, n[3] - n[1] - 3))
        s.add(("stretcheffect", 0))

    pk.new_row()
    ed = edit_frames(60, 22)
    s = section("edit", "edit")
    edit_keys(s, ed)
    s.add(("activeskinrect", ed["active"]), *font(0), ("disabledfontcolor", ini_colour(GREY_TEXT)),
          ("activefontcolor", 0), ("buttonrect", (0, 0, 0, 0)), ("activebuttonrect", (0, 0, 0, 0)),
          ("downbuttonrect", (0, 0, 0, 0)), ("unenabledbuttonrect", (0, 0, 0, 0)))

    def side_button(r, state, glyph):
        button_face(cv, r, state, behind=WHITE)
        cv.glyph_centred(r, glyph, glyph_colour(state), dx=1 if state == "down" else 0,
                         dy=1 if state == "down" else 0)

    def with_button(place_rel, glyph):
        def extra(r, state):
            side_button(offset(place_rel, r[0], r[1]), "normal", glyph)
        return extra

    def button_states(w, h, glyph):
        out = {}
        for state in ("hot", "down", "disabled"):
            r = pk.place(w, h)
            side_button(r, state, glyph)
            out[state] = r
        return out

    be_place = (53, 3, 67, 19)
    be = edit_frames(70, 22, with_button(be_place, G_DOTS))
    be_states = button_states(14, 16, G_DOTS)
    s = section("buttonedit", "edit")
    edit_keys(s, be, {"place": be_place})
    s.add(("activeskinrect", be["active"]), *font(0), ("disabledfontcolor", ini_colour(GREY_TEXT)),
          ("activefontcolor", 0), ("buttonrect", be_place), ("activebuttonrect", be_states["hot"]),
          ("downbuttonrect", be_states["down"]), ("unenabledbuttonrect", be_states["disabled"]))

    pk.new_row()
    cb = edit_frames(70, 22, with_button(be_place, G_DOWN))
    cb_states = button_states(14, 16, G_DOWN)
    item = pk.place(40, 16)
    cv.fill(item, WHITE)
    focus_item = pk.place(40, 16)
    cv.fill(focus_item, ACCENT)
    for name, listbox in (("combobox", "listbox"), ("captioncombobox", "captionlistbox")):
        s = section(name, "combobox")
        edit_keys(s, cb, {"place": be_place})
        s.add(("itemrect", item), ("focusitemrect", focus_item), ("itemleftoffset", 1),
              ("itemrightoffset", 1), ("itemtextrect", (2, 0, 38, 16)), *font(0),
              ("focusfontcolor", 16777215), ("listboxname", listbox), ("buttonrect", be_place),
              ("activebuttonrect", cb_states["hot"]), ("downbuttonrect", cb_states["down"]),
              ("unenabledbuttonrect", cb_states["disabled"]), ("itemstretcheffect", 0),
              ("focusitemstretcheffect", 0))

    pk.new_row()
    up_place, down_place = (46, 3, 57, 11), (46, 11, 57, 19)

    def spin_extra(r, state):
        side_button(offset(up_place, r[0], r[1]), "normal", G_UP)
        side_button(offset(down_place, r[0], r[1]), "normal", G_DOWN)

    sp = edit_frames(60, 22, spin_extra)
    spin = {}
    for key, glyph in (("up", G_UP), ("down", G_DOWN)):
        for state in ("hot", "down"):
            rr = pk.place(11, 8)
            side_button(rr, state, glyph)
            spin[key + state] = rr
    s = section("spinedit", "spinedit")
    edit_keys(s, sp, {"place": up_place})
    s.add(("activeskinrect", sp["active"]), *font(0), ("activefontcolor", 0),
          ("disabledfontcolor", ini_colour(GREY_TEXT)),
          ("upbuttonrect", up_place), ("activeupbuttonrect", spin["uphot"]), ("downupbuttonrect", spin["updown"]),
          ("downbuttonrect", down_place), ("activedownbuttonrect", spin["downhot"]),
          ("downdownbuttonrect", spin["downdown"]))

    # -- memo (fixed place) ---------------------------------------------------
    frame_box(cv, MEMO_RECT, BORDER)
    s = section("memo", "memo")
    s.add(("skinrect", MEMO_RECT), ("lefttoppoint", (6, 6)), ("righttoppoint", (61, 5)),
          ("leftbottompoint", (5, 58)), ("rightbottompoint", (59, 57)), ("clientrect", (3, 3, 64, 61)),
          ("stretcheffect", 0), ("activeskinrect", (0, 0, 0, 0)), *font(0, "fsbold"),
          ("disabledfontcolor", 0), ("activefontcolor", 0), ("buttonrect", (0, 0, 0, 0)),
          ("activebuttonrect", (0, 0, 0, 0)), ("downbuttonrect", (0, 0, 0, 0)),
          ("unenabledbuttonrect", (0, 0, 0, 0)), ("bgcolor", 16777215), ("activebgcolor", 16777215))

    # -- list boxes ---------------------------------------------------------
    pk.new_row()
    lb = pk.place(60, 60)
    frame_box(cv, lb, BORDER)
    li = {}
    for key, fill, border in (("item", WHITE, None), ("active", ACCENT, None), ("focus", ACCENT, ACCENT_HI)):
        rr = pk.place(40, 18)
        cv.fill(rr, fill)
        if border:
            cv.frame(rr, border)
            for x in range(rr[0] + 1, rr[2] - 1, 2):
                cv.put(x, rr[1], WHITE)
                cv.put(x, rr[3] - 1, WHITE)
        li[key] = rr
    cap_h = 18
    clb = pk.place(60, 60)
    frame_box(cv, clb, BORDER)
    cv.vgrad((clb[0] + 1, clb[1] + 1, clb[2] - 1, clb[1] + 1 + cap_h), CAP_TOP, CAP_BOT)
    cap_buttons = {"up": (29, 4, 38, 14), "down": (39, 4, 48, 14), "check": (49, 4, 58, 14)}
    cap_glyphs = {"up": G_CHEVRON_UP, "down": G_CHEVRON_DOWN, "check": G_CHECK}
    small_glyph = {"up": ["..#..", ".###.", "##.##"], "down": ["##.##", ".###.", "..#.."],
                   "check": ["....#", "#..##", "####.", ".##.."]}
    for key, place in cap_buttons.items():
        cv.glyph_centred(offset(place, clb[0], clb[1]), small_glyph[key], GLYPH_LIGHT)
    cap_states = {}
    for key in cap_buttons:
        for state in ("hot", "down"):
            rr = pk.place(9, 10)
            caption_background(cv, rr, 0)
            cv.vgrad(rr, CAP_TOP, CAP_BOT)
            cv.fill(rr, CAPBTN_HOT if state == "hot" else CAPBTN_DOWN)
            cv.glyph_centred(rr, small_glyph[key], WHITE, dx=1 if state == "down" else 0)
            cap_states[key + state] = rr
    lck = {}
    for key, checked in (("unchecked", False), ("checked", True)):
        rr = pk.place(16, 16)
        check_mark(rr, checked, True, key=WHITE)
        lck[key] = rr

    def listbox(name, kind, r, caption):
        s = section(name, kind)
        s.add(("skinrect", r), *nine_points(r, 3, 3))
        if caption:
            s.keys[-5] = ("lefttoppoint", (3, cap_h + 2))
            s.keys[-4] = ("righttoppoint", (cap_buttons["up"][0] - 1, cap_h + 2))
            s.keys[-1] = ("clientrect", (3, cap_h + 2, 57, 57))
        s.add(("stretcheffect", 0), ("itemrect", li["item"]), ("activeitemrect", li["active"]),
              ("focusitemrect", li["focus"]), ("itemleftoffset", 2), ("itemrightoffset", 2),
              ("itemtextrect", (4, 1, 36, 17)), *font(0), ("activefontcolor", 16777215),
              ("focusfontcolor", 16777215))
        if caption:
            s.add(("captionrect", (3, 1, 28, cap_h + 1)), ("captionfontname", FONT_NAME),
                  ("captionfontheight", 12), ("captionfontstyle", "fsbold"), ("captionfontcolor", 16777215))
            for key, place in cap_buttons.items():
                s.add(("%sbuttonrect" % key, place), ("active%sbuttonrect" % key, cap_states[key + "hot"]),
                      ("down%sbuttonrect" % key, cap_states[key + "down"]))
        else:
            s.add(("captionrect", (0, 0, 0, 0)), ("captionfontname", FONT_NAME), ("captionfontheight", 12),
                  ("captionfontstyle", ""), ("captionfontcolor", 0))
            for key in cap_buttons:
                s.add(("%sbuttonrect" % key, (0, 0, 0, 0)), ("active%sbuttonrect" % key, (0, 0, 0, 0)),
                      ("down%sbuttonrect" % key, (0, 0, 0, 0)))
        s.add(("vscrollbarname", "vscrollbar"), ("hscrollbarname", "hscrollbar"),
              ("bothhscrollbarname", "bothhscrollbar"))
        if kind == "checklistbox":
            s.add(("itemcheckrect", (2, 1, 18, 17)), ("checkimagerect", lck["checked"]),
                  ("uncheckimagerect", lck["unchecked"]))

    listbox("listbox", "listbox", lb, False)
    listbox("checklistbox", "checklistbox", lb, False)
    listbox("captionlistbox", "listbox", clb, True)
    listbox("captionchecklistbox", "checklistbox", clb, True)

    # -- scroll bars ------------------------------------------------------
    def scroll_button(r, state, glyph):
        button_face(cv, r, state, behind=(232, 236, 241))
        cv.glyph_centred(r, glyph, glyph_colour(state), dx=1 if state == "down" else 0,
                         dy=1 if state == "down" else 0)

    TRACK = (232, 236, 241)
    pk.new_row()
    vsb = pk.place(15, 57)
    cv.fill(vsb, TRACK)
    cv.frame(vsb, (214, 220, 228))
    scroll_button(offset((1, 1, 14, 14), vsb[0], vsb[1]), "normal", G_UP)
    scroll_button(offset((1, 43, 14, 56), vsb[0], vsb[1]), "normal", G_DOWN)
    hsb = pk.place(57, 15)
    cv.fill(hsb, TRACK)
    cv.frame(hsb, (214, 220, 228))
    scroll_button(offset((1, 1, 14, 14), hsb[0], hsb[1]), "normal", G_LEFT)
    scroll_button(offset((43, 1, 56, 14), hsb[0], hsb[1]), "normal", G_RIGHT)
    bsb = pk.place(72, 15)
    cv.fill(bsb, TRACK)
    cv.frame(bsb, (214, 220, 228))
    scroll_button(offset((1, 1, 14, 14), bsb[0], bsb[1]), "normal", G_LEFT)
    scroll_button(offset((43, 1, 56, 14), bsb[0], bsb[1]), "normal", G_RIGHT)
    cv.fill(offset((57, 0, 72, 15), bsb[0], bsb[1]), (222, 227, 234))
    sb_states = {}
    for key, glyph in (("up", G_UP), ("down", G_DOWN), ("left", G_LEFT), ("right", G_RIGHT)):
        for state in ("hot", "down"):
            rr = pk.place(13, 13)
            scroll_button(rr, state, glyph)
            sb_states[key + state] = rr
    thumbs = {}
    for orient, (w, h) in (("v", (13, 17)), ("h", (17, 13))):
        for state in ("normal", "hot", "down"):
            rr = pk.place(w, h)
            border, top, bottom = {"normal": (BORDER_DARK, (196, 206, 219), (176, 189, 206)),
                                   "hot": (HOT_BORDER, (170, 196, 230), (146, 178, 220)),
                                   "down": (DOWN_BORDER, (120, 156, 204), (100, 138, 190))}[state]
            if orient == "v":
                cv.fill(rr, TRACK)
                cv.box(rr, border, top, bottom, corner=TRACK)
            else:
                cv.fill(rr, TRACK)
                cv.box(rr, border, top, bottom, corner=TRACK)
            thumbs[orient + state] = rr
    glyphs = {}
    for orient, g in (("v", ["#####", ".....", "#####", ".....", "#####"]), ("h", G_GRIP_V[:5])):
        for state in ("normal", "hot", "down"):
            rr = pk.place(len(g[0]), len(g))
            base = {"normal": (186, 197, 211), "hot": (158, 186, 225), "down": (110, 147, 197)}[state]
            cv.fill(rr, base)
            cv.pattern(rr[0], rr[1], g, WHITE if state != "normal" else (236, 240, 245))
            glyphs[orient + state] = rr

    def scrollbar(name, r, vertical, corner=False):
        s = section(name, "scrollbar")
        if vertical:
            s.add(("skinrect", r), *vstrip_points(r, 14, 15, (1, 14, 14, 43)))
            down_key, up_key = "up", "down"  # arrows: the top button lowers the position
            s.add(("stretcheffect", 0), ("trackarea", (1, 14, 14, 43)),
                  ("upbuttonrect", (1, 43, 14, 56)), ("activeupbuttonrect", sb_states["downhot"]),
                  ("downupbuttonrect", sb_states["downdown"]),
                  ("downbuttonrect", (1, 1, 14, 14)), ("activedownbuttonrect", sb_states["uphot"]),
                  ("downdownbuttonrect", sb_states["updown"]),
                  ("thumbrect", thumbs["vnormal"]), ("activethumbrect", thumbs["vhot"]),
                  ("downthumbrect", thumbs["vdown"]), ("thumboffset1", 4), ("thumboffset2", 4),
                  ("thumbtransparent", 0), ("thumbtransparentcolor", 0),
                  ("glyphrect", glyphs["vnormal"]), ("activeglyphrect", glyphs["vhot"]),
                  ("downglyphrect", glyphs["vdown"]))
        else:
            w = r[2] - r[0]
            s.add(("skinrect", r), *hstrip_points(r, 14, w - 42, (14, 1, 43, 14)))
            s.add(("stretcheffect", 0), ("trackarea", (14, 1, 43, 14)),
                  ("upbuttonrect", (43, 1, 56, 14)), ("activeupbuttonrect", sb_states["righthot"]),
                  ("downupbuttonrect", sb_states["rightdown"]),
                  ("downbuttonrect", (1, 1, 14, 14)), ("activedownbuttonrect", sb_states["lefthot"]),
                  ("downdownbuttonrect", sb_states["leftdown"]),
                  ("thumbrect", thumbs["hnormal"]), ("activethumbrect", thumbs["hhot"]),
                  ("downthumbrect", thumbs["hdown"]), ("thumboffset1", 4), ("thumboffset2", 4),
                  ("thumbtransparent", 0), ("thumbtransparentcolor", 0),
                  ("glyphrect", glyphs["hnormal"]), ("activeglyphrect", glyphs["hhot"]),
                  ("downglyphrect", glyphs["hdown"]))

    scrollbar("vscrollbar", vsb, True)
    scrollbar("hscrollbar", hsb, False)
    scrollbar("bothhscrollbar", bsb, False, corner=True)

    # -- up-downs ---------------------------------------------------------
    pk.new_row()
    vud = pk.place(15, 30)
    cv.fill(vud, WHITE)
    scroll_button(offset((0, 0, 15, 15), vud[0], vud[1]), "normal", G_UP)
    scroll_button(offset((0, 15, 15, 30), vud[0], vud[1]), "normal", G_DOWN)
    hud = pk.place(30, 15)
    cv.fill(hud, WHITE)
    scroll_button(offset((0, 0, 15, 15), hud[0], hud[1]), "normal", G_LEFT)
    scroll_button(offset((15, 0, 30, 15), hud[0], hud[1]), "normal", G_RIGHT)
    ud = {}
    for key, glyph in (("up", G_UP), ("down", G_DOWN), ("left", G_LEFT), ("right", G_RIGHT)):
        for state in ("hot", "down"):
            rr = pk.place(15, 15)
            scroll_button(rr, state, glyph)
            ud[key + state] = rr
    s = section("vupdown", "updown")
    s.add(("skinrect", vud), ("lefttoppoint", (0, 0)), ("righttoppoint", (0, 0)), ("leftbottompoint", (0, 0)),
          ("rightbottompoint", (0, 0)), ("clientrect", (0, 0, 0, 0)), ("stretcheffect", 0),
          ("upbuttonrect", (0, 0, 15, 15)), ("activeupbuttonrect", ud["uphot"]), ("downupbuttonrect", ud["updown"]),
          ("downbuttonrect", (0, 15, 15, 30)), ("activedownbuttonrect", ud["downhot"]),
          ("downdownbuttonrect", ud["downdown"]))
    s = section("hupdown", "updown")
    s.add(("skinrect", hud), ("lefttoppoint", (0, 0)), ("righttoppoint", (0, 0)), ("leftbottompoint", (0, 0)),
          ("rightbottompoint", (0, 0)), ("clientrect", (0, 0, 0, 0)), ("stretcheffect", 0),
          ("upbuttonrect", (15, 0, 30, 15)), ("activeupbuttonrect", ud["righthot"]),
          ("downupbuttonrect", ud["rightdown"]), ("downbuttonrect", (0, 0, 15, 15)),
          ("activedownbuttonrect", ud["lefthot"]), ("downdownbuttonrect", ud["leftdown"]))

    # -- gauges -----------------------------------------------------------
    def trough(r, radius_bg=CLIENT):
        cv.fill(r, radius_bg)
        cv.box(r, BORDER, (226, 231, 238), (240, 243, 247), corner=radius_bg)

    def gauge(name, w, h, vertical, inset):
        r = pk.place(w, h)
        trough(r)
        if vertical:
            pr = pk.place(w - 2 * inset, 40)
            cv.hgrad(pr, ACCENT_HI, ACCENT_LO)
            cv.hline(pr[0], pr[2], pr[1], ACCENT_LO)
        else:
            pr = pk.place(40, h - 2 * inset)
            cv.vgrad(pr, ACCENT_HI, ACCENT_LO)
            cv.vline(pr[2] - 1, pr[1], pr[3], ACCENT_LO)
        s = section(name, "gauge")
        s.add(("skinrect", r), *nine_points(r, 3, 3), ("stretcheffect", 0),
              ("progressarea", (inset, inset, w - inset, h - inset)), ("progressrect", pr),
              ("beginoffset", 0), ("endoffset", 1 if not vertical else 0), ("vertical", 1 if vertical else 0),
              *font(0), ("progresstransparent", 0), ("progresstransparentcolor", 0), ("progressstretch", 0))

    gauge("gauge", 60, 16, False, 2)
    gauge("statusgauge", 50, 12, False, 2)
    gauge("vgauge", 16, 60, True, 2)

    # -- track bars -------------------------------------------------------
    def trackbar(name, vertical):
        if vertical:
            r = pk.place(22, 80)
            cv.fill(r, CLIENT)
            groove = (r[0] + 9, r[1] + 6, r[0] + 13, r[3] - 6)
        else:
            r = pk.place(80, 22)
            cv.fill(r, CLIENT)
            groove = (r[0] + 6, r[1] + 9, r[2] - 6, r[1] + 13)
        cv.box(groove, BORDER, (214, 221, 230), corner=CLIENT)
        thumbs_ = {}
        for state in ("normal", "hot"):
            tr = pk.place(20, 11) if vertical else pk.place(11, 20)
            cv.fill(tr, CLIENT)
            border, top, bottom = (BORDER_DARK, FACE_TOP, FACE_BOT) if state == "normal" else \
                (HOT_BORDER, HOT_TOP, HOT_BOT)
            cv.box(tr, border, top, bottom, corner=CLIENT, hilite=WHITE)
            cv.glyph_centred(tr, ["#.#.#"] if vertical else G_GRIP_V[:5], (170, 182, 198))
            thumbs_[state] = tr
        s = section(name, "trackbar")
        if vertical:
            s.add(("skinrect", r), *vstrip_points(r, 10, 10, (0, 0, 0, 0)))
            s.add(("stretcheffect", 0), ("trackarea", (0, 6, 22, 74)))
        else:
            s.add(("skinrect", r), *hstrip_points(r, 10, 10, (0, 0, 0, 0)))
            s.add(("stretcheffect", 0), ("trackarea", (6, 0, 74, 22)))
        s.add(("buttonrect", thumbs_["normal"]), ("activebuttonrect", thumbs_["hot"]),
              ("vertical", 1 if vertical else 0), ("buttontransparent", 0), ("buttontransparentcolor", 0))

    pk.new_row()
    trackbar("trackbar", True)
    trackbar("htrackbar", False)

    # -- slider -----------------------------------------------------------
    hr = pk.place(60, 8)
    cv.fill(hr, CLIENT)
    cv.box(hr, BORDER, (214, 221, 230), corner=CLIENT)
    vr = pk.place(8, 60)
    cv.fill(vr, CLIENT)
    cv.box(vr, BORDER, (214, 221, 230), corner=CLIENT)
    ht = pk.place(11, 18)
    cv.fill(ht, CLIENT)
    cv.box(ht, ACCENT_LO, ACCENT_HI, ACCENT, corner=CLIENT)
    vt = pk.place(18, 11)
    cv.fill(vt, CLIENT)
    cv.box(vt, ACCENT_LO, ACCENT_HI, ACCENT, corner=CLIENT)
    s = section("slider", "slider")
    s.add(("skinrect", hr), ("bgcolor", ini_colour(CLIENT)), ("hrulerrect", hr), ("hthumbrect", ht),
          ("vrulerrect", vr), ("vthumbrect", vt), ("edgesize", 3), ("pointscolor", ini_colour(BORDER_DARK)))

    # -- panels -----------------------------------------------------------
    def panel_keys(s, r, inset, caption=(0, 0, 0, 0), align="tacenter", colour=0, style="", bg=-1,
                   extra=(), stretch=0):
        s.add(("skinrect", r), *nine_points(r, inset, inset), ("stretcheffect", stretch), ("bgpictureindex", bg),
              ("captionrect", caption), ("alignment", align), *font(colour, style),
              ("checkimagerect", (0, 0, 0, 0)), ("uncheckimagerect", (0, 0, 0, 0)),
              ("markframerect", (0, 0, 0, 0)), ("framerect", (0, 0, 0, 0)), ("frametextrect", (0, 0, 0, 0)),
              ("frameleftoffset", 0), ("framerightoffset", 0), *extra)

    pk.new_row()
    p = pk.place(40, 40)
    cv.box(p, BORDER, CLIENT, corner=FILLER, hilite=WHITE)
    panel_keys(section("panel", "panel"), p, 2)
    tp = pk.place(40, 28)
    cv.vgrad(tp, (246, 248, 250), TOOLBAR_FACE)
    cv.hline(tp[0], tp[2], tp[3] - 1, BAR_LINE)
    cv.hline(tp[0], tp[2], tp[1], WHITE)
    panel_keys(section("toolpanel", "panel"), tp, 2, stretch=1)
    btp = pk.place(40, 48)
    cv.vgrad(btp, (246, 248, 250), TOOLBAR_FACE)
    cv.hline(btp[0], btp[2], btp[3] - 1, BAR_LINE)
    cv.hline(btp[0], btp[2], btp[1], WHITE)
    panel_keys(section("bigtoolpanel", "panel"), btp, 2, stretch=1)
    stb = pk.place(40, 22)
    cv.fill(stb, (228, 233, 239))
    cv.hline(stb[0], stb[2], stb[1], BAR_LINE)
    cv.hline(stb[0], stb[2], stb[1] + 1, WHITE)
    panel_keys(section("statusbar", "panel"), stb, 3)
    sp_ = pk.place(40, 18)
    cv.fill(sp_, (228, 233, 239))
    cv.frame(sp_, (236, 240, 245))
    cv.hline(sp_[0], sp_[2] - 1, sp_[1], BORDER)
    cv.vline(sp_[0], sp_[1], sp_[3] - 1, BORDER)
    s = section("statuspanel", "label")
    s.add(("skinrect", sp_), *nine_points(sp_, 2, 2), ("stretcheffect", 0), *font(0))
    gb = pk.place(60, 50)
    cv.fill(gb, CLIENT)
    cv.box((gb[0], gb[1] + 7, gb[2], gb[3]), BORDER, CLIENT, corner=CLIENT)
    s = section("groupbox", "panel")
    panel_keys(s, gb, 3, caption=(8, 0, 52, 14), align="taleftjustify", colour=ini_colour(ACCENT_LO))
    s.keys[3:8] = [("lefttoppoint", (8, 16)), ("righttoppoint", (52, 16)), ("leftbottompoint", (8, 46)),
                   ("rightbottompoint", (52, 46)), ("clientrect", (3, 16, 57, 47))]
    rp = pk.place(60, 50)
    cv.box(rp, BORDER, CLIENT, corner=FILLER)
    cv.vgrad((rp[0] + 1, rp[1] + 1, rp[2] - 1, rp[1] + 18), CAP_TOP, CAP_BOT)
    markers = {}
    for key, g in (("rollup", G_CHEVRON_UP), ("restore", G_CHEVRON_DOWN)):
        mr = pk.place(9, 9)
        caption_background(cv, mr, 6)
        cv.vgrad(mr, mix(CAP_TOP, CAP_BOT, 0.3), mix(CAP_TOP, CAP_BOT, 0.7))
        cv.glyph_centred(mr, g, GLYPH_LIGHT)
        markers[key] = mr
    cv.glyph_centred(offset((47, 5, 56, 14), rp[0], rp[1]), G_CHEVRON_UP, GLYPH_LIGHT)
    s = section("rolluppanel", "panel")
    panel_keys(s, rp, 3, caption=(4, 1, 44, 18), align="taleftjustify", colour=16777215, style="fsbold",
               extra=(("rollupmarkerrect", markers["rollup"]), ("restoremarkerrect", markers["restore"])))
    s.keys[3:8] = [("lefttoppoint", (4, 19)), ("righttoppoint", (44, 19)), ("leftbottompoint", (4, 46)),
                   ("rightbottompoint", (56, 46)), ("clientrect", (2, 19, 58, 48))]
    scb = pk.place(40, 40)
    frame_box(cv, scb, BORDER, face=CLIENT, inner=CLIENT, corner=FILLER)
    s = section("scrollbox", "scrollbox")
    s.add(("skinrect", scb), *nine_points(scb, 2, 2), ("stretcheffect", 0), ("bgpictureindex", -1))
    ctb = pk.place(60, 30)
    cv.vgrad(ctb, (246, 248, 250), TOOLBAR_FACE)
    cv.hline(ctb[0], ctb[2], ctb[3] - 1, BAR_LINE)
    band = pk.place(40, 26)
    cv.vgrad(band, (250, 251, 253), (232, 236, 241))
    cv.frame(band, (214, 220, 228))
    cv.pattern(band[0] + 3, band[1] + 6, ["#", ".", "#", ".", "#", ".", "#", ".", "#", ".", "#", ".", "#"], GRIP)
    cv.pattern(band[0] + 5, band[1] + 6, ["#", ".", "#", ".", "#", ".", "#", ".", "#", ".", "#", ".", "#"], GRIP)
    s = section("controlbar", "controlbar")
    s.add(("skinrect", ctb), *nine_points(ctb, 2, 2), ("stretcheffect", 1), ("itemrect", band),
          ("bgpictureindex", -1))

    # -- splitters --------------------------------------------------------
    vs = pk.place(6, 40)
    cv.fill(vs, CLIENT)
    cv.pattern(vs[0] + 2, vs[1] + 17, ["##", "..", "##", "..", "##"], GRIP)
    s = section("vsplitter", "splitter")
    s.add(("skinrect", vs), *vstrip_points(vs, 17, 17, (0, 0, 0, 0)), ("stretcheffect", 0))
    hs = pk.place(40, 6)
    cv.fill(hs, CLIENT)
    cv.pattern(hs[0] + 17, hs[1] + 2, ["#.#.#", "#.#.#"], GRIP)
    s = section("hsplitter", "splitter")
    s.add(("skinrect", hs), *hstrip_points(hs, 17, 17, (0, 0, 0, 0)), ("stretcheffect", 0))

    # -- expanding panel ----------------------------------------------------
    pk.new_row()
    ex = pk.place(60, 60)
    cv.box(ex, BORDER, CLIENT, corner=FILLER)
    cv.vgrad((ex[0] + 1, ex[1] + 1, ex[2] - 1, ex[1] + 19), CAP_TOP, CAP_BOT)
    exh = pk.place(60, 20)
    cv.box(exh, BORDER_DARK, CAP_TOP, CAP_BOT, corner=FILLER)
    exv = pk.place(20, 60)
    cv.box(exv, BORDER_DARK, CAP_TOP, CAP_BOT, corner=FILLER)
    cv.hgrad((exv[0] + 1, exv[1] + 1, exv[2] - 1, exv[3] - 1), CAP_TOP, CAP_BOT)
    exb = {}
    for key, g in (("close", G_CLOSE_SMALL), ("hroll", G_CHEVRON_UP), ("hrestore", G_CHEVRON_DOWN),
                   ("vroll", G_CHEVRON_LEFT), ("vrestore", G_CHEVRON_RIGHT)):
        for state in ("normal", "hot", "down"):
            br = pk.place(13, 13)
            cv.vgrad(br, mix(CAP_TOP, CAP_BOT, 0.3), mix(CAP_TOP, CAP_BOT, 0.75))
            colour = GLYPH_LIGHT
            if state != "normal":
                cv.fill((br[0] + 1, br[1], br[2] - 1, br[3]), CAPBTN_HOT if state == "hot" else CAPBTN_DOWN)
                cv.fill((br[0], br[1] + 1, br[2], br[3] - 1), CAPBTN_HOT if state == "hot" else CAPBTN_DOWN)
                colour = WHITE
            cv.glyph_centred(br, g, colour, dx=1 if state == "down" else 0, dy=1 if state == "down" else 0)
            exb[key + state] = br
    s = section("expanel", "expanel")
    s.add(("skinrect", ex), ("lefttoppoint", (4, 20)), ("righttoppoint", (56, 20)),
          ("leftbottompoint", (4, 56)), ("rightbottompoint", (56, 56)), ("clientrect", (1, 20, 59, 59)),
          ("stretcheffect", 0), ("rollhskinrect", exh), ("rollvskinrect", exv), ("rollleftoffset", 4),
          ("rollrightoffset", 4), ("rolltopoffset", 4), ("rollbottomoffset", 4),
          ("rollvcaptionrect", (1, 20, 19, 56)), ("rollhcaptionrect", (4, 1, 40, 19)))
    for key in ("close", "hroll", "hrestore", "vroll", "vrestore"):
        s.add(("%sbuttonrect" % key, exb[key + "normal"]), ("%sbuttonactiverect" % key, exb[key + "hot"]),
              ("%sbuttondownrect" % key, exb[key + "down"]))
    s.add(("captionrect", (4, 1, 40, 19)), *font(16777215, "fsbold"))

    # -- tabs ---------------------------------------------------------------
    pk.new_row()
    page = pk.place(60, 40)
    cv.box(page, BORDER, WHITE, corner=FILLER)
    tabs = {}
    for key in ("normal", "active", "focus", "hot"):
        tr = pk.place(40, 20)
        cv.fill(tr, CLIENT)
        if key == "normal":
            cv.box((tr[0], tr[1] + 2, tr[2], tr[3] + 1), BORDER, (236, 239, 243), (224, 229, 236), corner=CLIENT)
            cv.hline(tr[0], tr[2], tr[3] - 1, BORDER)
        elif key == "hot":
            cv.box((tr[0], tr[1] + 2, tr[2], tr[3] + 1), HOT_BORDER, HOT_TOP, HOT_BOT, corner=CLIENT)
            cv.hline(tr[0], tr[2], tr[3] - 1, BORDER)
        else:
            cv.box((tr[0], tr[1], tr[2], tr[3] + 1), BORDER, WHITE, corner=CLIENT)
            cv.hline(tr[0] + 1, tr[2] - 1, tr[1] + 1, ACCENT if key == "focus" else ACCENT_HI)
            if key == "focus":
                cv.hline(tr[0] + 1, tr[2] - 1, tr[1] + 2, ACCENT_HI)
        tabs[key] = tr
    tbg = pk.place(10, 20)
    cv.fill(tbg, CLIENT)
    cv.hline(tbg[0], tbg[2], tbg[3] - 1, BORDER)
    s = section("tab", "tab")
    s.add(("skinrect", page), ("tabrect", tabs["normal"]), ("activetabrect", tabs["active"]),
          ("focustabrect", tabs["focus"]), ("mouseintabrect", tabs["hot"]), ("clientrect", (2, 2, 58, 38)),
          ("bgpictureindex", -1), ("lefttoppoint", (3, 3)), ("righttoppoint", (57, 3)),
          ("leftbottompoint", (3, 37)), ("rightbottompoint", (57, 37)), ("tableftoffset", 4),
          ("tabrightoffset", 4), ("tabsbgrect", tbg), ("tabstretcheffect", 0), *font(0),
          ("activefontcolor", 8421504), ("focusfontcolor", 0), ("mouseinfontcolor", ini_colour(ACCENT_LO)),
          ("updown", "hupdown"))

    # -- main menu bar (fixed place) ------------------------------------------
    for y in range(MENUBAR_RECT[1], MENUBAR_RECT[3]):
        cv.hline(MENUBAR_RECT[0], MENUBAR_RECT[2], y, bar_row(y - MENUBAR_RECT[1]))
    s = section("mainmenubar", "mainmenubar")
    s.add(("skinrect", MENUBAR_RECT), ("itemsrect", (2, 0, 48, 19)), ("menubaritem", "mainmenubaritem"),
          ("closebutton", "menubarclosebutton"), ("minbutton", "menubarminbutton"),
          ("maxbutton", "menubarmaxbutton"), ("sysmenubutton", "menubarsysmenubutton"),
          ("trackmarkcolor", 8421504), ("trackmarkactivecolor", 0))

    # -- descriptions drawn by fonts and colours only --------------------------
    def plain(name, kind, *extra):
        s = Section(name, kind)
        s.add(("pictureindex", -1), ("maskpictureindex", -1), ("skinrect", (0, 0, 0, 0)), *extra)
        sections.append(s)
        return s

    plain("stdlabel", "stdlabel", *font(0), ("activefontcolor", 16744448))
    plain("label", "label", ("lefttoppoint", (0, 0)), ("righttoppoint", (0, 0)), ("leftbottompoint", (0, 0)),
          ("rightbottompoint", (0, 0)), ("clientrect", (0, 0, 0, 0)), ("stretcheffect", 0), *font(0))
    for name in ("listview", "treeview", "richedit"):
        plain(name, name, *font(0), ("bgcolor", 16777215))
    plain("bevel", "bevel", ("lightcolor", 16777215), ("darkcolor", ini_colour(BORDER)))

    # -- grid (its cells live in grids.bmp) -------------------------------------
    s = Section("grid", "grid")
    s.add(("pictureindex", 4), ("maskpictureindex", -1), ("skinrect", (0, 0, 27, 39)),
          ("fixedcellrect", GRID_FIXED), ("selectcellrect", GRID_SELECT), ("focuscellrect", GRID_FOCUS),
          ("fixedcellleftoffset", 1), ("fixedcellrightoffset", 1), ("fixedcelltextrect", (2, 0, 25, 12)),
          ("cellleftoffset", 1), ("cellrightoffset", 1), ("celltextrect", (2, 0, 25, 12)),
          ("linescolor", ini_colour(GRID_LINE)), ("bgcolor", 16777215), *font(0),
          ("selectfontcolor", 0), ("focusfontcolor", 0), ("fixedfontname", FONT_NAME), ("fixedfontheight", 12),
          ("fixedfontstyle", ""), ("fixedfontcolor", 0), ("cellstretcheffect", 0), ("fixedcellstretcheffect", 0))
    sections.append(s)
    return cv, {s.name: s for s in sections}


# The order of [SKINCONTROLS].
CONTROL_ORDER = [
    "button", "toolbutton", "toolpanel", "checkbox", "radiobox", "gauge", "panel", "label", "trackbar",
    "vgauge", "htrackbar", "grid", "tab", "edit", "memo", "vscrollbar", "hscrollbar", "listbox", "combobox",
    "checklistbox", "spinedit", "groupbox", "stdlabel", "statusbar", "statuspanel", "vupdown", "hupdown",
    "buttonedit", "captionlistbox", "captionchecklistbox", "captioncombobox", "mainmenubar", "controlbar",
    "resizebutton", "vsplitter", "hsplitter", "bothhscrollbar", "bigtoolpanel", "bigtoolbutton",
    "toolmenubutton", "toolmenutrackbutton", "bigtoolmenutrackbutton", "bigtoolmenubutton", "rolluppanel",
    "scrollbox", "listview", "treeview", "statusgauge", "richedit", "expanel", "slider", "bevel",
]


# ---------------------------------------------------------------------------
# The INI sections of the file and of the window-frame objects.


def frame_sections():
    out = []
    out.append(Section("VERSION").add(
        ("skinname", "Slate"), ("skinauthor", "Point reset tool"), ("authoremail", ""), ("authorurl", ""),
        ("skincomments", "Slate caption and frame, light client, one blue accent.")))
    out.append(Section("PICTURES").add(
        ("picture", "main.bmp"), ("inactivepicture", ""), ("mask", ""), ("activepicturescount", 6),
        ("0", "pw.bmp"), ("1", "menuitems.bmp"), ("2", "active.bmp"), ("3", "controls.bmp"),
        ("4", "grids.bmp"), ("5", "hw.bmp")))
    out.append(Section("FORMINFO").add(
        ("lefttoppoint", (20, 64)), ("righttoppoint", (49, 25)), ("leftbottompoint", (5, 139)),
        ("rightbottompoint", (154, 139)), ("clientrect", CLIENT_RECT), ("bgpictureindex", -1),
        ("maskrectarea", (4, 34, 197, 169)), ("hittestlefttoppoint", (6, 7)), ("hittestrighttoppoint", (153, 5)),
        ("hittestleftbottompoint", (5, 138)), ("hittestrightbottompoint", (151, 135)),
        ("mainmenupopupup", 0), ("borderwidth", 4), ("autorenderinginactiveimage", 0),
        ("inactiveeffect", "iebrightness")))
    out.append(Section("POPUPWINDOW").add(
        ("windowpictureindex", 0), ("maskpictureindex", -1), ("lefttoppoint", (19, 15)),
        ("righttoppoint", (90, 8)), ("leftbottompoint", (18, 45)), ("rightbottompoint", (88, 52)),
        ("itemsrect", (17, 3, 96, 60)), ("scrollmarkercolor", 0), ("scrollmarkeractivecolor", 16777215)))
    out.append(Section("HINTWINDOW").add(
        ("windowpictureindex", 5), ("maskpictureindex", -1), ("lefttoppoint", (9, 2)), ("righttoppoint", (26, 2)),
        ("leftbottompoint", (9, 12)), ("rightbottompoint", (26, 12)), ("clientrect", (9, 2, 27, 13)),
        ("fontname", FONT_NAME), ("fontheight", 12), ("fontstyle", ""), ("fontcolor", 0)))
    objects = [("MENUITEM", "menuitem"), ("caption1", "caption"), ("closebutton", "stdbutton"),
               ("maxbutton", "stdbutton"), ("minbutton", "stdbutton"), ("rollupbutton", "stdbutton"),
               ("mainmenubaritem", "mainmenubaritem"), ("sysmenubutton", "stdbutton"),
               ("menubarsysmenubutton", "mainmenubarbutton"), ("menubarclosebutton", "mainmenubarbutton"),
               ("menubarmaxbutton", "mainmenubarbutton"), ("menubarminbutton", "mainmenubarbutton")]
    so = Section("SKINOBJECTS").add(("count", len(objects)))
    for i, (n, k) in enumerate(objects):
        so.add((str(i), "%s:%s" % (n, k)))
    out.append(so)

    out.append(Section("MENUITEM").add(
        ("activepictureindex", 1), ("skinrect", (0, 20, 48, 40)), ("activeskinrect", (0, 0, 49, 20)),
        ("itemleftoffset", 10), ("itemrightoffset", 15), ("dividerrect", (0, 57, 49, 62)),
        ("dividerleftoffset", 10), ("textrect", (5, 1, 33, 19)), *font(0),
        ("unenabledfontcolor", ini_colour(GREY_TEXT))))
    out.append(Section("caption1").add(
        ("skinrect", (18, 2, 85, 21)), ("textrect", (1, 1, 34, 18)), ("fontname", FONT_NAME), ("fontheight", 12),
        ("fontcolor", 12632256), ("activefontcolor", 16777215), ("alignment", "taleftjustify")))
    hints = {"closebutton": "Close", "maxbutton": "Maximize", "minbutton": "Minimize", "rollupbutton": "RollUp",
             "sysmenubutton": "System menu"}
    commands = {"closebutton": "cmclose", "maxbutton": "cmmaximize", "minbutton": "cmminimize",
                "rollupbutton": "cmrollup", "sysmenubutton": "cmsysmenu"}
    for name in ("closebutton", "maxbutton", "minbutton", "rollupbutton"):
        states = CAPTION_STATE_RECTS[name]
        s = Section(name).add(("hint", hints[name]), ("activepictureindex", 2),
                              ("skinrect", CAPTION_BUTTONS[name][0]), ("activeskinrect", states["hot"]),
                              ("downrect", states["down"]))
        if "disabled" in states:
            s.add(("disableskinrsect", states["disabled"]))
        if name in ("closebutton", "minbutton"):
            s.add(("morphkind", "mkpush"))
        s.add(("command", commands[name]))
        out.append(s)
        if name == "rollupbutton":
            out.append(Section("mainmenubaritem").add(
                ("activepictureindex", 1), ("skinrect", (3, 66, 46, 85)), ("activeskinrect", (3, 106, 46, 125)),
                ("downrect", (3, 86, 46, 105)), ("itemleftoffset", 2), ("itemrightoffset", 2),
                ("textrect", (2, 2, 41, 17)), *font(0)))
            states = CAPTION_STATE_RECTS["sysmenubutton"]
            out.append(Section("sysmenubutton").add(
                ("hint", hints["sysmenubutton"]), ("activepictureindex", 2),
                ("skinrect", CAPTION_BUTTONS["sysmenubutton"][0]), ("activeskinrect", states["hot"]),
                ("downrect", states["down"]), ("command", "cmsysmenu")))
    for name in ("menubarsysmenubutton", "menubarclosebutton", "menubarmaxbutton", "menubarminbutton"):
        top, bottom, _, command = MENUBAR_BUTTON_ROWS[name]
        cols = MENUBAR_BUTTON_COLUMNS
        out.append(Section(name).add(
            ("activepictureindex", 2), ("skinrect", (cols["normal"][0], top, cols["normal"][1], bottom)),
            ("activeskinrect", (cols["hot"][0], top, cols["hot"][1], bottom)),
            ("downrect", (cols["down"][0], top, cols["down"][1], bottom)), ("command", command)))
    return out


# ---------------------------------------------------------------------------
# Writing: 8-bit palette BMP (bottom-up rows, 256-entry colour table) and a
# PNG preview.


def reduce_colours(cv, limit=256):
    """Merges the two nearest colours (weighted by use) until the picture
    fits an 8-bit palette; gradients lose a step here and there, flat
    colours stay exact. Deterministic: ties go to the lower pair."""
    counts = {}
    for row in cv.px:
        for c in row:
            counts[c] = counts.get(c, 0) + 1
    if len(counts) <= limit:
        return
    groups = {c: [c] for c in counts}
    while len(groups) > limit:
        keys = sorted(groups)
        best = None
        for i, a in enumerate(keys):
            for b in keys[i + 1:]:
                d = (a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2 + (a[2] - b[2]) ** 2
                if best is None or d < best[0]:
                    best = (d, a, b)
        _, a, b = best
        wa, wb = counts[a], counts[b]
        merged = tuple((a[k] * wa + b[k] * wb + (wa + wb) // 2) // (wa + wb) for k in range(3))
        members = groups.pop(a) + groups.pop(b)
        counts[merged] = counts.pop(a) + counts.pop(b) + (counts.pop(merged, 0) if merged in groups else 0)
        members += groups.pop(merged, [])
        groups[merged] = members
    mapping = {m: c for c, ms in groups.items() for m in ms}
    cv.px = [[mapping[c] for c in row] for row in cv.px]


def to_palette(cv):
    colours = sorted({c for row in cv.px for c in row})
    if len(colours) > 256:
        raise SystemExit("%d colours: too many for an 8-bit picture" % len(colours))
    index = {c: i for i, c in enumerate(colours)}
    return colours, index


def bmp_bytes(cv):
    colours, index = to_palette(cv)
    stride = (cv.w + 3) & ~3
    pixels = bytearray()
    for y in range(cv.h - 1, -1, -1):
        row = bytes(index[c] for c in cv.px[y])
        pixels += row + b"\0" * (stride - cv.w)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in colours)
    table += b"\0" * (4 * (256 - len(colours)))
    offset_bits = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset_bits + len(pixels), 0, 0, offset_bits)
    info = struct.pack("<IiiHHIIiiII", 40, cv.w, cv.h, 1, 8, 0, len(pixels), 3780, 3780, 256, 0)
    return header + info + table + bytes(pixels)


def png_bytes(w, h, rows):
    raw = b"".join(b"\0" + bytes(v for c in row for v in c) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def preview(pictures, path, scale=3):
    pad = 8
    width = max(cv.w for _, cv in pictures) * scale + 2 * pad
    height = sum(cv.h * scale + pad for _, cv in pictures) + pad
    rows = [[(200, 200, 200)] * width for _ in range(height)]
    y0 = pad
    for _, cv in pictures:
        for y in range(cv.h * scale):
            for x in range(cv.w * scale):
                rows[y0 + y][pad + x] = cv.px[y // scale][x // scale]
        y0 += cv.h * scale + pad
    with open(path, "wb") as f:
        f.write(png_bytes(width, height, rows))


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = os.path.join(here, "..", "..", "assets", "skin")
    preview_path = None
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--preview":
            preview_path = args.pop(0)
        else:
            out_dir = a
    controls, control_sections = draw_controls()
    pictures = [("main.bmp", draw_main()), ("pw.bmp", draw_popup()), ("menuitems.bmp", draw_menuitems()),
                ("active.bmp", draw_active()), ("controls.bmp", controls), ("grids.bmp", draw_grids()),
                ("hw.bmp", draw_hint())]
    sections = frame_sections()
    sc = Section("SKINCONTROLS").add(("count", len(CONTROL_ORDER)))
    missing = [n for n in CONTROL_ORDER if n not in control_sections]
    if missing or len(control_sections) != len(CONTROL_ORDER):
        raise SystemExit("control descriptions out of step: %s" % missing)
    for i, n in enumerate(CONTROL_ORDER):
        sc.add((str(i), "%s:%s" % (n, control_sections[n].kind)))
    sections.append(sc)
    sections.extend(control_sections[n] for n in CONTROL_ORDER)
    for _, cv in pictures:
        reduce_colours(cv)
    os.makedirs(out_dir, exist_ok=True)
    for name, cv in pictures:
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(bmp_bytes(cv))
    with open(os.path.join(out_dir, "SKIN.INI"), "wb") as f:
        f.write(ini_bytes(sections))
    if preview_path:
        preview(pictures, preview_path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
