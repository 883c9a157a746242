#!/usr/bin/python3
"""Draws what a match board shows of its map and its Zorbs.

Writes
- Assets/Textures/Maps.xml, naming the sheets below;
- in the size classes Low and High (Tablet and Ultra fall back to High):
  - one sheet per map of tools/make_levels.py, named after the map and written as a JPNG (a JPEG of its
    colours, a PNG of its alpha): "board_left" and "board_right", the
    side's whole board (240 x 320 units) with its ground, water, the areas towers keep clear of and the
    track drawn along the path's nodes and links, a dark gate where Zorbs come in and a red one where they
    leave; and the weather's "snowflake" and "vortex_rain";
  - "props": every sprite the maps' props files name;
  - "zorbs": one frame per Zorb picture the Zorb definitions name, each type its own colour and shape;
- Assets/JSON/ZorbSprites/<picture>.json, the compound layout of each Zorb picture (one part, centred).
Needs Pillow for the system interpreter (python3-pil); the output is deterministic for a given Pillow.
"""

import io
import json
import math
import os
import struct
import sys

from PIL import Image, ImageDraw

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import make_levels  # noqa: E402

TEXTURES = os.path.join(ROOT, "Assets", "Textures")
ZORB_SPRITES = os.path.join(ROOT, "Assets", "JSON", "ZorbSprites")
ZORB_DEFINITIONS = os.path.join(ROOT, "Assets", "JSON", "ZorbDefinitions")
SIZE_CLASSES = [("Low", 1), ("High", 2)]
# Wide enough for the track's cells: towers off the path keep clear of it by the mask's half width.
TRACK_HALF_WIDTH = make_levels.PATH_HALF_WIDTH
GAP = 2  # units between the cells of a sheet

# ground, its stripes, track edge, track, track centre dots, clear-area colour
THEMES = {
    "Meadow": ((98, 170, 74), (90, 160, 68), (96, 72, 44), (214, 184, 128), (236, 214, 166), (120, 150, 80)),
    "park": ((108, 178, 92), (100, 168, 86), (90, 90, 96), (176, 176, 184), (222, 222, 228), (196, 186, 160)),
    "Harbour": ((150, 146, 136), (140, 136, 128), (70, 60, 50), (196, 170, 120), (226, 204, 160), (120, 116, 110)),
    "Canyon": ((206, 148, 88), (196, 138, 80), (120, 64, 40), (236, 206, 150), (250, 230, 190), (170, 110, 70)),
    "Lagoon": ((118, 188, 108), (110, 178, 100), (110, 84, 52), (232, 212, 160), (246, 232, 196), (140, 170, 100)),
}
WATER, WATER_EDGE = (58, 128, 200), (150, 200, 236)


def image(w, h):
    return Image.new("RGBA", (w, h), (0, 0, 0, 0))


def track_segments(desc, right):
    """Every stretch a Zorb walks: the nodes' own segments and the links from a node's end to the next's start."""
    document = make_levels.path_document(desc, right)
    nodes = [node["Points"] for node in document["Nodes"]]
    segments = []
    for points in nodes:
        segments += list(zip(points, points[1:]))
    for link in document["Links"]:
        segments.append((nodes[link["Start"]][-1], nodes[link["End"]][0]))
    return nodes, document["Links"], segments


def board(name, desc, right, f):
    ground, stripe, edge, road, dots, clear = THEMES[name]
    w, h = make_levels.WIDTH * f, make_levels.HEIGHT * f
    picture = Image.new("RGBA", (w, h), ground + (255,))
    draw = ImageDraw.Draw(picture)
    for y in range(0, h, 16 * f):
        draw.rectangle([0, y, w - 1, y + 8 * f - 1], fill=stripe + (255,))
    for rect in desc["water"]:
        x0, y0, x1, y1 = make_levels.mirror_rect(rect, right)
        draw.rectangle([x0 * f, y0 * f, x1 * f - 1, y1 * f - 1], fill=WATER_EDGE + (255,))
        draw.rectangle([x0 * f + 3 * f, y0 * f + 3 * f, x1 * f - 1 - 3 * f, y1 * f - 1 - 3 * f], fill=WATER + (255,))
    for rect in desc["blocked"]:
        x0, y0, x1, y1 = make_levels.mirror_rect(rect, right)
        draw.rounded_rectangle([x0 * f, y0 * f, x1 * f - 1, y1 * f - 1], radius=4 * f, fill=clear + (255,))
    nodes, links, segments = track_segments(desc, right)
    for width, colour in ((TRACK_HALF_WIDTH + 2, edge), (TRACK_HALF_WIDTH - 1, road)):
        for a, b in segments:
            draw.line([a[0] * f, a[1] * f, b[0] * f, b[1] * f], fill=colour + (255,), width=2 * width * f)
        for points in nodes:
            for x, y in points:
                draw.ellipse([(x - width) * f, (y - width) * f, (x + width) * f, (y + width) * f],
                             fill=colour + (255,))
    # Dots down the middle, every 12 units along each stretch.
    for a, b in segments:
        length = math.hypot(b[0] - a[0], b[1] - a[1])
        for i in range(int(length // 12) + 1):
            t = 0.0 if length == 0 else i * 12 / length
            x, y = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
            draw.ellipse([(x - 1.5) * f, (y - 1.5) * f, (x + 1.5) * f, (y + 1.5) * f], fill=dots + (255,))
    starts = {link["Start"] for link in links}
    for index, points in enumerate(nodes):
        if desc["nodes"][index][1] & 1 or index == desc["send"]:
            x, y = points[0]
            draw.ellipse([(x - 9) * f, (y - 9) * f, (x + 9) * f, (y + 9) * f], fill=(40, 36, 56, 255),
                         outline=(20, 18, 30, 255), width=2 * f)
        if index not in starts:
            x, y = points[-1]
            draw.ellipse([(x - 9) * f, (y - 9) * f, (x + 9) * f, (y + 9) * f], fill=(200, 50, 40, 255),
                         outline=(120, 20, 20, 255), width=2 * f)
    return picture


def snowflake(f):
    picture = image(8 * f, 8 * f)
    ImageDraw.Draw(picture).ellipse([0, 0, 8 * f - 1, 8 * f - 1], fill=(250, 250, 255, 230))
    return picture


def vortex_rain(f):
    picture = image(2 * f, 14 * f)
    ImageDraw.Draw(picture).rectangle([0, 0, 2 * f - 1, 14 * f - 1], fill=(190, 215, 250, 170))
    return picture


# --- Props --------------------------------------------------------------------------------------------

def tree(f):
    picture = image(36 * f, 40 * f)
    draw = ImageDraw.Draw(picture)
    draw.rectangle([15 * f, 26 * f, 21 * f, 40 * f - 1], fill=(110, 74, 40, 255))
    draw.ellipse([0, 0, 36 * f - 1, 32 * f], fill=(40, 120, 50, 255))
    draw.ellipse([6 * f, 4 * f, 22 * f, 18 * f], fill=(70, 160, 70, 255))
    return picture


def mill(f):
    """The sails only (the part turns a quarter each round) round a hub over the mill's roof."""
    picture = image(64 * f, 64 * f)
    draw = ImageDraw.Draw(picture)
    draw.ellipse([20 * f, 20 * f, 44 * f, 44 * f], fill=(170, 60, 50, 255))
    for angle in (0, 90, 180, 270):
        a = math.radians(angle)
        cx, cy = 32 + 20 * math.cos(a), 32 + 20 * math.sin(a)
        nx, ny = -math.sin(a) * 5, math.cos(a) * 5
        ex, ey = 32 + 31 * math.cos(a), 32 + 31 * math.sin(a)
        sx, sy = 32 + 8 * math.cos(a), 32 + 8 * math.sin(a)
        draw.polygon([((sx + nx) * f, (sy + ny) * f), ((ex + nx) * f, (ey + ny) * f), ((ex - nx) * f, (ey - ny) * f),
                      ((sx - nx) * f, (sy - ny) * f)], fill=(240, 230, 200, 255), outline=(120, 90, 60, 255))
        draw.line([32 * f, 32 * f, cx * f, cy * f], fill=(110, 80, 50, 255), width=2 * f)
    draw.ellipse([28 * f, 28 * f, 36 * f, 36 * f], fill=(80, 60, 40, 255))
    return picture


def boat(f):
    picture = image(40 * f, 40 * f)
    draw = ImageDraw.Draw(picture)
    draw.polygon([(2 * f, 26 * f), (38 * f, 26 * f), (32 * f, 36 * f), (8 * f, 36 * f)], fill=(150, 80, 40, 255))
    draw.line([20 * f, 4 * f, 20 * f, 26 * f], fill=(90, 60, 40, 255), width=2 * f)
    draw.polygon([(22 * f, 4 * f), (36 * f, 22 * f), (22 * f, 22 * f)], fill=(245, 245, 240, 255))
    return picture


def crane(f):
    picture = image(44 * f, 60 * f)
    draw = ImageDraw.Draw(picture)
    draw.rectangle([8 * f, 10 * f, 14 * f, 58 * f], fill=(230, 170, 40, 255))
    draw.rectangle([4 * f, 8 * f, 42 * f, 13 * f], fill=(230, 170, 40, 255))
    draw.line([38 * f, 13 * f, 38 * f, 34 * f], fill=(60, 60, 60, 255), width=f)
    draw.rectangle([34 * f, 34 * f, 42 * f, 40 * f], fill=(90, 90, 100, 255))
    draw.rectangle([2 * f, 52 * f, 20 * f, 59 * f], fill=(80, 80, 90, 255))
    return picture


def pier(f):
    picture = image(40 * f, 80 * f)
    draw = ImageDraw.Draw(picture)
    draw.rectangle([4 * f, 0, 36 * f - 1, 80 * f - 1], fill=(150, 106, 60, 255))
    for y in range(0, 80, 8):
        draw.line([4 * f, y * f, 36 * f - 1, y * f], fill=(110, 76, 40, 255), width=f)
    for x in (2, 34):
        for y in (6, 40, 74):
            draw.rectangle([x * f, (y - 2) * f, (x + 4) * f, (y + 2) * f], fill=(90, 60, 34, 255))
    return picture


def rock(f):
    picture = image(38 * f, 34 * f)
    draw = ImageDraw.Draw(picture)
    draw.polygon([(2 * f, 30 * f), (6 * f, 10 * f), (18 * f, 2 * f), (32 * f, 8 * f), (36 * f, 30 * f)],
                 fill=(140, 100, 80, 255), outline=(90, 60, 50, 255))
    draw.polygon([(8 * f, 12 * f), (18 * f, 5 * f), (26 * f, 9 * f), (16 * f, 16 * f)], fill=(180, 140, 110, 255))
    return picture


def cactus(f):
    picture = image(26 * f, 36 * f)
    draw = ImageDraw.Draw(picture)
    green = (60, 140, 70, 255)
    draw.rounded_rectangle([9 * f, 2 * f, 17 * f, 35 * f], radius=4 * f, fill=green)
    draw.rounded_rectangle([1 * f, 10 * f, 7 * f, 22 * f], radius=3 * f, fill=green)
    draw.rectangle([4 * f, 18 * f, 10 * f, 22 * f], fill=green)
    draw.rounded_rectangle([19 * f, 6 * f, 25 * f, 18 * f], radius=3 * f, fill=green)
    draw.rectangle([16 * f, 14 * f, 22 * f, 18 * f], fill=green)
    return picture


def palm(f):
    picture = image(44 * f, 48 * f)
    draw = ImageDraw.Draw(picture)
    draw.line([22 * f, 20 * f, 24 * f, 47 * f], fill=(140, 100, 60, 255), width=4 * f)
    for angle in range(0, 360, 60):
        a = math.radians(angle)
        draw.ellipse([(22 + 12 * math.cos(a) - 10) * f, (18 + 8 * math.sin(a) - 5) * f,
                      (22 + 12 * math.cos(a) + 10) * f, (18 + 8 * math.sin(a) + 5) * f], fill=(50, 150, 60, 255))
    draw.ellipse([19 * f, 15 * f, 25 * f, 21 * f], fill=(120, 80, 40, 255))
    return picture


PROPS = {"tree": tree, "mill": mill, "boat": boat, "crane": crane, "pier": pier, "rock": rock, "cactus": cactus,
         "palm": palm}


# --- Zorbs --------------------------------------------------------------------------------------------

def ball(colour, rim=None, mark=None):
    """A round Zorb of 26 units (its radius at scale 1) with a highlight; mark draws on top."""
    def make(f):
        size = 26 * f
        picture = image(size, size)
        draw = ImageDraw.Draw(picture)
        draw.ellipse([0, 0, size - 1, size - 1], fill=(rim or tuple(max(0, c - 60) for c in colour)) + (255,))
        draw.ellipse([2 * f, 2 * f, size - 1 - 2 * f, size - 1 - 2 * f], fill=colour + (255,))
        if mark is not None:
            mark(draw, f)
        draw.ellipse([6 * f, 5 * f, 11 * f, 10 * f], fill=(255, 255, 255, 150))
        return picture
    return make


def rainbow_mark(draw, f):
    for i, colour in enumerate(((230, 50, 50), (240, 150, 30), (240, 230, 40), (60, 190, 70), (60, 110, 230))):
        y = (5 + 4 * i) * f
        draw.rectangle([4 * f, y, 22 * f, y + 3 * f], fill=colour + (255,))


def lead_mark(draw, f):
    draw.ellipse([6 * f, 6 * f, 20 * f, 20 * f], outline=(70, 70, 80, 255), width=2 * f)
    for x, y in ((13, 4), (13, 21), (4, 13), (21, 13)):
        draw.ellipse([(x - 1.5) * f, (y - 1.5) * f, (x + 1.5) * f, (y + 1.5) * f], fill=(60, 60, 70, 255))


def ceramic_mark(chips, cracks):
    def mark(draw, f):
        for y in (8, 16):
            draw.rectangle([3 * f, y * f, 23 * f, (y + 2) * f], fill=(150, 90, 50, 255))
        for x, y in chips:
            draw.ellipse([(x - 3) * f, (y - 3) * f, (x + 3) * f, (y + 3) * f], fill=(0, 0, 0, 0))
        for points in cracks:
            draw.line([(x * f, y * f) for x, y in points], fill=(60, 40, 30, 255), width=f)
    return mark


def blimp(colour, length, height, fins):
    """A VARO-class Zorb: a long body pointing along +x with tail fins and a band, length x height units."""
    def make(f):
        w, h = length * f, height * f
        picture = image(w, h)
        draw = ImageDraw.Draw(picture)
        dark = tuple(max(0, c - 60) for c in colour) + (255,)
        for i in range(fins):
            y = h // 2 + (i - (fins - 1) / 2) * (h // 3)
            draw.polygon([(0, y - 6 * f), (w // 5, y), (0, y + 6 * f)], fill=dark)
        draw.ellipse([w // 10, 0, w - 1, h - 1], fill=dark)
        draw.ellipse([w // 10 + 2 * f, 2 * f, w - 1 - 2 * f, h - 1 - 2 * f], fill=colour + (255,))
        draw.rectangle([w // 2 - 2 * f, 2 * f, w // 2 + 2 * f, h - 1 - 2 * f], fill=dark)
        draw.ellipse([w // 2, h // 5, w - w // 6, h // 2], fill=(255, 255, 255, 90))
        return picture
    return make


ZORBS = {
    "zorb_red": ball((220, 50, 45)),
    "zorb_blue": ball((50, 110, 230)),
    "zorb_pink": ball((245, 120, 190)),
    "zorb_black": ball((30, 30, 36), rim=(200, 200, 210)),
    "zorb_lead": ball((130, 134, 146), rim=(80, 82, 92), mark=lead_mark),
    "zorb_rainbow": ball((250, 250, 250), mark=rainbow_mark),
    "zorb_ceramic": ball((214, 160, 100), mark=ceramic_mark([], [])),
    "zorb_ceramic_chipped": ball((214, 160, 100), mark=ceramic_mark([(20, 6), (6, 20)], [])),
    "zorb_ceramic_cracked": ball((214, 160, 100),
                                 mark=ceramic_mark([(20, 6), (6, 20), (20, 20)], [[(8, 4), (12, 12), (10, 22)],
                                                                                  [(12, 12), (22, 10)]])),
    "zorb_varo": blimp((60, 120, 220), 60, 34, 2),
    "zorb_vuz": blimp((200, 50, 50), 76, 42, 3),
    "zorb_vuvo": blimp((40, 100, 60), 96, 52, 3),
}


def zorb_pictures():
    """The pictures the definitions name, each of which must be drawn."""
    names = set()
    for name in sorted(os.listdir(ZORB_DEFINITIONS)):
        if not name.endswith(".zorb"):
            continue
        with open(os.path.join(ZORB_DEFINITIONS, name), encoding="utf-8") as source:
            definition = json.load(source)
        if "SpriteFile" in definition:
            names.add(definition["SpriteFile"])
        for picture, _ in definition.get("SpriteFilesAtDamageLevels", []):
            names.add(picture)
    missing = sorted(names - set(ZORBS))
    if missing:
        raise ValueError("no picture for " + ", ".join(missing))
    return sorted(names)


def zorb_layout(sprite):
    return {"stageOptions": {"Version": 1, "StageLength": 1.0,
                             "SpriteInfo": [{"SpriteInfo": sprite, "Texture": "zorbs"}]},
            "actors": [{"type": 1, "uid": 1, "sprite": sprite, "Position": [0, 0], "Scale": [1, 1],
                        "Alignment": [0, 0], "Angle": 0.0, "Alpha": 1.0, "Shown": True}],
            "timelines": [{"spriteuid": 1, "stage": [{"Time": 0.0, "Position": [0, 0], "Scale": [1, 1],
                                                      "Angle": 0.0, "Alpha": 1.0}]}]}


# --- Sheets -------------------------------------------------------------------------------------------

SHEET_XML = """<?xml version="1.0" encoding="UTF-8"?>
<SpriteInformation>
  <FrameInformation name="{name}" type="{kind}" texw="{w}" texh="{h}">
{cells}  </FrameInformation>
</SpriteInformation>
"""


def jpng(sheet):
    """The sheet as a JPNG file: its colours as a JPEG, its alpha as an 8-bit grey PNG, then the two lengths
    (little-endian) and eight bytes the reader skips."""
    colour, alpha = io.BytesIO(), io.BytesIO()
    sheet.convert("RGB").save(colour, "JPEG", quality=92, subsampling=0, optimize=False)
    sheet.getchannel("A").save(alpha, "PNG", optimize=False, compress_level=9)
    colour, alpha = colour.getvalue(), alpha.getvalue()
    return colour + alpha + struct.pack("<II", len(colour), len(alpha)) + b"JPNG" + struct.pack("<I", 1)


def write_sheet(size_class, factor, name, cells, photo=False):
    """cells: (name, picture) in order, laid out in shelves no wider than 1024 pixels. photo: the sheet goes out
    as a JPNG (the boards are large, painted pictures), else as a PNG."""
    names = [cell for cell, _ in cells]
    if len(set(names)) != len(names):
        raise ValueError("sheet %s names a sprite twice" % name)
    gap = GAP * factor
    limit = max([1024] + [picture.width for _, picture in cells])
    x = y = shelf = 0
    placed = []
    for cell, picture in cells:
        if x and x + picture.width > limit:
            x, y, shelf = 0, y + shelf + gap, 0
        placed.append((cell, x, y, picture))
        x += picture.width + gap
        shelf = max(shelf, picture.height)
    width = max(px + picture.width for _, px, _, picture in placed)
    height = y + shelf
    sheet = image(width, height)
    for _, px, py, picture in placed:
        sheet.paste(picture, (px, py))
    folder = os.path.join(TEXTURES, size_class)
    os.makedirs(folder, exist_ok=True)
    if photo:
        with open(os.path.join(folder, name + ".jpng"), "wb") as out:
            out.write(jpng(sheet))
    else:
        sheet.save(os.path.join(folder, name + ".png"), optimize=False, compress_level=9)
    lines = "".join('    <Cell name="%s" x="%d" y="%d" w="%d" h="%d"/>\n' % (cell, px, py, p.width, p.height)
                    for cell, px, py, p in placed)
    with open(os.path.join(folder, name + ".xml"), "w", encoding="utf-8") as out:
        out.write(SHEET_XML.format(name=name, kind="jpng" if photo else "png", w=width, h=height, cells=lines))


def sheet_names():
    return list(make_levels.MAPS) + ["props", "zorbs"]


def main():
    with open(os.path.join(TEXTURES, "Maps.xml"), "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                  '<!-- The maps\' boards and weather, their props and the Zorbs (tools/make_maps.py). -->\n'
                  '<SpriteInformation>\n' +
                  "".join('  <SpriteInfoXml name="%s"/>\n' % name for name in sheet_names()) +
                  '</SpriteInformation>\n')
    named = {sprite for desc in make_levels.MAPS.values() for _, sprite, _, _, _ in desc["props"]}
    missing = sorted(named - set(PROPS))
    if missing:
        raise ValueError("no prop picture for " + ", ".join(missing))
    zorbs = zorb_pictures()
    for size_class, f in SIZE_CLASSES:
        for name, desc in make_levels.MAPS.items():
            write_sheet(size_class, f, name, [("board_left", board(name, desc, False, f)),
                                              ("board_right", board(name, desc, True, f)),
                                              ("snowflake", snowflake(f)), ("vortex_rain", vortex_rain(f))],
                        photo=True)
        write_sheet(size_class, f, "props", [(prop, PROPS[prop](f)) for prop in sorted(named)])
        write_sheet(size_class, f, "zorbs", [(zorb, ZORBS[zorb](f)) for zorb in zorbs])
    os.makedirs(ZORB_SPRITES, exist_ok=True)
    for zorb in zorbs:
        with open(os.path.join(ZORB_SPRITES, zorb + ".json"), "w", encoding="utf-8") as out:
            json.dump(zorb_layout(zorb), out, indent=2)
            out.write("\n")


if __name__ == "__main__":
    main()
