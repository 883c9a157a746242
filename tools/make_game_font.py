#!/usr/bin/env python3
"""Generates the game's own font face, "verodizu": a rounded stroke face drawn from the line strokes below.

Writes, under Assets/Fonts/:
  - High/verodizu_<N>.fnt and High/verodizu_<N>_0.png, N from 20 to 44 in steps of 4 and 30: an em of N pixels
    at the high size class, N / 2 logical units on screen (Tablet and Ultra fall back to High), and the same
    under Low at half the pixels;
and, under tests/fixtures/fonts/Assets/Fonts/Low/, verodizu_plain.fnt: the face at 20 without "é" and
"€", for tests of text that a font cannot draw;
each a signed-distance-field font (sdf="1", the glyph edge at 128 in the alpha channel, white colour), so the
language files can draw it plain or with an outline. The glyphs are printable ASCII, "é", "£", "€" and
the white square that stands for a missing glyph.

Standard library only; the output is deterministic, so running it again leaves the committed files unchanged.
"""

import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "Assets", "Fonts")
sys.path.insert(0, os.path.join(ROOT, "tools"))
from make_textures import rgba_png, write  # noqa: E402

FACE = "verodizu"
SIZES = [20, 24, 28, 30, 32, 36, 40, 44]
SIZE_CLASSES = [("Low", 0.5), ("High", 1)]

# Design units: baseline 0, x-height 4, cap height 6, descender -2; an em is 9 units.
EM_UNITS = 9.0
ASCENT_UNITS = 7.2
DESCENT_UNITS = 2.6
STROKE_UNITS = 0.95
GAP_UNITS = 1.4
PADDING = 1

# Glyph: (advance in units without the gap, strokes). Strokes are polylines "x,y x,y ..." split by "|"; a
# single point is a dot.
GLYPHS = {
    " ": (2.2, ""),
    "!": (1, "0.5,6 0.5,1.8|0.5,0"),
    "\"": (2, "0.5,6 0.5,4.5|1.5,6 1.5,4.5"),
    "#": (4, "1.3,0 1.8,6|2.7,0 3.2,6|0,2 4,2|0,4 4,4"),
    "$": (4, "4,5 3,6 1,6 0,5 0,4 1,3 3,3 4,2 4,1 3,0 1,0 0,1|2,-0.8 2,6.8"),
    "%": (4, "0.5,5.5 1,6 1.5,5.5 1,5 0.5,5.5|2.5,0.5 3,1 3.5,0.5 3,0 2.5,0.5|0,0 4,6"),
    "&": (4, "4,0 1,4.5 1,5.5 1.6,6 2.4,6 3,5.5 3,4.6 0,2 0,1 1,0 2.5,0 4,2"),
    "'": (1, "0.5,6 0.5,4.5"),
    "(": (2, "1.8,6.5 0.6,5 0.3,3 0.6,1 1.8,-0.5"),
    ")": (2, "0.2,6.5 1.4,5 1.7,3 1.4,1 0.2,-0.5"),
    "*": (3, "1.5,6 1.5,3.6|0.3,5.4 2.7,4.2|0.3,4.2 2.7,5.4"),
    "+": (4, "2,1 2,5|0,3 4,3"),
    ",": (1, "0.6,0.3 0.2,-1"),
    "-": (3, "0,2.6 3,2.6"),
    ".": (1, "0.5,0"),
    "/": (3, "0,-0.5 3,6.5"),
    "0": (4, "1,0 0,1 0,5 1,6 3,6 4,5 4,1 3,0 1,0|1,1.5 3,4.5"),
    "1": (4, "1,5 2.5,6 2.5,0|1,0 4,0"),
    "2": (4, "0,5 1,6 3,6 4,5 4,4 0,0 4,0"),
    "3": (4, "0,5 1,6 3,6 4,5 4,4 3,3 1.5,3|3,3 4,2 4,1 3,0 1,0 0,1"),
    "4": (4, "3,0 3,6 0,2 4,2"),
    "5": (4, "4,6 0.5,6 0.2,3.2 1,3.6 3,3.6 4,2.6 4,1 3,0 1,0 0,1"),
    "6": (4, "3.8,5.5 3,6 1,6 0,5 0,1 1,0 3,0 4,1 4,2.5 3,3.5 1,3.5 0,2.5"),
    "7": (4, "0,6 4,6 1.5,0"),
    "8": (4, "1,3 0,4 0,5 1,6 3,6 4,5 4,4 3,3 1,3 0,2 0,1 1,0 3,0 4,1 4,2 3,3"),
    "9": (4, "0.2,0.5 1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,3.5 1,2.5 3,2.5 4,3.5"),
    ":": (1, "0.5,0|0.5,3.5"),
    ";": (1, "0.5,3.5|0.6,0.3 0.2,-1"),
    "<": (3.5, "3.5,5 0,3 3.5,1"),
    "=": (3.5, "0,2 3.5,2|0,4 3.5,4"),
    ">": (3.5, "0,5 3.5,3 0,1"),
    "?": (3.5, "0,5 1,6 2.5,6 3.5,5 3.5,4 1.75,2.8 1.75,1.8|1.75,0"),
    "@": (5, "3.5,2 3.5,4 2.5,4.5 1.6,3.8 1.6,2.2 2.5,1.7 3.5,2 4.2,1.6 5,3 4.6,5 3.4,6 1.6,6 0.3,4.8 0,3 "
             "0.4,1.2 1.6,0 3.6,0"),
    "A": (4, "0,0 2,6 4,0|0.7,2 3.3,2"),
    "B": (4, "0,0 0,6 3,6 4,5 4,4 3,3 0,3|3,3 4,2 4,1 3,0 0,0"),
    "C": (4, "4,5 3,6 1,6 0,5 0,1 1,0 3,0 4,1"),
    "D": (4, "0,0 0,6 2.5,6 4,4.5 4,1.5 2.5,0 0,0"),
    "E": (4, "4,6 0,6 0,0 4,0|0,3 3,3"),
    "F": (4, "4,6 0,6 0,0|0,3 3,3"),
    "G": (4, "4,5 3,6 1,6 0,5 0,1 1,0 3,0 4,1 4,3 2,3"),
    "H": (4, "0,0 0,6|4,0 4,6|0,3 4,3"),
    "I": (2, "1,0 1,6|0,6 2,6|0,0 2,0"),
    "J": (4, "4,6 4,1 3,0 1,0 0,1"),
    "K": (4, "0,0 0,6|4,6 0,2|1.3,3.3 4,0"),
    "L": (4, "0,6 0,0 4,0"),
    "M": (5, "0,0 0,6 2.5,3 5,6 5,0"),
    "N": (4, "0,0 0,6 4,0 4,6"),
    "O": (4, "1,0 0,1 0,5 1,6 3,6 4,5 4,1 3,0 1,0"),
    "P": (4, "0,0 0,6 3,6 4,5 4,4 3,3 0,3"),
    "Q": (4, "1,0 0,1 0,5 1,6 3,6 4,5 4,1 3,0 1,0|2.5,1.5 4.3,-0.3"),
    "R": (4, "0,0 0,6 3,6 4,5 4,4 3,3 0,3|2,3 4,0"),
    "S": (4, "4,5 3,6 1,6 0,5 0,4 1,3 3,3 4,2 4,1 3,0 1,0 0,1"),
    "T": (4, "0,6 4,6|2,6 2,0"),
    "U": (4, "0,6 0,1 1,0 3,0 4,1 4,6"),
    "V": (4, "0,6 2,0 4,6"),
    "W": (5, "0,6 1.25,0 2.5,4 3.75,0 5,6"),
    "X": (4, "0,0 4,6|0,6 4,0"),
    "Y": (4, "0,6 2,3 4,6|2,3 2,0"),
    "Z": (4, "0,6 4,6 0,0 4,0"),
    "[": (2, "1.8,6.5 0.5,6.5 0.5,-0.5 1.8,-0.5"),
    "\\": (3, "0,6.5 3,-0.5"),
    "]": (2, "0.2,6.5 1.5,6.5 1.5,-0.5 0.2,-0.5"),
    "^": (3, "0,4 1.5,6 3,4"),
    "_": (4, "0,-1 4,-1"),
    "`": (1.5, "0.3,6.2 1.2,5"),
    "a": (3, "0.2,3.6 1,4 2,4 3,3.2 3,0|3,2 1,2 0,1.4 0,0.6 0.8,0 2,0 3,0.8"),
    "b": (3, "0,6 0,0|0,3 1,4 2,4 3,3 3,1 2,0 1,0 0,1"),
    "c": (3, "3,3.3 2.2,4 0.8,4 0,3.2 0,0.8 0.8,0 2.2,0 3,0.7"),
    "d": (3, "3,6 3,0|3,3 2,4 1,4 0,3 0,1 1,0 2,0 3,1"),
    "e": (3, "0,2 3,2 3,3 2,4 1,4 0,3 0,1 1,0 2.5,0"),
    "f": (2.5, "2.5,5.6 2,6 1.5,6 1,5.4 1,0|0,4 2.3,4"),
    "g": (3, "3,4 3,-1 2,-2 0.7,-2 0.1,-1.5|3,3 2,4 1,4 0,3 0,1 1,0 2,0 3,1"),
    "h": (3, "0,6 0,0|0,3 1,4 2,4 3,3 3,0"),
    "i": (1, "0.5,0 0.5,4|0.5,5.4"),
    "j": (2, "1.5,4 1.5,-1.2 0.8,-2 0,-2|1.5,5.4"),
    "k": (3, "0,0 0,6|3,4 0,1.5|1,2.3 3,0"),
    "l": (1.5, "0.5,6 0.5,0.6 1.1,0"),
    "m": (5, "0,0 0,4|0,3 0.8,4 1.7,4 2.5,3 2.5,0|2.5,3 3.3,4 4.2,4 5,3 5,0"),
    "n": (3, "0,0 0,4|0,3 1,4 2,4 3,3 3,0"),
    "o": (3, "1,0 0,1 0,3 1,4 2,4 3,3 3,1 2,0 1,0"),
    "p": (3, "0,4 0,-2|0,3 1,4 2,4 3,3 3,1 2,0 1,0 0,1"),
    "q": (3, "3,4 3,-2|3,3 2,4 1,4 0,3 0,1 1,0 2,0 3,1"),
    "r": (2.5, "0,0 0,4|0,2.8 1.2,4 2.5,4"),
    "s": (3, "3,3.5 2.5,4 0.7,4 0,3.3 0,2.7 0.7,2 2.3,2 3,1.3 3,0.7 2.3,0 0.5,0 0,0.5"),
    "t": (2.5, "1,6 1,0.8 1.8,0 2.5,0|0,4 2.4,4"),
    "u": (3, "0,4 0,1 1,0 2,0 3,1|3,4 3,0"),
    "v": (3, "0,4 1.5,0 3,4"),
    "w": (4.5, "0,4 1,0 2.25,3 3.5,0 4.5,4"),
    "x": (3, "0,0 3,4|0,4 3,0"),
    "y": (3, "0,4 1.5,0|3,4 1.2,-1.6 0.5,-2 0,-2"),
    "z": (3, "0,4 3,4 0,0 3,0"),
    "{": (2.5, "2.2,6.5 1.4,6 1.2,3.8 0.3,3 1.2,2.2 1.4,0 2.2,-0.5"),
    "|": (1, "0.5,6.5 0.5,-1.5"),
    "}": (2.5, "0.3,6.5 1.1,6 1.3,3.8 2.2,3 1.3,2.2 1.1,0 0.3,-0.5"),
    "~": (4, "0,2.6 0.8,3.3 1.6,3.3 2.4,2.7 3.2,2.7 4,3.4"),
    "\u00e9": (3, "0,2 3,2 3,3 2,4 1,4 0,3 0,1 1,0 2.5,0|1.2,4.9 2.2,6"),
    "\u00a3": (4, "4,0 0,0 0.8,0.8 1.2,2 1.2,4.5 1.8,5.6 2.8,6 3.6,5.7 4,5|0,3 3,3"),
    "\u20ac": (4.5, "4.5,5.2 3.5,6 2.2,6 1.2,5 0.9,3 1.2,1 2.2,0 3.5,0 4.5,0.8|0,3.6 3,3.6|0,2.4 3,2.4"),
    "\u25a1": (5, "0,0 5,0 5,5 0,5 0,0"),
}

KERNING_PAIRS = {"AV": -0.6, "VA": -0.6, "AT": -0.5, "TA": -0.5, "AY": -0.5, "YA": -0.5, "LT": -0.6,
                 "LY": -0.5, "To": -0.6, "Ta": -0.6, "Te": -0.6, "Vo": -0.4, "Yo": -0.4, "T.": -0.6,
                 "T,": -0.6}


def polylines(text):
    lines = []
    for part in text.split("|"):
        points = [tuple(float(v) for v in p.split(",")) for p in part.split()]
        if points:
            lines.append(points)
    return lines


def segments_of(lines):
    segments = []
    for points in lines:
        if len(points) == 1:
            segments.append((points[0], points[0]))
        segments.extend(zip(points, points[1:]))
    return segments


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0.0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    ex, ey = ax + t * dx - px, ay + t * dy - py
    return math.sqrt(ex * ex + ey * ey)


def render_glyph(strokes, scale, spread):
    """The glyph's distance field: (width, height, alpha rows, left, top) in pixels, top above the baseline;
    None for a glyph without strokes."""
    lines = polylines(strokes)
    if not lines:
        return None
    radius = STROKE_UNITS * scale / 2.0
    points = [p for line in lines for p in line]
    left = math.floor(min(p[0] for p in points) * scale - radius) - spread
    right = math.ceil(max(p[0] for p in points) * scale + radius) + spread
    top = math.ceil(max(p[1] for p in points) * scale + radius) + spread
    bottom = math.floor(min(p[1] for p in points) * scale - radius) - spread
    width, height = right - left, top - bottom
    # Pixel (x, y) has its centre at (left + x + 0.5, top - y - 0.5) in pixels above the baseline.
    far = float(spread + radius + 1)
    nearest = [[far] * width for _ in range(height)]
    reach = radius + spread
    for (ax, ay), (bx, by) in segments_of(lines):
        ax, ay, bx, by = ax * scale, ay * scale, bx * scale, by * scale
        x0 = max(0, int(math.floor(min(ax, bx) - reach - left)))
        x1 = min(width, int(math.ceil(max(ax, bx) + reach - left)) + 1)
        y0 = max(0, int(math.floor(top - max(ay, by) - reach)))
        y1 = min(height, int(math.ceil(top - min(ay, by) + reach)) + 1)
        for y in range(y0, y1):
            row = nearest[y]
            cy = top - y - 0.5
            for x in range(x0, x1):
                d = segment_distance(left + x + 0.5, cy, ax, ay, bx, by)
                if d < row[x]:
                    row[x] = d
    rows = []
    for y in range(height):
        rows.append([max(0, min(255, int(round(128 + (radius - d) * 127.0 / spread)))) for d in nearest[y]])
    return width, height, rows, left, top


def pack(boxes, width):
    """Shelf packing of (w, h) boxes in order: their positions and the power-of-two height used."""
    x, y, shelf = 0, 0, 0
    positions = []
    for w, h in boxes:
        if x + w > width:
            x, y, shelf = 0, y + shelf, 0
        positions.append((x, y))
        x += w
        shelf = max(shelf, h)
    height = 1
    while height < y + shelf:
        height *= 2
    return positions, height


def write_font(folder, size, factor, name=None, glyph_table=None):
    glyph_table = GLYPHS if glyph_table is None else glyph_table
    pixels = int(round(size * factor))
    scale = pixels / EM_UNITS
    spread = max(2, int(round(pixels / 10.0)))
    ascent = int(round(ASCENT_UNITS * scale))
    descent = int(round(DESCENT_UNITS * scale))
    name = name or "%s_%d" % (FACE, size)
    glyphs = []
    for ch in sorted(glyph_table, key=ord):
        advance, strokes = glyph_table[ch]
        glyphs.append((ch, render_glyph(strokes, scale, spread), int(round((advance + GAP_UNITS) * scale))))
    boxes = [(g[1][0] + 2 * PADDING, g[1][1] + 2 * PADDING) if g[1] else (0, 0) for g in glyphs]
    area = sum(w * h for w, h in boxes)
    atlas_width = 64
    while atlas_width * atlas_width < area * 1.3:
        atlas_width *= 2
    positions, atlas_height = pack(boxes, atlas_width)
    alpha = [[0] * atlas_width for _ in range(atlas_height)]
    chars = []
    for (ch, image, advance), (px, py) in zip(glyphs, positions):
        x = y = w = h = 0
        xoffset = yoffset = 0
        if image is not None:
            w, h, rows, left, top = image
            x, y = px + PADDING, py + PADDING
            for row in range(h):
                alpha[y + row][x:x + w] = rows[row]
            xoffset, yoffset = left, ascent - top
        chars.append('    <char id="%d" x="%d" y="%d" width="%d" height="%d" xoffset="%d" yoffset="%d" '
                     'xadvance="%d" page="0" chnl="15" />' % (ord(ch), x, y, w, h, xoffset, yoffset, advance))
    page = name + "_0.png"
    write(os.path.join(folder, page),
          rgba_png(atlas_width, atlas_height, lambda px, py: (255, 255, 255, alpha[py][px])))
    kernings = ['    <kerning first="%d" second="%d" amount="%d" />' % (ord(a), ord(b), int(round(k * scale)))
                for (a, b), k in sorted(KERNING_PAIRS.items())]
    lines = ['<?xml version="1.0"?>', "<font>",
             '  <info face="%s" size="%d" bold="0" italic="0" sdf="1" />' % (FACE, pixels),
             '  <common lineHeight="%d" base="%d" scaleW="%d" scaleH="%d" pages="1" packed="0" />'
             % (ascent + descent, ascent, atlas_width, atlas_height),
             "  <pages>", '    <page id="0" file="%s" />' % page, "  </pages>",
             '  <chars count="%d">' % len(chars)] + chars + ["  </chars>",
                                                            '  <kernings count="%d">' % len(kernings)]
    lines += kernings + ["  </kernings>", "</font>", ""]
    write(os.path.join(folder, name + ".fnt"), "\n".join(lines))


def text_cell(text, cap_pixels, colour):
    """The text drawn in the face as a sprite cell: (width, height, pixel function) with the cap height in pixels
    and an antialiased edge; the colour is an (r, g, b) triple."""
    scale = cap_pixels / 6.0
    spread = 1
    glyphs = []
    pen = 0
    top, bottom = 0, 0
    for ch in text:
        advance, strokes = GLYPHS[ch]
        image = render_glyph(strokes, scale, spread)
        if image is not None:
            top, bottom = max(top, image[4]), min(bottom, image[4] - image[1])
        glyphs.append((pen, image))
        pen += int(round((advance + GAP_UNITS) * scale))
    width, height = max(1, pen), max(1, top - bottom)
    cover = [[0] * width for _ in range(height)]
    for x0, image in glyphs:
        if image is None:
            continue
        w, h, rows, left, glyph_top = image
        for y in range(h):
            for x in range(w):
                tx, ty = x0 + left + x, top - glyph_top + y
                if 0 <= tx < width and 0 <= ty < height:
                    value = max(0.0, min(1.0, (rows[y][x] - 128) * spread / 127.0 + 0.5))
                    cover[ty][tx] = max(cover[ty][tx], int(round(255 * value)))
    return width, height, lambda x, y: colour + (cover[y][x],)


def main():
    for size_class, factor in SIZE_CLASSES:
        for size in SIZES:
            write_font(os.path.join(OUT, size_class), size, factor)
    plain = {ch: glyph for ch, glyph in GLYPHS.items() if ch not in "\u00e9\u20ac"}
    write_font(os.path.join(ROOT, "tests", "fixtures", "fonts", "Assets", "Fonts", "Low"), 20, 1, "verodizu_plain",
               plain)


if __name__ == "__main__":
    main()
