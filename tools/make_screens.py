#!/usr/bin/env python3
"""Generates the game's screen assets and its data archive.

Writes
- Assets/Textures/Screens.xml and, in every size class, the sheets "shared_sheet" (with the store button's
  parts and the promotion badges), "lobby_screen" (with the built-in avatars' parts, the slider's track and
  knob, the value icons, the radio and filter buttons and the popups' lobby buttons), "loading_screen",
  "in_game_hud", "clans_sheet" (the clan key and chest level icons and the text entry's buttons),
  "shop_towers" (the towers' icons), "championship" (the room cards' faces, buttons and banner),
  "map_preview_thumbs" (the lobby's map thumbnails and the medallion cup), "championship_map_edges" (the
  thumbnails' edge frame), "profile_edges" (the lobby's player card panels),
  "shop_decals" (the decal example pictures), the decal sheets "Decals/<name>" of every decal of the decal list (some with their
  own colours), "championship_flags" (one "flag_" sprite per country of the players' country table), the popups' "shared_screen" and "in_game_pop_ups", the rule popup's "rules_popup" and
  "rule_icons", and the picture
  "zuvo_splash";
- Assets/data.jet: a zip whose entries (the screen layouts under Assets/JSON/ScreenDefinitions/) are
  enciphered with the traditional zip cipher under the game's archive password;
- Assets/data.qxz: the text whose fourth line holds, after 13 characters, the archive's expected digest.

The key number and the two salts are read from Game/App/DataArchive.h, so the game and this script share them.
Standard library only; the output is deterministic (fixed dates, stored entries, cipher headers derived from
the entry's name and contents), so running it again leaves the committed files unchanged.
"""

import bisect
import functools
import hashlib
import importlib.util
import json
import math
import multiprocessing
import os
import re
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZE_CLASSES = [("Low", 1), ("High", 2), ("Tablet", 2), ("Ultra", 4)]
sys.path.insert(0, os.path.join(ROOT, "tools"))
from make_textures import png, rgba_png, write as write_file  # noqa: E402
from make_game_font import text_cell  # noqa: E402
import make_store_items  # noqa: E402


# --- Values shared with the game ------------------------------------------------------------------

def archive_values():
    with open(os.path.join(ROOT, "Game", "App", "DataArchive.h"), encoding="utf-8") as header:
        text = header.read()

    def number(name):
        match = re.search(r"%s = 0x([0-9A-Fa-f]+)" % name, text)
        if match is None:
            raise SystemExit("Game/App/DataArchive.h has no %s" % name)
        return int(match.group(1), 16)

    return number("kKeyNumber"), number("kPrefixSalt"), number("kSuffixSalt")


# --- Sheets ----------------------------------------------------------------------------------------

SCREENS_XML = """<?xml version="1.0" encoding="UTF-8"?>
<!-- The game's screen sheets and pictures (tools/make_screens.py). -->
<SpriteInformation>
  <SpriteInfoXml name="shared_sheet"/>
  <SpriteInfoXml name="lobby_screen"/>
  <SpriteInfoXml name="loading_screen"/>
  <SpriteInfoXml name="championship_flags"/>
  <SpriteInfoXml name="in_game_hud"/>
  <SpriteInfoXml name="shared_screen"/>
  <SpriteInfoXml name="clans_sheet"/>
  <SpriteInfoXml name="in_game_pop_ups"/>
  <SpriteInfoXml name="shop_decals"/>
  <SpriteInfoXml name="shop_towers"/>
  <SpriteInfoXml name="chat_sheet"/>
  <SpriteInfoXml name="reward_badges"/>
  <SpriteInfoXml name="championship"/>
  <SpriteInfoXml name="map_preview_thumbs"/>
  <SpriteInfoXml name="championship_map_edges"/>
  <SpriteInfoXml name="profile_edges"/>
  <SpriteInfoXml name="main_menu"/>
  <SpriteInfoXml name="qx_open_badges"/>
  <SpriteInfoXml name="battle_cards"/>
  <SpriteInfoXml name="daily_spin"/>
  <SpriteInfoXml name="rules_popup"/>
  <SpriteInfoXml name="rule_icons"/>
  <Textures>
    <Texture name="zuvo_splash" type="png"/>
  </Textures>
</SpriteInformation>
"""


def clamp(value):
    # round() of a float is an int already; comparisons cost less than min() and max() over millions of pixels.
    value = round(value)
    return 0 if value < 0 else 255 if value > 255 else value


# The least contrast ratio the launch pictures take between a text's glyphs and what lies around them (the
# accessibility guidelines' ratio of relative luminances; the check asks 3:1), with a margin for the glyphs'
# antialiased rims and the faces' gradients.
TEXT_CONTRAST = 3.3
WHITE = (255, 255, 255)


def _linear(channel):
    c = channel / 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def _encoded(linear):
    c = 12.92 * linear if linear <= 0.0031308 else 1.055 * linear ** (1 / 2.4) - 0.055
    return clamp(255 * c)


def luminance(rgb):
    """The relative luminance (0 to 1) of an sRGB colour."""
    r, g, b = (_linear(clamp(c)) for c in rgb[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


@functools.lru_cache(maxsize=None)
def _dimmed(rgb, most):
    # The colour with its light scaled down (hue and saturation kept) to the luminance most, when it has more.
    light = luminance(rgb)
    if light <= most:
        return rgb
    scale = most / light
    return tuple(_encoded(_linear(c) * scale) for c in rgb)


def legible(colour, *texts):
    """A face colour (an (r, g, b[, a]) tuple, or a function returning one) darkened, hue kept, where text of the
    given colours (white when none is given) would read on it below TEXT_CONTRAST."""
    most = min((luminance(text) + 0.05) / TEXT_CONTRAST - 0.05 for text in (texts or (WHITE,)))
    if most <= 0:
        raise ValueError("no face is dark enough under text of %s" % (texts,))

    def dimmed(rgb):
        return _dimmed(tuple(clamp(c) for c in rgb[:3]), most) + tuple(rgb[3:])

    if callable(colour):
        return lambda a, b: dimmed(colour(a, b))
    return dimmed(colour)


def disc(radius, inner, colour_at):
    """A filled disc (inner 0) or ring of the given radius, antialiased over one pixel."""
    size = 2 * radius

    def pixel(x, y):
        dx, dy = x + 0.5 - radius, y + 0.5 - radius
        d = (dx * dx + dy * dy) ** 0.5
        cover = max(0.0, min(1.0, radius - d)) * (max(0.0, min(1.0, d - inner)) if inner > 0 else 1.0)
        r, g, b = colour_at(dx / radius, dy / radius)
        return (clamp(r), clamp(g), clamp(b), clamp(255 * cover))

    # The same pixels a row at a time, as bytes: what depends on x alone is worked out once.
    across = [(x + 0.5 - radius, (x + 0.5 - radius) / radius) for x in range(size)]

    def row(y):
        dy = y + 0.5 - radius
        dy2, v = dy * dy, dy / radius
        out = bytearray()
        for dx, u in across:
            d = (dx * dx + dy2) ** 0.5
            cover = max(0.0, min(1.0, radius - d)) * (max(0.0, min(1.0, d - inner)) if inner > 0 else 1.0)
            r, g, b = colour_at(u, v)
            out += bytes((clamp(r), clamp(g), clamp(b), clamp(255 * cover)))
        return bytes(out)

    pixel.row = row
    return size, size, pixel


def rounded(width, height, corner, colour_at):
    def pixel(x, y):
        cx = min(max(x + 0.5, corner), width - corner)
        cy = min(max(y + 0.5, corner), height - corner)
        d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
        cover = max(0.0, min(1.0, corner - d + 0.5))
        r, g, b = colour_at(x / max(1, width - 1), y / max(1, height - 1))
        return (clamp(r), clamp(g), clamp(b), clamp(255 * cover))

    # The same pixels a row at a time, as bytes: what depends on x alone is worked out once, and the alpha of
    # the pixels off the corners (distance 0) once.
    across = [((x + 0.5 - min(max(x + 0.5, corner), width - corner)) ** 2, x / max(1, width - 1))
              for x in range(width)]
    inside = clamp(255 * max(0.0, min(1.0, corner - 0.0 + 0.5)))

    def row(y):
        cy = min(max(y + 0.5, corner), height - corner)
        dy2 = (y + 0.5 - cy) ** 2
        v = y / max(1, height - 1)
        out = bytearray()
        for dx2, u in across:
            squared = dx2 + dy2
            if squared == 0.0:
                alpha = inside
            else:
                alpha = clamp(255 * max(0.0, min(1.0, corner - squared ** 0.5 + 0.5)))
            r, g, b = colour_at(u, v)
            out += bytes((clamp(r), clamp(g), clamp(b), alpha))
        return bytes(out)

    pixel.row = row
    return width, height, pixel


def fading(width, height, colour, towards_right):
    """A colour that fades out across the cell, to the right or to the left."""
    def pixel(x, y):
        u = x / max(1, width - 1)
        return tuple(colour) + (clamp(210 * ((1 - u) if towards_right else u)),)

    return width, height, pixel


def solid(width, height, colour):
    return width, height, lambda x, y: colour


def pack(cells, factor):
    """Places the cells (name, (w, h, pixel) at factor 1 scale) left to right in shelves no wider than 512
    units (or the widest cell), so no sheet grows past what phones' texture units take; returns the sheet's
    size, its pixel function and the cell rectangles."""
    made = [(name, make(factor)) for name, make in cells]
    gap = 2 * factor
    limit = max([512 * factor] + [w for _, (w, _, _) in made])
    shelves = []  # (top, height, [(name, x, y, w, h, pixel)])
    x = y = shelf_height = 0
    row = []
    for name, (w, h, pixel) in made:
        if row and x + w > limit:
            shelves.append((y, shelf_height, row))
            y += shelf_height + gap
            x = shelf_height = 0
            row = []
        row.append((name, x, y, w, h, pixel))
        x += w + gap
        shelf_height = max(shelf_height, h)
    if row:
        shelves.append((y, shelf_height, row))
        y += shelf_height + gap
    placed = [cell for _, _, shelf in shelves for cell in shelf]
    width = max([w for _, (w, _, _) in made] + [px + w for _, px, _, w, _, _ in placed] + [0])
    height = y
    tops = [top for top, _, _ in shelves]

    def pixel(px, py):
        index = bisect.bisect_right(tops, py) - 1
        if index >= 0:
            top, shelf_h, shelf = shelves[index]
            if py < top + shelf_h:
                for _, cx, cy, w, h, p in shelf:
                    if cx <= px < cx + w and cy <= py < cy + h:
                        return p(px - cx, py - cy)
        return (0, 0, 0, 0)

    def rows():
        # The same pixels row by row: each cell's span drawn once, the gaps left zero.
        out = []
        blank = bytes(4 * width)
        for top, shelf_h, shelf in shelves:
            out.extend([blank] * (top - len(out)))
            for py in range(top, top + shelf_h):
                row = bytearray(blank)
                for _, cx, cy, w, h, p in shelf:
                    if py < cy + h:
                        # A picture's own row function when it has one for this width.
                        span = p.row(py - cy) if hasattr(p, "row") else None
                        if span is None or len(span) != 4 * w:
                            span = b"".join(bytes(p(x, py - cy)) for x in range(w))
                        row[4 * cx:4 * (cx + w)] = span
                out.append(bytes(row))
        out.extend([blank] * (height - len(out)))
        return out

    pixel.rows = rows
    return width, height, pixel, [(n, px, py, w, h) for n, px, py, w, h, _ in placed]


SHEET_XML = """<?xml version="1.0" encoding="UTF-8"?>
<SpriteInformation>
  <FrameInformation name="{name}" type="png" texw="{w}" texh="{h}">
{cells}  </FrameInformation>
</SpriteInformation>
"""


# Every file this generator wrote, in order.
WRITTEN = []


def write(path, data):
    WRITTEN.append(path)
    write_file(path, data)


def sheet_files(base, size_class, factor, name, cells):
    """The sheet's picture and its cell list, as (path, contents) pairs."""
    # A name twice on one sheet would have the registry replace the first frame with the second.
    names = [cell[0] for cell in cells]
    doubled = sorted({n for n in names if names.count(n) > 1})
    if doubled:
        raise ValueError("sheet %s names %s more than once" % (name, ", ".join(doubled)))
    width, height, pixel, rects = pack(cells, factor)
    lines = "".join('    <Cell name="%s" x="%d" y="%d" w="%d" h="%d"/>\n' % r for r in rects)
    return [(os.path.join(base, size_class, name + ".png"), png(width, height, pixel.rows(), 6)),
            (os.path.join(base, size_class, name + ".xml"), SHEET_XML.format(name=name, w=width, h=height, cells=lines))]


def write_sheet(base, size_class, factor, name, cells):
    for path, data in sheet_files(base, size_class, factor, name, cells):
        write(path, data)


# The drawing jobs of one run (functions returning (path, contents) pairs): worker processes forked from this
# one run them by index, so the jobs' closures need no pickling.
_JOBS = []


def _run_job(index):
    return _JOBS[index]()


def run_jobs(jobs):
    """Runs the jobs side by side, one worker process per core, and writes their files in the jobs' order:
    the files are the same as from running the jobs one after another."""
    _JOBS[:] = jobs
    workers = min(len(jobs), len(os.sched_getaffinity(0)))
    if workers <= 1:
        results = [job() for job in jobs]
    else:
        with multiprocessing.get_context("fork").Pool(workers) as pool:
            # The largest pictures first, so no long job starts last.
            order = sorted(range(len(jobs)), key=lambda i: -getattr(jobs[i], "weight", 0))
            done = dict(zip(order, pool.map(_run_job, order, chunksize=1)))
        results = [done[i] for i in range(len(jobs))]
    _JOBS[:] = []
    for files in results:
        for path, data in files:
            write(path, data)


def shared_cells():
    return [
        ("white_square", lambda f: solid(8 * f, 8 * f, (255, 255, 255, 255))),
        ("panel", lambda f: rounded(96 * f, 64 * f, 10 * f,
                                    lambda u, v: (34 + 20 * (1 - v), 52 + 24 * (1 - v), 92 + 40 * (1 - v)))),
        ("button", lambda f: rounded(96 * f, 32 * f, 12 * f,
                                     lambda u, v: (70 + 60 * (1 - v), 170 + 50 * (1 - v), 60 + 30 * (1 - v)))),
        ("large_wooden_panel", lambda f: rounded(300 * f, 180 * f, 14 * f,
                                                 lambda u, v: (150 - 30 * v, 96 - 20 * v, 52 - 10 * v))),
        ("close_icon_shared", lambda f: disc(12 * f, 0, lambda x, y: (220, 60, 50))),
        ("smallest_white_bg_box_shared", lambda f: rounded(32 * f, 32 * f, 6 * f, lambda u, v: (245, 245, 245))),
        ("buy_icon_shared", lambda f: disc(10 * f, 0, lambda x, y: (250, 200, 40))),
        ("sparkle_shared", lambda f: disc(3 * f, 0, lambda x, y: (255, 240, 160))),
        ("powers_recess", lambda f: rounded(36 * f, 36 * f, 8 * f, lambda u, v: (30, 40 + 20 * v, 80))),
        ("powers_recess_glow", lambda f: rounded(36 * f, 36 * f, 8 * f, lambda u, v: (250, 210, 60))),
        ("arrow_yellow_left", lambda f: arrow(16 * f, 24 * f, False, (255, 214, 64))),
        ("arrow_yellow_right", lambda f: arrow(16 * f, 24 * f, True, (255, 214, 64))),
        ("cotw_button", lambda f: rounded(90 * f, 34 * f, 10 * f, lambda u, v: (70, 170 + 40 * (1 - v), 70))),
        ("buy_text_shared", lambda f: rounded(40 * f, 16 * f, 4 * f, lambda u, v: (60, 170, 70))),
        ("paste_icon", lambda f: rounded(30 * f, 30 * f, 6 * f, lambda u, v: (240, 240, 250 - 30 * v))),
        ("confirmation_panel", lambda f: rounded(380 * f, 200 * f, 16 * f,
                                                 lambda u, v: (30 + 20 * (1 - v), 60 + 30 * (1 - v), 120 + 40 * (1 - v)))),
    ] + store_cells() + main_menu_shared_cells() + promotion_shared_cells() + \
        corner_frame_cells("notes_", 16, 14, *NOTES) + \
        corner_frame_cells("small_notes_", 10, 6, (246, 236, 196), (210, 190, 140)) + overlay_shared_cells()


def overlay_shared_cells():
    # The currency overlay's counters: the medallion, the plus of the buy shortcuts, the earn buttons' icons.
    return [
        ("medal_icon", lambda f: disc(10 * f, 0, lambda x, y: (255, 185 - 40 * y, 1))),
        ("medal_icon_greyed", lambda f: disc(10 * f, 0, lambda x, y: (120, 120 - 20 * y, 120))),
        ("plus_symbol", lambda f: rounded(10 * f, 10 * f, 5 * f, lambda u, v: (90, 220 - 40 * v, 80))),
        ("energy_icon", lambda f: rounded(12 * f, 18 * f, 4 * f, lambda u, v: (228, 11 + 60 * v, 254))),
        ("energy_icon_greyed", lambda f: rounded(12 * f, 18 * f, 4 * f, lambda u, v: (120, 120 - 30 * v, 120))),
        ("power_cell", lambda f: rounded(16 * f, 24 * f, 5 * f, lambda u, v: (228 - 40 * v, 11 + 60 * v, 254))),
    ]


def slash(width, height, thickness, colour):
    """A line from the bottom left to the top right corner."""
    def pixel(x, y):
        d = abs((height - 1 - y) * width - x * height) / math.hypot(width, height)
        cover = max(0.0, min(1.0, thickness / 2 - d + 0.5))
        return colour + (clamp(255 * cover),)

    return width, height, pixel


def store_cells():
    # The store shortcut in its two sizes, its icon, the compact form's banner, and the promotion badges.
    return [
        ("tutorial_store_button", lambda f: rounded(110 * f, 44 * f, 12 * f,
                                                    legible(lambda u, v: (240 - 30 * v, 150 - 40 * v, 40)))),
        ("tutorial_store_button_small", lambda f: rounded(88 * f, 36 * f, 10 * f,
                                                          legible(lambda u, v: (240 - 30 * v, 150 - 40 * v, 40)))),
        ("store_icon", lambda f: disc(14 * f, 0, lambda x, y: (255, 230 - 40 * y, 90))),
        ("copy_icon", lambda f: rounded(18 * f, 22 * f, 3 * f, lambda u, v: (235, 235, 245) if u > 0.2 or v > 0.2
                                        else (150, 150, 170))),
        ("remove_ads_button_banner", lambda f: rounded(120 * f, 40 * f, 8 * f,
                                                       lambda u, v: (200 - 40 * v, 40, 50))),
        ("qx_open_icon_small", lambda f: disc(8 * f, 0, lambda x, y: (60, 200, 190))),
        ("boost_badge_sale", lambda f: rounded(44 * f, 44 * f, 8 * f, lambda u, v: (230 - 40 * v, 40, 40))),
        ("boost_badge_medallions", lambda f: disc(22 * f, 0, lambda x, y: (255, 185 - 30 * y, 1))),
        ("boost_badge_club_medallions", lambda f: disc(22 * f, 0, lambda x, y: (170 + 60 * x, 90, 230))),
        ("boost_badge_energy", lambda f: disc(22 * f, 0, lambda x, y: (228, 11 + 40 * y, 254))),
    ]


def value_icon_cells():
    # The icons of the value displays and stat rows, the struck-through mark, and the filter and radio buttons.
    return [
        ("points_icon", lambda f: disc(9 * f, 0, lambda x, y: (201, 235 - 30 * y, 108))),
        ("medallion_icon_small", lambda f: disc(9 * f, 0, lambda x, y: (255, 185 - 40 * y, 1))),
        ("energy_icon", lambda f: rounded(12 * f, 18 * f, 4 * f, lambda u, v: (228, 11 + 60 * v, 254))),
        ("lobby_stopwatch", lambda f: disc(10 * f, 6 * f, lambda x, y: (245, 245, 245))),
        ("crossed_out", lambda f: slash(44 * f, 16 * f, 3 * f, (233, 0, 0))),
        ("leaderboard_button", lambda f: rounded(64 * f, 32 * f, 8 * f, lambda u, v: (60, 110 - 30 * v, 180))),
        ("leaderboard_button_pressed", lambda f: rounded(64 * f, 32 * f, 8 * f, lambda u, v: (40, 80 - 20 * v, 140))),
        ("radio_button", lambda f: disc(9 * f, 6 * f, lambda x, y: (220, 220, 230))),
        ("radio_button_fill", lambda f: disc(5 * f, 0, lambda x, y: (255, 214, 64))),
        ("radio_button_large", lambda f: disc(12 * f, 8 * f, lambda x, y: (220, 220, 230))),
        ("radio_button_fill_large", lambda f: disc(7 * f, 0, lambda x, y: (255, 214, 64))),
        ("tower_button_bg", lambda f: rounded(48 * f, 48 * f, 8 * f, lambda u, v: (60, 90 - 30 * v, 150))),
        ("tower_placeholder", lambda f: disc(12 * f, 8 * f, lambda x, y: (150, 160, 190))),
        ("white_bg_box_restricted", lambda f: rounded(40 * f, 40 * f, 6 * f, lambda u, v: (230, 40, 40))),
        ("tower_deselect_icon", lambda f: disc(7 * f, 0, lambda x, y: (233, 0, 0))),
    ]


def shop_tower_cells():
    # One icon per tower definition's "Icon".
    return [("icon_power", lambda f: disc(16 * f, 0, lambda x, y: (255, 200, 60))),
            ("icon_roda_reraru", lambda f: rounded(32 * f, 32 * f, 6 * f, lambda u, v: (120, 220 - 60 * v, 120))),
            ("icon_zadi_daviv", lambda f: star(16 * f, lambda x, y: (120, 200, 255))),
            ("icon_zozi_ravud", lambda f: disc(16 * f, 6 * f, lambda x, y: (240, 120, 220)))]


CHEST_LEVELS = [
    ("no_chest", (90, 90, 90)), ("stone", (140, 140, 130)), ("wood", (150, 100, 50)), ("bronze", (205, 127, 50)),
    ("bronze_silver", (200, 160, 120)), ("silver", (192, 192, 200)), ("silver_gold", (220, 205, 120)),
    ("gold", (255, 200, 40)), ("diamond", (150, 230, 255)), ("ruby", (220, 20, 60)),
    ("black_diamond", (50, 50, 70)), ("black_diamond_ruby", (110, 20, 50)),
]


def clans_cells():
    def chest(colour):
        # Small enough for the gap it fills between two words and the figure beside it.
        return lambda f: rounded(16 * f, 12 * f, 3 * f, lambda u, v: tuple(c - 40 * v for c in colour))

    return [("clans_key_icon", lambda f: rounded(10 * f, 18 * f, 3 * f, lambda u, v: (212, 212 - 30 * v, 212))),
            ("clans_chest_level_icon", chest((120, 90, 160)))] + \
        [("clans_chest_level_icon_" + name, chest(colour)) for name, colour in CHEST_LEVELS] + \
        rect_button_cells((250, 200, 60)) + clan_symbol_cells()


# The clan-symbol parts of the layer catalogues (sprite name, shape, colour) and the masks framing a symbol.
CLAN_SYMBOL_PARTS = [
    ("guild_base_circle", "disc", (60, 110, 200)),
    ("guild_base_shield", "shield", (70, 150, 90)), ("guild_base_shield_dark", "shield", (30, 70, 40)),
    ("guild_base_shield_select", "shield", (140, 230, 160)),
    ("guild_pattern_stripes", "stripes", (240, 240, 240)), ("guild_pattern_stripes_dark", "stripes", (90, 90, 90)),
    ("guild_icon_crown", "crown", (250, 200, 40)), ("guild_icon_crown_select", "crown", (255, 240, 150)),
    ("guild_icon_dart", "dart", (220, 60, 60)),
    ("guild_banner_ribbon", "ribbon", (200, 40, 120)),
]
CLAN_SYMBOL_MASKS = [("clan_symbol_mask", (20, 20, 30)), ("clan_symbol_mask_light_background", (230, 230, 240)),
                     ("clan_symbol_mask_player_blue", (60, 110, 220)), ("clan_symbol_mask_player_red", (220, 70, 60))]


def clan_symbol_part(shape, colour):
    def make(f):
        size = 40 * f

        def pixel(x, y):
            u, v = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
            inside = {
                "disc": u * u + v * v < 0.2,
                "shield": abs(u) < 0.42 - max(0.0, v) * 0.6 and v > -0.42,
                "stripes": abs(u) < 0.4 and abs(v) < 0.4 and int((u + v + 1) * 6) % 2 == 0,
                "crown": abs(u) < 0.3 and -0.1 < v < 0.2 or (abs(u) < 0.3 and -0.3 < v and int((u + 0.3) * 8) % 2 == 0),
                "dart": abs(u) < 0.3 - abs(v) * 0.5 and abs(v) < 0.35,
                "ribbon": abs(v - 0.3) < 0.07 and abs(u) < 0.45,
            }[shape]
            return colour + (255 if inside else 0,)

        return size, size, pixel
    return make


def clan_symbol_mask(colour):
    def make(f):
        return disc(22 * f, 20 * f, lambda x, y: colour)
    return make


def clan_symbol_cells():
    return [(name, clan_symbol_part(shape, colour)) for name, shape, colour in CLAN_SYMBOL_PARTS] + \
        [(name, clan_symbol_mask(colour)) for name, colour in CLAN_SYMBOL_MASKS]


def clan_symbol_layout(sprite):
    def make():
        return stage(0.1, [(sprite, "clans_sheet")], [actor(1, sprite, (0, 0))],
                     [{"spriteuid": 1, "stage": [key(0.0, (0, 0))]}])
    return make


CLAN_SYMBOL_FOLDER = "Assets/JSON/UILayout/Clan Symbol/"
CLAN_SYMBOL_LAYOUTS = [(CLAN_SYMBOL_FOLDER + name + ".json", clan_symbol_layout(name))
                       for name in [p[0] for p in CLAN_SYMBOL_PARTS] + [m[0] for m in CLAN_SYMBOL_MASKS]]


def shop_decal_cells():
    # The example pictures a single decal is shown on.
    def example(colour):
        return lambda f: rounded(56 * f, 48 * f, 10 * f, lambda u, v: tuple(c - 50 * v for c in colour))

    return [("decal_example_green", example((90, 200, 90))), ("decal_example_yellow", example((240, 210, 70))),
            ("decal_example_blue", example((80, 130, 230)))]


def star(radius, colour_at):
    """A five-pointed star."""
    size = 2 * radius

    def pixel(x, y):
        dx, dy = x + 0.5 - radius, y + 0.5 - radius
        d = math.hypot(dx, dy)
        angle = math.atan2(dy, dx) + math.pi / 2
        edge = radius * (0.55 + 0.45 * abs(math.cos(2.5 * angle)))
        r, g, b = colour_at(dx / radius, dy / radius)
        return (clamp(r), clamp(g), clamp(b), clamp(255 * max(0.0, min(1.0, edge - d))))

    return size, size, pixel


# Every decal of the game's decal list (tools/make_store_items.py) has a sheet of its own: plain ones are
# white shapes (drawn tinted black), a decal with its own colours has the "_colour" frame.
def decal_shape(index, coloured):
    hue = (index * 47) % 180
    colour = ((lambda x, y: (230, int(60 + hue * (y + 1) / 2), 200 - hue // 2)) if coloured
              else (lambda x, y: (255, 255, 255)))
    shapes = [
        lambda f: disc(20 * f, 12 * f, colour),
        lambda f: star(20 * f, colour),
        lambda f: rounded(36 * f, 30 * f, 12 * f, lambda u, v: colour(u, v)),
        lambda f: slash(40 * f, 40 * f, 8 * f, colour(0, 0)),
    ]
    return shapes[index % len(shapes)]


FIRST_DECAL_SHEETS = [
    ("scalper", False, lambda f: disc(20 * f, 12 * f, lambda x, y: (255, 255, 255))),
    ("king", False, lambda f: star(20 * f, lambda x, y: (255, 255, 255))),
    ("heartbreaker", False, lambda f: rounded(36 * f, 30 * f, 12 * f, lambda u, v: (255, 255, 255))),
    ("mockery", False, lambda f: slash(40 * f, 40 * f, 8 * f, (255, 255, 255))),
    ("queen", True, lambda f: star(20 * f, lambda x, y: (230, 60 + 120 * (y + 1) / 2, 200))),
]
DECAL_SHEETS = FIRST_DECAL_SHEETS + [
    (decal, coloured, decal_shape(index, coloured))
    for index, (decal, coloured) in enumerate(make_store_items.DECALS)
    if decal not in {name for name, _, _ in FIRST_DECAL_SHEETS}]


# The popups' note paper and its rim, under white texts.
NOTES = (legible((236, 222, 170)), legible((200, 180, 120)))


def corner_frame_cells(prefix, corner_a, corner_b, paper, rim):
    """The pieces of a corner frame: two corner shapes (A square, B one pixel taller), one top, one edge,
    one bottom and the fill."""
    return [
        (prefix + "corner_01", lambda f: solid(corner_a * f, corner_a * f, rim + (255,))),
        (prefix + "corner_02", lambda f: solid(corner_b * f, (corner_b + 1) * f, rim + (255,))),
        (prefix + "top", lambda f: solid(8 * f, corner_a * f, rim + (255,))),
        (prefix + "edge", lambda f: solid(corner_a * f, 8 * f, rim + (255,))),
        (prefix + "bottom", lambda f: solid(8 * f, (corner_b + 1) * f, rim + (255,))),
        (prefix + "mid", lambda f: solid(8 * f, 8 * f, paper + (255,))),
    ]


def nine_slice_cells(prefix, size, face, rim):
    """The nine pieces of a recessed box: darker rim pieces around a flat fill."""
    parts = ["top_left", "top_mid", "top_right", "mid_left", "mid_right", "bottom_left", "bottom_mid",
             "bottom_right"]
    cells = [("%s_%s" % (prefix, part), lambda f: solid(size * f, size * f, rim + (255,))) for part in parts]
    return cells + [(prefix + "_fill", lambda f: solid(size * f, size * f, face + (255,)))]


def lobby_cells():
    def logo_colour(u, v):
        return (250 - 60 * v, 196 - 90 * v, 40 + 30 * u)

    def ring_colour(x, y):
        return (90 + 80 * (x + 1) / 2, 200, 255)

    return [
        ("splash_logo", lambda f: rounded(160 * f, 64 * f, 18 * f, logo_colour)),
        ("splash_ring", lambda f: disc(48 * f, 40 * f, ring_colour)),
        ("splash_core", lambda f: disc(20 * f, 0, lambda x, y: (255, 240 - 60 * (x * x + y * y), 200))),
        ("splash_streak", lambda f: rounded(128 * f, 6 * f, 3 * f, lambda u, v: (255, 255, 255 - 80 * u))),
    ] + nine_slice_cells("recess_blue", 10, (40, 70, 130), (20, 36, 80)) + \
        nine_slice_cells("recess_light_blue", 10, (90, 140, 210), (50, 90, 160)) + avatar_cells() + slider_cells() + \
        value_icon_cells() + lobby_popup_cells() + main_menu_lobby_cells() + menu_popup_lobby_cells() + lobby_setup_cells() + [
            ("rect_button", lambda f: rounded(96 * f, 30 * f, 8 * f, lambda u, v: (40, 120 - 30 * v, 190))),
            ("rect_button_grey", lambda f: rounded(96 * f, 30 * f, 8 * f, lambda u, v: (110, 110 - 20 * v, 110))),
        ]


def lobby_setup_cells():
    """The lobby's head-to-head bar, its player gradients, name bars, centre plate and signal bars."""
    return [
        ("gradient_bar", lambda f: rounded(256 * f, 44 * f, 4 * f, lambda u, v: (24 + 20 * v, 30 + 24 * v, 60 + 30 * v))),
        ("blue_player_gradient", lambda f: fading(120 * f, 44 * f, (40, 90, 200), True)),
        ("red_player_gradient", lambda f: fading(120 * f, 44 * f, (200, 50, 50), False)),
        ("energy_bar_bg", lambda f: rounded(200 * f, 30 * f, 6 * f, lambda u, v: (16, 20 + 10 * v, 44 + 16 * v))),
        ("blue_hud_bg", lambda f: rounded(120 * f, 60 * f, 14 * f, lambda u, v: (40, 70 + 40 * (1 - v), 170))),
        ("signal_bar_1", lambda f: rounded(5 * f, 8 * f, 1 * f, lambda u, v: (230, 60, 50))),
        ("signal_bar_2", lambda f: rounded(5 * f, 13 * f, 1 * f, lambda u, v: (240, 200, 40))),
        ("signal_bar_3", lambda f: rounded(5 * f, 18 * f, 1 * f, lambda u, v: (60, 220, 70))),
    ]


def lobby_popup_cells():
    """The popups' lobby buttons (answer and leave) and the input blocker's wheel."""
    return [
        ("ready_button", lambda f: rounded(120 * f, 44 * f, 14 * f, lambda u, v: (60 + 50 * (1 - v), 180, 70))),
        ("quit_button", lambda f: rounded(120 * f, 44 * f, 14 * f, lambda u, v: (200, 60 + 40 * (1 - v), 50))),
        ("left_arrow", lambda f: arrow(22 * f, 34 * f, False, (255, 214, 64))),
        ("right_arrow", lambda f: arrow(22 * f, 34 * f, True, (255, 214, 64))),
        ("small_round_button", lambda f: disc(14 * f, 0, lambda x, y: (200 - 40 * y, 60, 50))),
        ("white_close_icon", lambda f: cross(14 * f, 3 * f, (255, 255, 255))),
        ("padlock", lambda f: rounded(14 * f, 16 * f, 3 * f, lambda u, v: (200, 200, 210))),
        ("powers_replace_button", lambda f: rounded(44 * f, 40 * f, 8 * f, lambda u, v: (230, 120 - 30 * v, 40))),
    ] + nine_slice_cells("small_recess_blue", 6, (40, 70, 130), (20, 36, 80)) + \
        corner_frame_cells("notes_", 16, 14, *NOTES)


def cross(size, thickness, colour):
    """An X over a square of the given size."""
    def pixel(x, y):
        u, v = x + 0.5, y + 0.5
        d = min(abs(u - v), abs(u + v - size)) / math.sqrt(2)
        return colour + (clamp(255 * max(0.0, min(1.0, thickness / 2 - d + 0.5))),)

    return size, size, pixel


def arrow(width, height, right, colour):
    """A filled triangle pointing left or right."""
    def pixel(x, y):
        u = (x + 0.5) / width if right else 1.0 - (x + 0.5) / width
        half = 0.5 * height * (1.0 - u)
        cover = max(0.0, min(1.0, half - abs(y + 0.5 - height / 2) + 0.5))
        return colour + (clamp(255 * cover),)

    return width, height, pixel


def rect_button_cells(face):
    """The plain rectangular buttons of the text entry: normal, pressed (darker) and greyed."""
    r, g, b = face
    return [
        ("clans_rect_button", lambda f: rounded(80 * f, 30 * f, 8 * f, lambda u, v: (r, g - 30 * v, b))),
        ("clans_rect_button_pressed", lambda f: rounded(80 * f, 30 * f, 8 * f,
                                                        lambda u, v: (r * 0.7, g * 0.7, b * 0.7))),
        ("clans_rect_button_greyed", lambda f: rounded(80 * f, 30 * f, 8 * f, lambda u, v: (120, 120, 120))),
    ]


def in_game_pop_ups_cells():
    """The in-game look of the popups: the box, its two answer buttons, the entry's box and buttons."""
    return [
        ("ingame_box", lambda f: rounded(360 * f, 190 * f, 12 * f, lambda u, v: (70 - 20 * v, 50 - 10 * v, 40))),
        ("ingame_ok", lambda f: rounded(110 * f, 40 * f, 10 * f, lambda u, v: (80, 170 + 40 * (1 - v), 80))),
        ("ingame_no", lambda f: rounded(110 * f, 40 * f, 10 * f, lambda u, v: (190 + 40 * (1 - v), 70, 60))),
        ("check_box", lambda f: rounded(22 * f, 22 * f, 4 * f, lambda u, v: (235, 235, 235))),
        ("check_box_tick", lambda f: disc(10 * f, 0, lambda x, y: (40, 170, 60))),
    ] + rect_button_cells((230, 170, 50)) + nine_slice_cells("recess_blue", 10, (60, 50, 40), (30, 24, 20)) \
        + end_game_cells()


def end_game_cells():
    """The end-game screen: the title letters, the two avatars, the skull, the name banners and its buttons."""
    gold, grey = (255, 215, 40), (200, 60, 50)
    letters = [("victory_text_" + ch.lower(), ch, gold) for ch in "VICTORYWN"] + \
        [("defeat_text_" + ch.lower(), ch, grey) for ch in "DEFAT"]
    cells = []
    for name, ch, colour in letters:
        if any(existing == name for existing, _ in cells):
            continue
        cells.append((name, lambda f, ch=ch, colour=colour: text_cell(ch, 28 * f, colour)))
    return cells + [
        ("victory_avatar_glue", lambda f: disc(22 * f, 0, lambda x, y: (60, 200 - 40 * y, 90))),
        ("victory_avatar_super", lambda f: disc(22 * f, 0, lambda x, y: (230 - 40 * y, 120, 40))),
        ("defeat_skull", lambda f: disc(14 * f, 0, lambda x, y: (235 - 30 * y, 235 - 30 * y, 225))),
        ("banner_name_winner", lambda f: rounded(220 * f, 34 * f, 8 * f, legible(lambda u, v: (200, 160 - 30 * v, 40)))),
        ("banner_name_loser", lambda f: rounded(220 * f, 34 * f, 8 * f, lambda u, v: (110, 60 - 20 * v, 60))),
        ("ingame_home", lambda f: rounded(120 * f, 40 * f, 10 * f, lambda u, v: (60, 120 + 40 * (1 - v), 210))),
        ("ingame_upgrades", lambda f: rounded(120 * f, 40 * f, 10 * f, lambda u, v: (220, 150 + 40 * (1 - v), 40))),
        ("report_player", lambda f: rounded(90 * f, 36 * f, 8 * f, lambda u, v: (150, 60 + 30 * (1 - v), 60))),
    ]


def rules_popup_cells():
    """The rule popup's boxes (club and plain), its recessed frame and the tournament banner."""
    return [
        ("ingame_rule_box", lambda f: rounded(187 * f, 230 * f, 12 * f, lambda u, v: (60 + 40 * v, 30, 80 + 30 * v))),
        ("ingame_rule_box_blue", lambda f: rounded(187 * f, 230 * f, 12 * f, lambda u, v: (40, 70 + 30 * v, 160))),
        ("timer_banner", lambda f: rounded(80 * f, 26 * f, 6 * f, lambda u, v: (200, 50 + 30 * v, 40))),
    ] + nine_slice_cells("recess_blue", 10, (40, 70, 130), (20, 36, 80))


def rule_icons_cells():
    """The rule popup's close buttons, club and plain."""
    return [
        ("club_room_close", lambda f: disc(14 * f, 0, lambda x, y: (200, 150 + 40 * y, 40))),
        ("blue_close_icon", lambda f: disc(14 * f, 0, lambda x, y: (60, 110 + 40 * y, 220))),
    ]


def shared_screen_cells():
    """The main menu's note-paper answers: get it now and home."""
    return [
        ("get_now_button", lambda f: rounded(124 * f, 46 * f, 16 * f, lambda u, v: (250, 170 + 40 * (1 - v), 40))),
        ("home_button", lambda f: rounded(124 * f, 46 * f, 16 * f, lambda u, v: (90, 120 + 40 * (1 - v), 220))),
    ]


def avatar_cells():
    """The parts of the two built-in avatars: a body of each colour and the eye both share."""
    return [
        ("avatar_body_red", lambda f: disc(24 * f, 0, lambda x, y: (220 - 40 * y, 50, 40))),
        ("avatar_body_blue", lambda f: disc(24 * f, 0, lambda x, y: (40, 90, 220 - 40 * y))),
        ("avatar_eye", lambda f: disc(5 * f, 0, lambda x, y: (255, 255, 255))),
    ]


def slider_cells():
    """The slider's track (a long rounded bar) and its knob."""
    return [
        ("slider_track", lambda f: rounded(220 * f, 12 * f, 6 * f, lambda u, v: (60, 60, 80))),
        ("slider_knob", lambda f: disc(14 * f, 0, lambda x, y: (255, 210, 40))),
    ]


# The flag names of the players' country table, in its index order.
FLAG_NAMES = [
    "argentina", "australia", "austria", "belgium", "brazil", "bulgaria", "canada", "chile", "china", "colombia",
    "croatia",
    "czech_republic", "denmark", "estonia", "finland", "france", "germany", "greece", "hong_kong", "hungary",
    "india", "indonesia", "ireland", "israel", "italy", "japan", "latvia", "lithuania", "malaysia", "mexico",
    "netherlands", "new_zealand", "norway", "philippines", "poland", "portugal", "romania", "russia",
    "saudi_arabia", "singapore", "slovenia", "south_africa", "south_korea", "spain", "sweden", "switzerland",
    "taiwan", "thailand", "turkey", "uae", "uk", "ukraine", "usa", "vietnam",
]
FLAG_COLUMNS = 6


def flag_cell(name):
    """Three stripes whose colours and direction come from the name, so that each flag differs."""
    seed = zlib.crc32(name.encode("ascii"))
    colours = [((seed >> (8 * i)) & 0xFF, (seed >> (8 * i + 3)) & 0xFF, (seed >> (8 * i + 5)) & 0xFF)
               for i in range(3)]
    vertical = seed & 1

    def make(f):
        w, h = 24 * f, 16 * f

        def pixel(x, y):
            band = (3 * x // w) if vertical else (3 * y // h)
            return colours[band] + (255,)

        return w, h, pixel

    return ("flag_" + name, make)


def grid_sheet_files(base, size_class, factor, name, cells, columns):
    """Like sheet_files, with the cells (all of one size) in rows of the given number of columns."""
    made = [(cell_name, make(factor)) for cell_name, make in cells]
    w, h = made[0][1][0], made[0][1][1]
    gap = 2 * factor
    rows = (len(made) + columns - 1) // columns
    width, height = columns * (w + gap), rows * (h + gap)
    rects = [(cell_name, (i % columns) * (w + gap), (i // columns) * (h + gap), w, h)
             for i, (cell_name, _) in enumerate(made)]

    def pixel(x, y):
        column, row = x // (w + gap), y // (h + gap)
        index = row * columns + column
        if index >= len(made) or x % (w + gap) >= w or y % (h + gap) >= h:
            return (0, 0, 0, 0)
        return made[index][1][2](x % (w + gap), y % (h + gap))

    lines = "".join('    <Cell name="%s" x="%d" y="%d" w="%d" h="%d"/>\n' % r for r in rects)
    return [(os.path.join(base, size_class, name + ".png"), rgba_png(width, height, pixel)),
            (os.path.join(base, size_class, name + ".xml"), SHEET_XML.format(name=name, w=width, h=height, cells=lines))]


def wheel(radius, inner, colour):
    """A ring that fades round its circumference, so that its turning shows."""
    size = 2 * radius

    def pixel(x, y):
        dx, dy = x + 0.5 - radius, y + 0.5 - radius
        d = (dx * dx + dy * dy) ** 0.5
        cover = max(0.0, min(1.0, radius - d)) * max(0.0, min(1.0, d - inner))
        turn = (math.atan2(dy, dx) / (2 * math.pi)) % 1.0
        return colour + (clamp(255 * cover * (0.25 + 0.75 * turn)),)

    return size, size, pixel


def loading_cells():
    return [
        ("loading_backdrop", lambda f: solid(8 * f, 8 * f, (18, 24, 48, 255))),
        ("loading_plate", lambda f: disc(44 * f, 0, lambda x, y: (40, 56, 104))),
        ("loading_wheel", lambda f: wheel(28 * f, 20 * f, (255, 214, 64))),
        ("loading_text", lambda f: text_cell("LOADING", 14 * f, (255, 255, 255))),
        ("waiting_text", lambda f: text_cell("WAITING", 14 * f, (120, 220, 255))),
        ("loading_dot", lambda f: disc(2 * f, 0, lambda x, y: (255, 255, 255))),
        ("waiting_dot", lambda f: disc(2 * f, 0, lambda x, y: (120, 220, 255))),
    ]


def in_game_hud_cells():
    # The match HUD: the side strip a wide phone keeps beside the boards, the top bar and its panel.
    return [
        ("side_hud_bg", lambda f: rounded(88 * f, 300 * f, 6 * f, lambda u, v: (28 + 16 * u, 44 + 20 * u, 70 + 30 * u))),
        ("hud_top_bar", lambda f: rounded(240 * f, 28 * f, 8 * f, lambda u, v: (40 + 30 * (1 - v), 60 + 30 * (1 - v), 110))),
        ("hud_panel", lambda f: rounded(60 * f, 20 * f, 6 * f, lambda u, v: (230, 200 - 40 * v, 70))),
        ("energy_icon", lambda f: rounded(12 * f, 18 * f, 4 * f, lambda u, v: (228, 11 + 60 * v, 254))),
        # The opponent's board shaded where the local player may not build.
        ("no_entry", lambda f: rounded(32 * f, 32 * f, 4 * f, lambda u, v: (200, 40 + 30 * v, 40))),
        # The sending panel: the set box (and its too-dear look), the camo/regen marker and padlock, the income
        # arrows.
        ("tower_thumbs_box", lambda f: rounded(32 * f, 32 * f, 5 * f, lambda u, v: (40 + 20 * v, 70 + 20 * v, 120))),
        ("tower_thumbs_box_red", lambda f: rounded(32 * f, 32 * f, 5 * f, lambda u, v: (130 + 30 * v, 40, 40))),
        ("zorb_type_toggle", lambda f: disc(9 * f, 0, lambda x, y: (90, 230, 90))),
        ("zorb_padlock", lambda f: rounded(20 * f, 22 * f, 4 * f, lambda u, v: (200, 180 - 40 * v, 60))),
        ("cash_bonus_arrow", lambda f: arrow_up(12 * f, (0, 221, 0))),
        ("cash_bonus_arrow_red", lambda f: arrow_up(12 * f, (233, 0, 0))),
        # The aircraft patrol point's reticule.
        ("reticule_small", lambda f: disc(14 * f, 10 * f, lambda x, y: (255, 240, 120))),
    ]


def arrow_up(size, colour):
    """A filled triangle pointing up, antialiased over one pixel."""

    def pixel(x, y):
        half = (y + 0.5) / size * (size / 2.0)
        cover = max(0.0, min(1.0, half - abs(x + 0.5 - size / 2.0) + 0.5))
        return (colour[0], colour[1], colour[2], clamp(255 * cover))

    return size, size, pixel


def battle_card_cells():
    # The battle-card placement's zone labels and the burst's star.
    return [
        ("placement_towers", lambda f: text_cell("PLACE TOWER", 12 * f, (255, 255, 255))),
        ("placement_zorbs", lambda f: text_cell("SEND ZORBS", 12 * f, (255, 255, 255))),
        ("placement_defensive_power", lambda f: text_cell("DEFENSIVE POWER", 12 * f, (255, 255, 255))),
        ("placement_offensive_power", lambda f: text_cell("OFFENSIVE POWER", 12 * f, (255, 255, 255))),
        ("card_burst_ring", lambda f: disc(24 * f, 18 * f, lambda x, y: (255, 230, 140))),
    ]


# --- Area modules --------------------------------------------------------------------------------
# Each tools/screens/<area>.py may define SHEETS, a list of (sheet name, function returning cells), and
# LAYOUTS, a list of (asset path, function returning the layout). Cells for a sheet written below join
# that sheet; any other sheet name is a new sheet. Modules load in file-name order.

SCREEN_MODULE_FOLDER = os.path.join(ROOT, "tools", "screens")


def area_modules():
    sys.modules.setdefault("make_screens", sys.modules[__name__])
    modules = []
    if not os.path.isdir(SCREEN_MODULE_FOLDER):
        return modules
    for name in sorted(os.listdir(SCREEN_MODULE_FOLDER)):
        if not name.endswith(".py") or name.startswith("_"):
            continue
        spec = importlib.util.spec_from_file_location("screens_" + name[:-3],
                                                      os.path.join(SCREEN_MODULE_FOLDER, name))
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        modules.append(module)
    return modules


def area_sheets(modules):
    sheets = {}
    for module in modules:
        for sheet, cells in getattr(module, "SHEETS", []):
            sheets.setdefault(sheet, []).append(cells)
    return sheets


def area_layouts(modules):
    layouts = []
    for module in modules:
        layouts += list(getattr(module, "LAYOUTS", []))
    return layouts


BUILT_IN_SHEETS = set(re.findall(r'SpriteInfoXml name="([^"]+)"', SCREENS_XML))


def screens_xml(new_sheets):
    if not new_sheets:
        return SCREENS_XML
    entries = "".join('  <SpriteInfoXml name="%s"/>\n' % name for name in new_sheets)
    return SCREENS_XML.replace("  <Textures>\n", entries + "  <Textures>\n", 1)


def make_textures(modules=()):
    base = os.path.join(ROOT, "Assets", "Textures")
    extra = area_sheets(modules)
    new_sheets = [name for name in extra if name not in BUILT_IN_SHEETS]
    write(os.path.join(base, "Screens.xml"), screens_xml(new_sheets))

    def sheet(size_class, factor, name, cells_of):
        # A job: the sheet's cells (the built-in ones and the area modules' own) made and drawn in a worker.
        def job():
            cells = cells_of()
            for make in extra.get(name, []):
                cells = cells + make()
            return sheet_files(base, size_class, factor, name, cells)
        job.weight = factor * factor
        return job

    def splash(size_class, factor):
        def job():
            side = 64 * factor
            picture = rgba_png(side, side,
                               lambda x, y, s=side: (clamp(40 + 180 * x / s), clamp(20 + 90 * y / s), 120, 255))
            return [(os.path.join(base, size_class, "zuvo_splash.png"), picture)]
        return job

    def flags(size_class, factor):
        def job():
            return grid_sheet_files(base, size_class, factor, "championship_flags",
                                    [flag_cell(n) for n in FLAG_NAMES], FLAG_COLUMNS)
        job.weight = factor * factor
        return job

    def class_jobs(size_class, factor):
        jobs = [sheet(size_class, factor, name, list) for name in new_sheets]
        jobs += [sheet(size_class, factor, "shared_sheet", lambda: shared_cells() + social_shared_cells()),
                 sheet(size_class, factor, "lobby_screen", lambda: lobby_cells() + social_lobby_cells()),
                 sheet(size_class, factor, "loading_screen", loading_cells),
                 flags(size_class, factor),
                 sheet(size_class, factor, "in_game_hud", in_game_hud_cells),
                 sheet(size_class, factor, "shared_screen", shared_screen_cells),
                 sheet(size_class, factor, "clans_sheet", clans_cells),
                 sheet(size_class, factor, "rules_popup", rules_popup_cells),
                 sheet(size_class, factor, "rule_icons", rule_icons_cells),
                 sheet(size_class, factor, "in_game_pop_ups", in_game_pop_ups_cells),
                 sheet(size_class, factor, "shop_decals", shop_decal_cells),
                 sheet(size_class, factor, "shop_towers", shop_tower_cells),
                 sheet(size_class, factor, "championship", room_card_cells),
                 sheet(size_class, factor, "battle_cards", battle_card_cells),
                 sheet(size_class, factor, "daily_spin", daily_spin_cells),
                 sheet(size_class, factor, "map_preview_thumbs", lambda: map_thumb_cells() + medallion_cup_cells()),
                 sheet(size_class, factor, "championship_map_edges", map_edge_cells),
                 sheet(size_class, factor, "profile_edges", profile_edge_cells)]
        for decal, coloured, make in DECAL_SHEETS:
            cell = (decal + "_varo" + ("_colour" if coloured else ""), make)
            jobs.append(sheet(size_class, factor, "Decals/" + decal, lambda cell=cell: [cell]))
        jobs += [sheet(size_class, factor, "chat_sheet", chat_cells),
                 sheet(size_class, factor, "main_menu", main_menu_cells),
                 sheet(size_class, factor, "qx_open_badges", qx_open_badge_cells),
                 sheet(size_class, factor, "reward_badges", reward_badge_cells),
                 splash(size_class, factor)]
        return jobs

    # Each factor is drawn once, all its sheets side by side; another class at the same factor gets the same
    # files, since the pictures depend only on the factor.
    drawn = {}  # factor -> the size class drawn at it
    jobs = []
    for size_class, factor in SIZE_CLASSES:
        if factor not in drawn:
            drawn[factor] = size_class
            jobs += class_jobs(size_class, factor)
    run_jobs(jobs)
    for size_class, factor in SIZE_CLASSES:
        if drawn[factor] == size_class:
            continue
        source = os.path.join(base, drawn[factor])
        for path in [p for p in WRITTEN if p.startswith(source + os.sep)]:
            with open(path, "rb") as drawn_file:
                write(os.path.join(base, size_class, os.path.relpath(path, source)), drawn_file.read())


# --- Social widgets: power tree nodes and power icons ----------------------------------------------

def with_letters(cell, letters, cap):
    """The cell with white letters (cap pixels tall) laid over its middle."""
    w, h, face = cell
    lw, lh, glyph = text_cell(letters, cap, (255, 255, 255))

    def pixel(x, y):
        r, g, b, a = face(x, y)
        gx, gy = x - (w - lw) // 2, y - (h - lh) // 2
        if 0 <= gx < lw and 0 <= gy < lh:
            lr, lg, lb, la = glyph(gx, gy)
            t = la / 255.0
            r, g, b = (int(r + (lr - r) * t), int(g + (lg - g) * t), int(b + (lb - b) * t))
        return (r, g, b, a)

    return w, h, pixel


def badge(size, colour, letter):
    """A round icon of the colour with a white letter (or a few) on it."""
    return lambda f: with_letters(disc(size * f // 2, 0, lambda x, y: colour), letter, max(6, size * f // 3))


# The powers' tiles by category: a tree's root and its three rows of four (the powers screen and the lobby's power
# selection draw the five trees).
POWER_TREES = [("Track", 10, (200, 80, 30)), ("Zorb", 24, (180, 40, 120)), ("Tower", 38, (40, 90, 190)),
               ("Sabotage", 51, (100, 50, 170)), ("Economy", 64, (30, 120, 50))]


def power_names():
    """The power factory's type names and display names, by power number."""
    with open(os.path.join(ROOT, "tools", "flag_tables.json"), encoding="utf-8") as source:
        owners = json.load(source)["owners"]
    tables = {table["name"]: table["names"] for owner in owners if owner["owner"] == "CPowerFactory"
              for table in owner["tables"]}
    return tables["PowerName"], tables["PowerDisplayName"]


def power_definition_icons():
    """The "Icon" of each shipped power definition, by type name."""
    folder = os.path.join(ROOT, "Assets", "JSON", "PowerDefinitions")
    icons = {}
    for name in sorted(os.listdir(folder)):
        if name.endswith(".power"):
            with open(os.path.join(folder, name), encoding="utf-8") as source:
                definition = json.load(source)
            icons[definition["TypeName"]] = definition["Icon"]
    return icons


def initials(display_name):
    """A power's mark on its tile: the first letters of its name's words, or the first two of a one-word name."""
    words = display_name.upper().split()
    return "".join(word[0] for word in words[:3]) if len(words) > 1 else words[0][:2]


def power_icons():
    """(sprite, mark, colour) for every power of the five trees: a power with a definition under the definition's
    "Icon", any other under its type name (the sprite the tree shows for it)."""
    type_names, display_names = power_names()
    defined = power_definition_icons()
    icons = []
    for _, root, colour in POWER_TREES:
        for power in range(root, root + 13):
            name = type_names[power]
            icons.append((defined.get(name, name), initials(display_names[power]), colour))
    return icons


def greyed(colour):
    """A colour's grey of equal brightness, dimmed."""
    grey = 0.6 * (0.3 * colour[0] + 0.59 * colour[1] + 0.11 * colour[2])
    return (grey, grey, grey)


def social_shared_cells():
    cells = [
        ("round_button", lambda f: disc(24 * f, 0, lambda x, y: (70, 140 - 40 * y, 230))),
        ("round_button_grey", lambda f: disc(24 * f, 0, lambda x, y: (130 - 30 * y, 130 - 30 * y, 130 - 30 * y))),
        ("round_button_green", lambda f: disc(24 * f, 0, lambda x, y: (60, 190 - 40 * y, 70))),
        ("round_button_red", lambda f: disc(24 * f, 0, lambda x, y: (200 - 40 * y, 60, 50))),
        ("small_yellow_arrow", lambda f: disc(5 * f, 0, lambda x, y: (255, 200, 0))),
        ("no_powers", lambda f: disc(20 * f, 16 * f, lambda x, y: (220, 30, 30))),
    ]
    for name, mark, colour in power_icons():
        cells.append((name, badge(30, colour, mark)))
        cells.append((name + "_greyed", badge(30, greyed(colour), mark)))
    return cells


def shine(f):
    """A soft white highlight over the top half of a round button: see-through, so the button's face and icon
    show under it."""
    size = int(44 * f)

    def pixel(x, y):
        u, v = (x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1
        d = (u * u + ((v + 0.35) * 1.8) ** 2) ** 0.5
        return (255, 255, 255, clamp(110 * max(0.0, 1.0 - d)))

    return size, size, pixel


def social_lobby_cells():
    return [
        ("yellow_button_flash", lambda f: disc(26 * f, 22 * f, lambda x, y: (255, 220, 40))),
        ("button_tab_shine", shine),
        ("wins_icon", lambda f: disc(9 * f, 0, lambda x, y: (0, 200, 0))),
        ("cards_wins_icon", lambda f: rounded(14 * f, 18 * f, 3 * f, lambda u, v: (0, 200, 0))),
        ("losses_icon", lambda f: disc(9 * f, 0, lambda x, y: (220, 0, 0))),
        ("leaderboards_wins_losses_icon", lambda f: disc(14 * f, 0, lambda x, y: (0, 200, 0) if x < 0 else (220, 0, 0))),
        ("card_win_losses_icon", lambda f: rounded(20 * f, 26 * f, 4 * f,
                                                   lambda u, v: (0, 200, 0) if u < 0.5 else (220, 0, 0))),
        ("small_tick_icon", lambda f: disc(8 * f, 0, lambda x, y: (60, 230, 60))),
        ("loading_wheel_small", lambda f: wheel(10 * f, 7 * f, (255, 214, 64))),
        ("loading_wheel", lambda f: wheel(22 * f, 16 * f, (255, 214, 64))),
        ("player_badge_blue", lambda f: disc(14 * f, 0, lambda x, y: (60, 110, 220))),
        ("player_badge_red", lambda f: disc(14 * f, 0, lambda x, y: (220, 70, 60))),
        # The spy card's slots: a recess, its number until a tower is chosen, and the bonus slot's mark.
        ("selected_tower_recess", lambda f: rounded(40 * f, 40 * f, 8 * f, lambda u, v: (30 + 20 * v, 34 + 20 * v, 60))),
        ("selected_tower_01_text", lambda f: text_cell("1", 12 * f, (200, 210, 240))),
        ("selected_tower_02_text", lambda f: text_cell("2", 12 * f, (200, 210, 240))),
        ("selected_tower_03_text", lambda f: text_cell("3", 12 * f, (200, 210, 240))),
        ("bonus_tower_question_mark", lambda f: disc(10 * f, 0, lambda x, y: (255, 200, 0) if abs(x) < 0.3 else (120, 90, 0))),
    ]


def profile_edge_cells():
    # The sheet "profile_edges": the lobby's player card panels.
    return [
        ("player_card_panel_blue", lambda f: rounded(230 * f, 70 * f, 12 * f, lambda u, v: (40, 80 + 30 * v, 170))),
        ("player_card_panel_red", lambda f: rounded(230 * f, 70 * f, 12 * f, lambda u, v: (170, 50 + 20 * v, 50))),
    ]


def player_profile_panel(colour):
    def make():
        sprite = "player_card_panel_" + colour
        return stage(0.1, [(sprite, "profile_edges")], [actor(1, sprite, (0, 0))],
                     [{"spriteuid": 1, "stage": [key(0.0, (0, 0))]}])
    return make


# The won badges of the friends and world leaderboards and the ladder, at the normal, tiny and small sizes.
REWARD_BADGES = [("black_diamond", (40, 40, 50)), ("red_diamond", (220, 40, 60)), ("diamond", (150, 220, 250)),
                 ("gold", (250, 200, 40)), ("silvergold", (220, 210, 150)), ("silverx2", (200, 205, 215)),
                 ("silverx1", (180, 185, 195)), ("bronzex1", (200, 120, 60))]
REWARD_BADGE_SIZES = [("badge_%s", 20), ("badge_tiny_%s", 6), ("badge_small_%s", 12)]


def reward_badge_cells():
    cells = []
    for form, radius in REWARD_BADGE_SIZES:
        for name, (r, g, b) in REWARD_BADGES:
            colour = (r, g, b)
            cells.append((form % name, lambda f, c=colour, rad=radius: disc(
                rad * f, 0, lambda x, y, c=c: tuple(v * (1.1 - 0.3 * y) for v in c))))
    return cells


CHAT_FACES = [("chat_face_happy", (250, 210, 60)), ("chat_face_sad", (90, 150, 240)),
              ("chat_face_angry", (230, 70, 50))]


def chat_cells():
    cells = [
        ("chat_icon", lambda f: disc(20 * f, 0, lambda x, y: (250, 250, 250) if y < 0.35 else (60, 160, 230))),
        ("chat_bubble_circle", lambda f: disc(34 * f, 0, lambda x, y: (255, 255, 255))),
        ("chat_bubble_body", lambda f: rounded(150 * f, 44 * f, 18 * f, lambda u, v: (255, 255, 255))),
        ("chat_bubble_tail", lambda f: disc(8 * f, 0, lambda x, y: (255, 255, 255))),
        ("chat_switch_arrow", lambda f: disc(8 * f, 0, lambda x, y: (255, 200, 40) if x > -0.4 else (0, 0, 0))),
        ("chat_switch_plate", lambda f: rounded(110 * f, 30 * f, 12 * f, lambda u, v: (40, 40, 70))),
        ("chat_face_eye", lambda f: disc(4 * f, 0, lambda x, y: (30, 30, 30))),
    ]
    for name, colour in CHAT_FACES:
        cells.append((name, lambda f, c=colour: disc(24 * f, 0, lambda x, y, c=c: c)))
    return cells


def chat_bubble(scale_x):
    def make():
        return stage(0.1, [("chat_bubble_body", "chat_sheet"), ("chat_bubble_tail", "chat_sheet")],
                     [actor(1, "chat_bubble_body", (0, 0), scale=(scale_x, 1)), actor(2, "chat_bubble_tail", (-50, 24))],
                     [{"spriteuid": 1, "stage": [key(0.0, (0, 0), (scale_x, 1))]},
                      {"spriteuid": 2, "stage": [key(0.0, (-50, 24))]}])
    return make


def chat_switching():
    return stage(0.1, [("chat_switch_plate", "chat_sheet")], [actor(1, "chat_switch_plate", (0, 0))],
                 [{"spriteuid": 1, "stage": [key(0.0, (0, 0))]}])


def chat_face(name, animated):
    def make():
        sprites = [(name, "chat_sheet"), ("chat_face_eye", "chat_sheet")]
        actors = [actor(1, name, (0, 0)), actor(2, "chat_face_eye", (-8, -6)), actor(3, "chat_face_eye", (8, -6))]
        if not animated:
            return stage(0.1, sprites, actors, [{"spriteuid": u, "stage": [key(0.0, a["Position"])]}
                                                for u, a in zip((1, 2, 3), actors)])
        timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0)), key(0.5, (0, -4), (1.1, 0.9)), key(1.0, (0, 0))]},
                     {"spriteuid": 2, "stage": [key(0.0, (-8, -6)), key(0.5, (-8, -10)), key(1.0, (-8, -6))]},
                     {"spriteuid": 3, "stage": [key(0.0, (8, -6)), key(0.5, (8, -10)), key(1.0, (8, -6))]}]
        return stage(1.0, sprites, actors, timelines)
    return make


def speech_bubble():
    # Grows out of its tail over 0.25 s; played backward it shrinks away.
    sprites = [("chat_bubble_body", "chat_sheet"), ("chat_bubble_tail", "chat_sheet")]
    actors = [actor(1, "chat_bubble_body", (0, 0), scale=(0.4, 0.6)), actor(2, "chat_bubble_tail", (-16, 14))]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (-16, 14), (0, 0)), key(0.2, (0, -2), (0.44, 0.66)),
                                            key(0.25, (0, 0), (0.4, 0.6))]},
                 {"spriteuid": 2, "stage": [key(0.0, (-16, 14), (0, 0)), key(0.1, (-16, 14), (1, 1)),
                                            key(0.25, (-16, 14), (1, 1))]}]
    return stage(0.25, sprites, actors, timelines)


def key_rayburst():
    sprites = [("splash_ring", "lobby_screen")]
    actors = [actor(1, "splash_ring", (0, 0), alpha=0.8)]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0), (0.8, 0.8), alpha=0.8),
                                            key(1.0, (0, 0), (1.2, 1.2), angle=90.0, alpha=0.8)]}]
    return stage(1.0, sprites, actors, timelines)


CHAT_FOLDER = "Assets/JSON/UILayout/Canned Chat/"
SOCIAL_LAYOUTS = [("Assets/JSON/UILayout/Lobby Screen/Profiles/%s_player_profile_panel.json" % colour,
                   player_profile_panel(colour)) for colour in ("blue", "red")] + [
    (CHAT_FOLDER + "chat_bubble_0%d.json" % number, chat_bubble(scale)) for number, scale in ((1, 1.0), (2, 0.8),
                                                                                             (3, 0.6))] + [
    (CHAT_FOLDER + "chat_switching.json", chat_switching),
    ("Assets/JSON/UILayout/Lobby Screen/key_rayburst.json", key_rayburst),
    ("Assets/JSON/UILayout/speech_bubble.json", speech_bubble)] + [
    (CHAT_FOLDER + name + suffix, chat_face(name, animated)) for name, _ in CHAT_FACES
    for suffix, animated in ((".json", False), ("_animation.json", True))]


def signal_lobby():
    # The connection bars at times 0 (bad: one red bar), 1 (medium: two) and 2 (good: all three).
    sprites = [("signal_bar_%d" % n, "lobby_screen") for n in (1, 2, 3)]
    places = {1: (-8, 5), 2: (0, 2.5), 3: (8, 0)}
    actors = [actor(n, "signal_bar_%d" % n, places[n]) for n in (1, 2, 3)]

    def shown(n, level):
        return 1.0 if level >= n - 1 else 0.15

    timelines = [{"spriteuid": n, "stage": [key(t, places[n], alpha=shown(n, t)) for t in (0.0, 1.0, 2.0)]}
                 for n in (1, 2, 3)]
    return stage(2.0, sprites, actors, timelines)


def player_gradient(colour):
    def make():
        sprite = colour + "_player_gradient"
        return stage(0.1, [(sprite, "lobby_screen")], [actor(1, sprite, (0, 0))],
                     [{"spriteuid": 1, "stage": [key(0.0, (0, 0))]}])
    return make


LOBBY_SETUP_LAYOUTS = [("Assets/JSON/UILayout/signal_lobby.json", signal_lobby)] + [
    ("Assets/JSON/UILayout/In Game Pop Ups/%s.json" % box, lambda box=box: popup_box(box, "rules_popup"))
    for box in ("ingame_rule_box", "ingame_rule_box_blue")] + [
    ("Assets/JSON/UILayout/Lobby Screen/%s_player_gradient.json" % colour, player_gradient(colour))
    for colour in ("blue", "red")]


# --- Layouts ---------------------------------------------------------------------------------------

def actor(uid, sprite, position, scale=(1, 1), alpha=1.0, texture=None):
    return {"type": 1, "uid": uid, "sprite": sprite, "Position": list(position), "Scale": list(scale),
            "Alignment": [0, 0], "Angle": 0.0, "Alpha": alpha, "Shown": True}


def key(time, position, scale=(1, 1), angle=0.0, alpha=1.0):
    return {"Time": round(time, 4), "Position": [round(v, 4) for v in position],
            "Scale": [round(v, 4) for v in scale], "Angle": round(angle, 4), "Alpha": round(alpha, 4)}


def stage(length, sprites, actors, timelines):
    return {
        "stageOptions": {"Version": 1, "StageLength": length,
                         "SpriteInfo": [{"SpriteInfo": s, "Texture": t} for s, t in sprites]},
        "actors": actors,
        "timelines": sorted(timelines, key=lambda t: t["spriteuid"]),
        "events": [],
        "customvariables": [],
    }


def tavro_splash():
    # The logo grows in, its ring turns up behind it, and a streak crosses it after 0.8 s (the "SCHWING").
    sprites = [("splash_ring", "lobby_screen"), ("splash_logo", "lobby_screen"), ("splash_core", "lobby_screen"),
               ("splash_streak", "lobby_screen")]
    actors = [actor(1, "splash_ring", (0, 0)), actor(2, "splash_logo", (0, 0)), actor(3, "splash_core", (0, 0)),
              actor(4, "splash_streak", (-140, 0), alpha=0.0)]
    timelines = [
        {"spriteuid": 1, "stage": [key(0.0, (0, 0), (0.2, 0.2), alpha=0.0), key(0.5, (0, 0), (1.6, 1.6), alpha=0.8),
                                   key(1.6, (0, 0), (1.8, 1.8), angle=30.0, alpha=0.6)]},
        {"spriteuid": 2, "stage": [key(0.0, (0, 0), (0.6, 0.6)), key(0.4, (0, 0), (1.1, 1.1)),
                                   key(0.6, (0, 0), (1.0, 1.0)), key(1.6, (0, 0), (1.0, 1.0))]},
        {"spriteuid": 3, "stage": [key(0.0, (0, 0), (0.0, 0.0)), key(0.6, (0, 0), (1.0, 1.0)),
                                   key(1.6, (0, 0), (1.0, 1.0))]},
        {"spriteuid": 4, "stage": [key(0.0, (-140, 0), alpha=0.0), key(0.75, (-140, 0), alpha=0.0),
                                   key(0.85, (-60, 0), alpha=1.0), key(1.05, (140, 0), alpha=0.0),
                                   key(1.6, (140, 0), alpha=0.0)]},
    ]
    return stage(1.6, sprites, actors, timelines)


def stand_in():
    # The frame behind a stand-in screen's name.
    sprites = [("panel", "shared_sheet")]
    actors = [actor(1, "panel", (0, 0), scale=(3.5, 2.5))]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0), (3.5, 2.5))]}]
    return stage(0.1, sprites, actors, timelines)


def large_wooden_panel():
    # The info box's panel: one wooden board, 300 by 180.
    sprites = [("large_wooden_panel", "shared_sheet")]
    actors = [actor(1, "large_wooden_panel", (0, 0))]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0))]}]
    return stage(0.1, sprites, actors, timelines)


def loading_screen():
    # The intro dims the screen and grows the plate that holds the wheel and, as part 1, the text; the rest
    # pose is at 0.2 s, and the reveal fades it all away by the end.
    sprites = [("loading_backdrop", "loading_screen"), ("loading_plate", "loading_screen")]
    actors = [actor(2, "loading_backdrop", (0, 0), scale=(200, 120), alpha=0.0),
              actor(1, "loading_plate", (0, 0), scale=(0.2, 0.2), alpha=0.0)]
    timelines = [
        {"spriteuid": 1, "stage": [key(0.0, (0, 0), (0.2, 0.2), alpha=0.0), key(0.2, (0, 0), (1, 1)),
                                   key(0.4, (0, 0), (1.3, 1.3), alpha=0.0)]},
        {"spriteuid": 2, "stage": [key(0.0, (0, 0), (200, 120), alpha=0.0), key(0.2, (0, 0), (200, 120)),
                                   key(0.4, (0, 0), (200, 120), alpha=0.0)]},
    ]
    return stage(0.4, sprites, actors, timelines)


def game_hud():
    # The match HUD's top bar (part 1) with the money and lives panels (parts 2 and 3) on it.
    sprites = [("hud_top_bar", "in_game_hud"), ("hud_panel", "in_game_hud")]
    actors = [actor(1, "hud_top_bar", (0, 0)), actor(2, "hud_panel", (-80, 0)), actor(3, "hud_panel", (80, 0))]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0))]}, {"spriteuid": 2, "stage": [key(0.0, (-80, 0))]},
                 {"spriteuid": 3, "stage": [key(0.0, (80, 0))]}]
    return stage(0.1, sprites, actors, timelines)


def zorb_sets():
    # The sets the sending panel offers, row by row: the first cell of each row from "Top", the second from
    # "Bottom"; each is read from its ".zorbset" definition.
    # The tutorial points at the first three buttons: RedGroup1, PinkSpaced1, BlackSpaced1.
    return {"Top": ["RedGroup1", "BlackSpaced1", "LeadSpaced1"], "Bottom": ["PinkSpaced1", "BlueSpaced1", "VAROGroup1"]}


def small_reticule():
    # The aircraft patrol point's marker: the ring, pulsing a little.
    sprites = [("reticule_small", "in_game_hud")]
    actors = [actor(1, "reticule_small", (0, 0))]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0)), key(0.5, (0, 0), (1.15, 1.15)), key(1.0, (0, 0))]}]
    return stage(1.0, sprites, actors, timelines)


def card_place_burst():
    # Where a card is played: a ring that grows and fades over a third of a second.
    sprites = [("card_burst_ring", "battle_cards")]
    actors = [actor(1, "card_burst_ring", (0, 0), scale=(0.3, 0.3))]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0), (0.3, 0.3)), key(0.33, (0, 0), (1.6, 1.6), alpha=0.0)]}]
    return stage(0.33, sprites, actors, timelines)


def do_not_cross_area():
    # The no-entry area over the opponent's board: one shading stretched over the board's 240 by 320 units.
    sprites = [("no_entry", "in_game_hud")]
    actors = [actor(1, "no_entry", (0, 0), scale=(7.5, 10), alpha=0.25)]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0), (7.5, 10), alpha=0.25)]}]
    return stage(0.1, sprites, actors, timelines)


def card_flip():
    # A card turn: part 1 (the face turning away) narrows to its edge, then part 2 (the face turning into
    # view) widens from it.
    sprites = [("panel", "shared_sheet")]
    actors = [actor(1, "panel", (0, 0)), actor(2, "panel", (0, 0), scale=(0, 1))]
    timelines = [
        {"spriteuid": 1, "stage": [key(0.0, (0, 0)), key(0.15, (0, 0), (0, 1)), key(0.3, (0, 0), (0, 1))]},
        {"spriteuid": 2, "stage": [key(0.0, (0, 0), (0, 1)), key(0.15, (0, 0), (0, 1)), key(0.3, (0, 0))]},
    ]
    return stage(0.3, sprites, actors, timelines)


def flashing_button(sprite="button", sheet="shared_sheet"):
    # A game button: idle at 0 s, pressed (smaller, dimmer) at 0.1 s, then the flash grows and brightens it
    # and settles back to the idle look at the end.
    sprites = [(sprite, sheet)]
    actors = [actor(1, sprite, (0, 0))]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0)), key(0.1, (0, 0), (0.94, 0.94), alpha=0.8),
                                            key(0.2, (0, 0), (1.12, 1.12)), key(0.3, (0, 0))]}]
    return stage(0.3, sprites, actors, timelines)


def popup_box(sprite, sheet):
    # A popup's box: one panel, its size the box's.
    sprites = [(sprite, sheet)]
    actors = [actor(1, sprite, (0, 0))]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0))]}]
    return stage(0.1, sprites, actors, timelines)


def boost_badge(sprite):
    # A promotion badge of the store button: a slow pulse, which the button holds on its first frame.
    def make():
        sprites = [(sprite, "shared_sheet")]
        actors = [actor(1, sprite, (0, 0))]
        timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0)), key(0.6, (0, 0), (1.08, 1.08)), key(1.2, (0, 0))]}]
        return stage(1.2, sprites, actors, timelines)

    return make


BOOST_BADGES = [("frontend_boost_sale.json", "boost_badge_sale"),
                ("frontend_boost_medallions.json", "boost_badge_medallions"),
                ("frontend_boost_club_medallions.json", "boost_badge_club_medallions"),
                ("frontend_boost_energy.json", "boost_badge_energy")]


def tower_button():
    # A lobby tower slot: idle at 0 s, pressed at 0.1 s, locked (dim) at 0.2 s.
    sprites = [("tower_button_bg", "lobby_screen")]
    actors = [actor(1, "tower_button_bg", (0, 0))]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0)), key(0.1, (0, 0), (0.92, 0.92), alpha=0.85),
                                            key(0.2, (0, 0), alpha=0.35)]}]
    return stage(0.2, sprites, actors, timelines)


# --- Room cards --------------------------------------------------------------------------------------
# The room selection's cards: the two card faces, the entry and watch-ad buttons in their three looks, the
# info icons and the timer banner (the sheet "championship"), and the layouts of "Championship/": the card's
# two turns (part 1 the face turning away, part 2 the face turning into view) and the timer banner.

def button_cells(name, width, height, face, legible_under=True):
    """A button in its three looks: its face (dark enough for white labels, unless asked otherwise), pressed
    (darker) and greyed."""
    r, g, b = face

    def colour(u, v):
        return (r, g - 40 * v, b)

    return [(name, lambda f: rounded(width * f, height * f, 12 * f, legible(colour) if legible_under else colour)),
            (name + "_pressed", lambda f: rounded(width * f, height * f, 12 * f,
                                                  lambda u, v: (r * 0.7, g * 0.7, b * 0.7))),
            (name + "_greyed", lambda f: rounded(width * f, height * f, 12 * f, lambda u, v: (128, 128, 128)))]


# The rooms' pictures on their cards' fronts, by the room's "ImageIndex": sky, the ground of a map of the
# game's and the track winding across it.
ROOM_PICTURES = [((120, 190, 240), (70, 150, 60)), ((110, 170, 230), (40, 110, 170)),
                 ((240, 170, 110), (170, 80, 50)), ((150, 210, 230), (40, 160, 150))]


def room_picture(sky, ground):
    def colour(u, v):
        if v < 0.45:
            return tuple(c + (255 - c) * 0.3 * (1 - v / 0.45) for c in sky)
        track = abs(v - 0.72 - 0.12 * math.sin(u * 2 * math.pi)) < 0.06
        return (225, 200, 150) if track else tuple(c * (1 - 0.3 * (v - 0.45)) for c in ground)
    return lambda f: rounded(160 * f, 40 * f, 8 * f, colour)


def room_card_cells():
    pictures = [("room_picture_%d" % index, room_picture(sky, ground)) for index, (sky, ground) in enumerate(ROOM_PICTURES)]
    return pictures + [
        ("room_card_front", lambda f: rounded(187 * f, 260 * f, 14 * f, lambda u, v: (235, 225 - 40 * v, 190))),
        ("room_card_back", lambda f: rounded(187 * f, 260 * f, 14 * f, lambda u, v: (60, 90, 160 - 50 * v))),
        ("blue_info_icon", lambda f: disc(11 * f, 0, lambda x, y: (60, 130, 230))),
        ("grey_info_icon", lambda f: disc(11 * f, 0, lambda x, y: (140, 140, 140))),
        ("timer_banner", lambda f: rounded(170 * f, 26 * f, 6 * f, lambda u, v: (200, 50 + 30 * v, 40))),
    ] + button_cells("unlock_button_large", 120, 44, (70, 190, 80)) + \
        button_cells("unlock_button_square", 70, 56, (240, 170, 40), legible_under=False)


def room_card_turn(away, into, sheets=("championship", "championship")):
    # Part 1 narrows to its edge, then part 2 widens from it; each face from its sheet.
    def make():
        sprites = [(away, sheets[0]), (into, sheets[1])]
        actors = [actor(1, away, (0, 0)), actor(2, into, (0, 0), scale=(0, 1))]
        timelines = [
            {"spriteuid": 1, "stage": [key(0.0, (0, 0)), key(0.15, (0, 0), (0, 1)), key(0.3, (0, 0), (0, 1))]},
            {"spriteuid": 2, "stage": [key(0.0, (0, 0), (0, 1)), key(0.15, (0, 0), (0, 1)), key(0.3, (0, 0))]},
        ]
        return stage(0.3, sprites, actors, timelines)

    return make


ROOM_CARD_FOLDER = "Assets/JSON/UILayout/Championship/"
ROOM_CARD_LAYOUTS = [
    (ROOM_CARD_FOLDER + "level_card_back_to_front.json", room_card_turn("room_card_back", "room_card_front")),
    (ROOM_CARD_FOLDER + "level_card_front_to_back.json", room_card_turn("room_card_front", "room_card_back")),
    (ROOM_CARD_FOLDER + "timer_banner.json", lambda: popup_box("timer_banner", "championship")),
]


# --- Main menu -------------------------------------------------------------------------------------
# The hub's scenery (the sheet "main_menu": sky, clouds, the foreground's parts, the darkening overlay and
# the daily-spin button), its buttons' faces and icons (in "lobby_screen"), its side boxes, information bar
# and account button (in "shared_sheet"), and the layouts of "Main Menu/", "Daily Spin/" and the badge.

def main_menu_cells():
    def cloud(width, height):
        return lambda f: rounded(width * f, height * f, height * f // 2, lambda u, v: (250, 250, 255 - 20 * v))

    return [
        ("sky", lambda f: rounded(64 * f, 64 * f, 0, lambda u, v: (70 + 90 * v, 140 + 70 * v, 230 - 20 * v))),
        ("cloud_01", cloud(84, 28)), ("cloud_02", cloud(64, 22)), ("cloud_03", cloud(104, 34)),
        ("ground", lambda f: rounded(64 * f, 32 * f, 0, lambda u, v: (70 - 30 * v, 150 - 60 * v, 60 - 20 * v))),
        ("village", lambda f: rounded(150 * f, 60 * f, 8 * f, lambda u, v: (170 - 40 * v, 120 - 30 * v, 80))),
        ("raziri", lambda f: rounded(34 * f, 56 * f, 14 * f, lambda u, v: (150, 60 + 60 * v, 200))),
        ("sparkle", lambda f: star(6 * f, lambda x, y: (255, 250, 180))),
        ("fire_rocks", lambda f: rounded(56 * f, 20 * f, 8 * f, lambda u, v: (110 - 30 * v, 100 - 30 * v, 90))),
        ("dark_overlay", lambda f: solid(8 * f, 8 * f, (0, 0, 20, 255))),
        ("vorn_spin_button", lambda f: disc(26 * f, 0, lambda x, y: (90, 110 - 30 * y, 200))),
        ("vorn_spin_button_ready", lambda f: disc(26 * f, 0, lambda x, y: (250, 200 - 40 * y, 40))),
    ] + [("fire_0%d" % i, lambda f, i=i: rounded(12 * f, (16 + 2 * i) * f, 6 * f,
                                                   lambda u, v: (255, 200 - 140 * v, 40))) for i in range(1, 5)]


def main_menu_lobby_cells():
    # The menu buttons stand a row step (36 on narrow phones) apart: a face no taller than that.
    def face(colour):
        r, g, b = colour
        return lambda f: rounded(240 * f, 36 * f, 14 * f, lambda u, v: (r - 40 * v, g - 40 * v, b - 30 * v))

    def icon(colour):
        return lambda f: disc(20 * f, 0, lambda x, y, c=colour: (c[0], c[1] - 30 * y, c[2]))

    return [
        ("main_menu_button_face", face((250, 210, 70))),
        ("arena_button_face", face((250, 130, 60))),
        ("play_icon", icon((255, 220, 60))), ("vorn_2_icon", icon((200, 90, 240))),
        ("play_with_friends_icon", icon((90, 230, 110))), ("vorn_tv_icon", icon((240, 80, 80))),
        ("towers_powers_icon", icon((250, 250, 250))),
        ("side_button", lambda f: rounded(104 * f, 48 * f, 12 * f, lambda u, v: (60, 90 - 30 * v, 170))),
        ("weekly_icon", lambda f: star(14 * f, lambda x, y: (255, 210, 60))),
        ("clans_icon", lambda f: disc(14 * f, 8 * f, lambda x, y: (230, 230, 240))),
        ("news_button", lambda f: rounded(72 * f, 48 * f, 12 * f, lambda u, v: (230, 90 - 30 * v, 60))),
    ]


def main_menu_shared_cells():
    return [
        ("info_bar_bg_curve", lambda f: rounded(64 * f, 34 * f, 10 * f, lambda u, v: (40, 40 + 20 * (1 - v), 80))),
        ("sound_white_bg_box", lambda f: rounded(44 * f, 44 * f, 10 * f, lambda u, v: (245, 245, 250 - 30 * v))),
        ("settings_icon", lambda f: disc(13 * f, 5 * f, lambda x, y: (90, 90, 110))),
        ("patch_notes_icon", lambda f: rounded(20 * f, 24 * f, 3 * f, lambda u, v: (90, 110, 160))),
        ("velo_button", lambda f: rounded(150 * f, 44 * f, 12 * f, lambda u, v: (250, 250, 255 - 40 * v))),
        ("velo_icon", lambda f: disc(14 * f, 0, lambda x, y: (60, 150, 240))),
        ("help_icon", lambda f: disc(12 * f, 0, lambda x, y: (60, 200, 120))),
        ("notification_badge", lambda f: disc(9 * f, 0, lambda x, y: (235, 30, 30))),
    ]


def qx_open_badge_cells():
    return [("qx_open_icon", lambda f: disc(18 * f, 0, lambda x, y: (60, 200, 190)))]


def single(sprite, sheet, position=(0, 0), scale=(1, 1), alpha=1.0):
    return stage(0.1, [(sprite, sheet)], [actor(1, sprite, position, scale, alpha)],
                 [{"spriteuid": 1, "stage": [key(0.0, position, scale, alpha=alpha)]}])


def main_menu_foreground():
    # The ground along the bottom edge with the village, its guardian, the fire and a sparkle; the intro plays
    # it once: the village rises into place, the fire flickers and the sparkle crosses the sky.
    parts = [("ground", (0, 130), (10, 2)), ("village", (-150, 92), (1, 1)), ("raziri", (150, 88), (1, 1)),
             ("fire_rocks", (60, 112), (1, 1)), ("fire_01", (48, 98), (1, 1)), ("fire_02", (56, 96), (1, 1)),
             ("fire_03", (64, 97), (1, 1)), ("fire_04", (72, 99), (1, 1)), ("sparkle", (-200, -60), (1, 1))]
    sprites = [(name, "main_menu") for name, _, _ in parts]
    actors = [actor(i + 1, name, position, scale) for i, (name, position, scale) in enumerate(parts)]
    timelines = []
    for i, (name, (x, y), scale) in enumerate(parts):
        if name == "village":
            keys = [key(0.0, (x, y + 60), scale), key(1.2, (x, y), scale)]
        elif name == "raziri":
            keys = [key(0.0, (x, y + 80), scale), key(0.6, (x, y + 80), scale), key(1.2, (x, y), scale)]
        elif name.startswith("fire_0"):
            keys = [key(0.0, (x, y), (1, 0.2)), key(0.6, (x, y), (1, 1.2)), key(1.2, (x, y), scale)]
        elif name == "sparkle":
            keys = [key(0.0, (x, y), alpha=0.0), key(0.6, (0, -90)), key(1.2, (200, -60), alpha=0.0)]
        else:
            keys = [key(0.0, (x, y), scale), key(1.2, (x, y), scale)]
        timelines.append({"spriteuid": i + 1, "stage": keys})
    return stage(1.2, sprites, actors, timelines)


def info_bar():
    # Two halves of the bar meeting at the centre, along the top edge (the menu stretches it to the width).
    sprites = [("info_bar_bg_curve", "shared_sheet")]
    actors = [actor(1, "info_bar_bg_curve", (-32, -143)), actor(2, "info_bar_bg_curve", (32, -143), scale=(-1, 1))]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (-32, -143))]},
                 {"spriteuid": 2, "stage": [key(0.0, (32, -143), (-1, 1))]}]
    return stage(0.1, sprites, actors, timelines)


def notification_badge():
    sprites = [("notification_badge", "shared_sheet")]
    actors = [actor(1, "notification_badge", (0, 0))]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0)), key(0.4, (0, 0), (1.2, 1.2)), key(0.8, (0, 0))]}]
    return stage(0.8, sprites, actors, timelines)


def spin_button(sprite, pulse):
    def make():
        sprites = [(sprite, "main_menu")]
        actors = [actor(1, sprite, (0, 0))]
        keys = [key(0.0, (0, 0)), key(0.5, (0, 0), (1.1, 1.1) if pulse else (1, 1)), key(1.0, (0, 0))]
        return stage(1.0, sprites, actors, [{"spriteuid": 1, "stage": keys}])
    return make


MAIN_MENU_FOLDER = "Assets/JSON/UILayout/Main Menu/"
MAIN_MENU_LAYOUTS = [
    (MAIN_MENU_FOLDER + "shared_bg_sky.json", lambda: single("sky", "main_menu", scale=(10, 6))),
    (MAIN_MENU_FOLDER + "shared_bg_foreground.json", main_menu_foreground),
    (MAIN_MENU_FOLDER + "shared_bg_dark_overlay.json", lambda: single("dark_overlay", "main_menu", scale=(80, 48),
                                                                      alpha=0.75)),
    (MAIN_MENU_FOLDER + "info_bar_bg.json", info_bar),
    (MAIN_MENU_FOLDER + "main_menu_button_left.json", lambda: flashing_button("main_menu_button_face", "lobby_screen")),
    (MAIN_MENU_FOLDER + "main_menu_button_right.json", lambda: flashing_button("main_menu_button_face", "lobby_screen")),
    (MAIN_MENU_FOLDER + "arena_button_left.json", lambda: flashing_button("arena_button_face", "lobby_screen")),
    (MAIN_MENU_FOLDER + "arena_button_right.json", lambda: flashing_button("arena_button_face", "lobby_screen")),
    ("Assets/JSON/UILayout/Daily Spin/vorn_spin_button.json", spin_button("vorn_spin_button", False)),
    ("Assets/JSON/UILayout/Daily Spin/vorn_spin_button_ready.json", spin_button("vorn_spin_button_ready", True)),
    ("Assets/JSON/UILayout/notification_animation.json", notification_badge),
]


# --- The menu's timed offers -----------------------------------------------------------------------
# The daily prize wheel (the sheet "daily_spin" and the layouts of "Daily Spin/"), the news panel's plates
# ("Notifications/") and the event offer's boxes, with the buttons they share from "lobby_screen".

WHEEL_RADIUS = 120
WHEEL_COLOURS = [(230, 70, 60), (250, 160, 40), (240, 220, 60), (120, 200, 70), (50, 170, 120), (40, 170, 210),
                 (60, 110, 220), (120, 80, 210), (190, 70, 200), (230, 80, 150), (150, 110, 70), (90, 90, 110)]


def wedge(radius, half_angle_deg, colour):
    """A slice of the wheel with its apex at the left edge's middle, opening to the right."""
    half = math.radians(half_angle_deg)
    height = int(math.ceil(2 * radius * math.sin(half))) + 2

    def pixel(x, y):
        dx, dy = x + 0.5, y + 0.5 - height / 2
        d = math.hypot(dx, dy)
        a = abs(math.atan2(dy, dx))
        edge = min((half - a) * d, radius - d)
        cover = max(0.0, min(1.0, edge + 0.5))
        shade = 0.75 + 0.25 * (d / radius)
        r, g, b = colour
        return (clamp(r * shade), clamp(g * shade), clamp(b * shade), clamp(255 * cover))

    return radius, height, pixel


def triangle(width, height, colour):
    """A pointer: a triangle whose tip is at the left edge's middle."""
    def pixel(x, y):
        u = (x + 0.5) / width
        inside = abs(y + 0.5 - height / 2) <= u * height / 2
        return colour + ((255 if inside else 0),)

    return width, height, pixel


def daily_spin_cells():
    cells = [("wheel_segment_%02d" % (i + 1), (lambda c: lambda f: wedge(WHEEL_RADIUS * f, 15, c))(colour))
             for i, colour in enumerate(WHEEL_COLOURS)]
    return cells + [
        ("wheel_face_ready", lambda f: disc(26 * f, 0, lambda x, y: (250, 215 - 40 * y, 90))),
        ("wheel_rim", lambda f: disc((WHEEL_RADIUS + 10) * f, WHEEL_RADIUS * f, lambda x, y: (120, 70 + 20 * y, 30))),
        ("spin_light", lambda f: disc(5 * f, 0, lambda x, y: (255, 250, 200))),
        ("spin_pointer", lambda f: triangle(34 * f, 26 * f, (240, 240, 250))),
        ("spin_title", lambda f: rounded(150 * f, 40 * f, 10 * f, lambda u, v: (240, 190 - 40 * v, 40))),
        ("text_strip", lambda f: rounded(260 * f, 56 * f, 10 * f, lambda u, v: (40, 60 + 20 * v, 110))),
        ("win_rays", lambda f: disc(40 * f, 0, lambda x, y: (255, 240, 160 + 60 * x))),
        ("battle_spinner_club_banner", lambda f: rounded(40 * f, 14 * f, 4 * f, lambda u, v: (160, 80, 220))),
        ("club_token", lambda f: disc(16 * f, 0, lambda x, y: (170, 90, 230))),
        ("arena_token", lambda f: disc(16 * f, 0, lambda x, y: (230, 90, 60))),
        ("spin_medallion", lambda f: disc(7 * f, 0, lambda x, y: (255, 190 - 40 * y, 20))),
        ("prize_medallions", lambda f: disc(40 * f, 0, lambda x, y: (255, 190 - 40 * y, 20))),
        ("prize_arena", lambda f: rounded(80 * f, 64 * f, 10 * f, lambda u, v: (220, 90 - 30 * v, 60))),
        ("prize_club", lambda f: rounded(80 * f, 64 * f, 10 * f, lambda u, v: (160, 90, 220 - 30 * v))),
        ("prize_tower", lambda f: rounded(64 * f, 80 * f, 10 * f, lambda u, v: (90, 150 - 30 * v, 200))),
    ]


def promotion_shared_cells():
    """The offerwall prompt's raziri and speech bubble."""
    return [
        ("raziri", lambda f: rounded(90 * f, 120 * f, 30 * f, lambda u, v: (90 + 60 * u, 170 - 40 * v, 80))),
        ("speech_bubble", lambda f: rounded(220 * f, 90 * f, 24 * f, lambda u, v: (250, 250, 245 - 20 * v))),
    ]


def menu_popup_lobby_cells():
    """The wheel's and the offers' lobby buttons, the news panel's plates."""
    return [
        ("spin_button", lambda f: rounded(120 * f, 52 * f, 14 * f, lambda u, v: (240, 170 - 40 * v, 40))),
        ("hurry_up_button", lambda f: rounded(120 * f, 52 * f, 14 * f, lambda u, v: (60, 150 - 30 * v, 220))),
        ("back_button", lambda f: rounded(100 * f, 40 * f, 12 * f, lambda u, v: (200, 70 - 20 * v, 50))),
        ("unlock_button_small", lambda f: rounded(110 * f, 40 * f, 12 * f, lambda u, v: (70, 190 - 40 * v, 80))),
        ("unlock_button_small_pressed", lambda f: rounded(110 * f, 40 * f, 12 * f, lambda u, v: (50, 130, 56))),
        ("notification_panel", lambda f: rounded(400 * f, 300 * f, 16 * f, lambda u, v: (30, 40 + 20 * v, 70))),
        ("notification_title", lambda f: rounded(220 * f, 40 * f, 10 * f, lambda u, v: (200, 140 - 30 * v, 40))),
        ("notification_timer", lambda f: rounded(110 * f, 26 * f, 6 * f, lambda u, v: (20, 20, 30))),
        ("event_info_box", lambda f: rounded(360 * f, 230 * f, 16 * f, lambda u, v: (40, 70 + 30 * v, 130))),
        ("event_info_box_image", lambda f: rounded(400 * f, 270 * f, 16 * f, lambda u, v: (50, 60 + 30 * v, 120))),
    ]


def still(sprite, sheet, position=(0, 0), angle=0.0):
    sprites = [(sprite, sheet)]
    actors = [actor(1, sprite, position)]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, position, angle=angle)]}]
    return stage(0.1, sprites, actors, timelines)


def wheel_section(index):
    # One slice, apex at the wheel's centre, opening along +x; the popup turns it into place.
    return lambda: still("wheel_segment_%02d" % index, "daily_spin", (WHEEL_RADIUS / 2, 0))


def wheel_medallions(count):
    # One coin per 8 medallions (1 to 5), along the slice near the rim.
    def make():
        coins = 1 + (count - 1) // 8
        sprites = [("spin_medallion", "daily_spin")]
        actors = [actor(i + 1, "spin_medallion", (96 - 6 * i, -4 + 2 * (i % 2))) for i in range(coins)]
        timelines = [{"spriteuid": i + 1, "stage": [key(0.0, (96 - 6 * i, -4 + 2 * (i % 2)))]} for i in range(coins)]
        return stage(0.1, sprites, actors, timelines)

    return make


def wheel_lights(period, lit):
    # Twelve lamps round the rim that blink in turn; the win lights all glow at once.
    def make():
        sprites = [("spin_light", "daily_spin")]
        actors, timelines = [], []
        for i in range(12):
            a = math.radians(30 * i)
            pos = (round((WHEEL_RADIUS + 5) * math.cos(a), 3), round((WHEEL_RADIUS + 5) * math.sin(a), 3))
            actors.append(actor(i + 1, "spin_light", pos))
            on = lit if i % 2 == 0 else 1.0 - lit
            timelines.append({"spriteuid": i + 1, "stage": [key(0.0, pos, alpha=on), key(period / 2, pos, alpha=1.0 - on),
                                                            key(period, pos, alpha=on)]})
        return stage(period, sprites, actors, timelines)

    return make


def wheel_pointer():
    # The pointer at the wheel's right edge ticks down and back; the popup plays it to 0.3 s and holds.
    sprites = [("spin_pointer", "daily_spin")]
    actors = [actor(1, "spin_pointer", (0, 0))]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0)), key(0.3, (0, 0), angle=-20.0), key(0.6, (0, 0))]}]
    return stage(0.6, sprites, actors, timelines)


def wheel_frame():
    sprites = [("wheel_rim", "daily_spin")]
    actors = [actor(1, "wheel_rim", (0, 0))]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0))]}]
    return stage(0.1, sprites, actors, timelines)


SPIN_FOLDER = "Assets/JSON/UILayout/Daily Spin/"
MENU_OFFER_LAYOUTS = [
    (SPIN_FOLDER + "vorn_spinner.json", wheel_frame),
    (SPIN_FOLDER + "vorn_spin_pointer_anim.json", wheel_pointer),
    (SPIN_FOLDER + "vorn_spin_text_strip.json", lambda: still("text_strip", "daily_spin")),
    (SPIN_FOLDER + "vorn_spin_ready_lights.json", wheel_lights(0.8, 1.0)),
    (SPIN_FOLDER + "vorn_spin_wait_lights.json", wheel_lights(2.0, 0.4)),
    (SPIN_FOLDER + "vorn_spin_win_lights.json", wheel_lights(0.4, 1.0)),
    (SPIN_FOLDER + "prize_medallions.json", lambda: still("prize_medallions", "daily_spin")),
    (SPIN_FOLDER + "prize_arena.json", lambda: still("prize_arena", "daily_spin")),
    (SPIN_FOLDER + "prize_club.json", lambda: still("prize_club", "daily_spin")),
    (SPIN_FOLDER + "prize_tower.json", lambda: still("prize_tower", "daily_spin")),
] + [(SPIN_FOLDER + "vorn_inner_colour_%02d.json" % i, wheel_section(i)) for i in range(1, 13)] + \
    [(SPIN_FOLDER + "vorn_spin_medallions_x%d.json" % n, wheel_medallions(n)) for n in range(1, 41)] + [
    ("Assets/JSON/UILayout/Lobby Screen/spin_button.json", lambda: flashing_button("spin_button", "lobby_screen")),
    ("Assets/JSON/UILayout/Lobby Screen/hurry_up_button.json",
     lambda: flashing_button("hurry_up_button", "lobby_screen")),
    ("Assets/JSON/UILayout/Main Menu/back_button.json", lambda: flashing_button("back_button", "lobby_screen")),
    ("Assets/JSON/UILayout/Notifications/notification_panel.json",
     lambda: still("notification_panel", "lobby_screen", (0, 150))),
    ("Assets/JSON/UILayout/Notifications/notification_title.json", lambda: still("notification_title", "lobby_screen")),
    ("Assets/JSON/UILayout/Notifications/notification_timer.json", lambda: still("notification_timer", "lobby_screen")),
    ("Assets/JSON/UILayout/event_info_popup.json", lambda: popup_box("event_info_box", "lobby_screen")),
    ("Assets/JSON/UILayout/Store/popup_speech_bubble.json", lambda: still("speech_bubble", "shared_sheet")),
    ("Assets/JSON/UILayout/Cross Promo/cross_promo_backing.json", lambda: popup_box("confirmation_panel", "shared_sheet")),
    ("Assets/JSON/UILayout/Cross Promo/download_button.json", lambda: flashing_button("ready_button", "lobby_screen")),
    ("Assets/JSON/UILayout/event_info_popup_withImage.json", lambda: popup_box("event_info_box_image", "lobby_screen")),
]


# --- Lobby map panel and medallion cup --------------------------------------------------------------------
# The sheet "map_preview_thumbs": a thumbnail per shipped map ("<map>_thumb") and the cup's parts; the sheet
# "championship_map_edges": the edge frame's two looks; the layouts of "Championship/": the edge frame (its pose at time t follows the room's card
# image t) and the cup's filling and the two winner plays, each of a known length.

MAP_THUMBS = [("Meadow", lambda u, v: (90 + 40 * v, 180 - 50 * v, 80)),
              ("Harbour", lambda u, v: (60 + 30 * u, 120 + 40 * v, 200 - 40 * v))]
CUP_FILL_SECONDS = 1.5
CUP_WIN_SECONDS = 1.2


def map_thumb_cells():
    # Framed, the thumbnail stands between the screen's top and the lobby title (46 units under its centre on
    # a 320 high screen).
    return [(name + "_thumb", lambda f, c=colour: rounded(136 * f, 80 * f, 10 * f, c)) for name, colour in MAP_THUMBS]


def map_edge_cells():
    # The sheet "championship_map_edges": the map thumbnail's edge frame, its two looks.
    return [
        ("map_edge_plain", lambda f: frame(148 * f, 92 * f, 6 * f, (120, 90, 60))),
        ("map_edge_gold", lambda f: frame(148 * f, 92 * f, 6 * f, (230, 190, 60))),
    ]


def frame(width, height, thickness, colour):
    """A rectangular border of the given thickness, open in the middle."""
    def pixel(x, y):
        edge = min(x, y, width - 1 - x, height - 1 - y)
        return colour + (255 if edge < thickness else 0,)

    return width, height, pixel


def medallion_cup_cells():
    return [
        ("medallion_cup", lambda f: rounded(70 * f, 60 * f, 14 * f, lambda u, v: (255, 200 - 50 * v, 40))),
        ("medallion_coin", lambda f: disc(9 * f, 0, lambda x, y: (255, 185 - 40 * y, 1))),
    ]


def map_edges():
    # Pose 0 (time 0) the plain frame, pose 1 (time 1 on) the gold one.
    sprites = [("map_edge_plain", "championship_map_edges"), ("map_edge_gold", "championship_map_edges")]
    actors = [actor(1, "map_edge_plain", (0, -17)), actor(2, "map_edge_gold", (0, -17), alpha=0.0)]
    timelines = [
        {"spriteuid": 1, "stage": [key(0.0, (0, -17)), key(0.99, (0, -17)), key(1.0, (0, -17), alpha=0.0),
                                   key(2.0, (0, -17), alpha=0.0)]},
        {"spriteuid": 2, "stage": [key(0.0, (0, -17), alpha=0.0), key(0.99, (0, -17), alpha=0.0),
                                   key(1.0, (0, -17)), key(2.0, (0, -17))]},
    ]
    return stage(2.0, sprites, actors, timelines)


def medallion_cup(coins_from):
    # The cup drops in and fills with three coins; a winner's play sends them from the cup towards one side
    # (coins_from -1 the left player, +1 the right one; 0 the filling).
    def make():
        length = CUP_FILL_SECONDS if coins_from == 0 else CUP_WIN_SECONDS
        sprites = [("medallion_cup", "map_preview_thumbs"), ("medallion_coin", "map_preview_thumbs")]
        actors = [actor(1, "medallion_cup", (0, 0))] + [actor(2 + i, "medallion_coin", (0, -10)) for i in range(3)]
        timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, -40), (0.6, 0.6), alpha=0.0), key(0.3, (0, 0)),
                                                key(length, (0, 0))]}]
        for i in range(3):
            start = 0.3 + 0.25 * i
            if coins_from == 0:
                stage_keys = [key(0.0, (0, -60), alpha=0.0), key(start, (0, -60), alpha=0.0),
                              key(start + 0.3, (-12 + 12 * i, -4)), key(length, (-12 + 12 * i, -4))]
            else:
                stage_keys = [key(0.0, (-12 + 12 * i, -4)), key(start, (-12 + 12 * i, -4)),
                              key(min(start + 0.4, length), (coins_from * 140, -20), alpha=0.0),
                              key(length, (coins_from * 140, -20), alpha=0.0)]
            timelines.append({"spriteuid": 2 + i, "stage": stage_keys})
        return stage(length, sprites, actors, timelines)

    return make


LOBBY_MAP_LAYOUTS = [
    (ROOM_CARD_FOLDER + "map_edges.json", map_edges),
    (ROOM_CARD_FOLDER + "lobby_medallions_cup.json", medallion_cup(0)),
    (ROOM_CARD_FOLDER + "lobby_medallions_cup_win_left.json", medallion_cup(-1)),
    (ROOM_CARD_FOLDER + "lobby_medallions_cup_win_right.json", medallion_cup(1)),
]


LAYOUTS = [("Assets/JSON/UILayout/Promotional Boosts/" + name, boost_badge(sprite)) for name, sprite in BOOST_BADGES] + [
    ("Assets/JSON/UILayout/flashing_button.json", flashing_button),
    ("Assets/JSON/UILayout/confirmation_popup_compound.json", lambda: popup_box("confirmation_panel", "shared_sheet")),
    ("Assets/JSON/UILayout/In Game Pop Ups/confirmation_box.json", lambda: popup_box("ingame_box", "in_game_pop_ups")),
    ("Assets/JSON/UILayout/In Game Pop Ups/ingame_ok_button.json", lambda: flashing_button("ingame_ok", "in_game_pop_ups")),
    ("Assets/JSON/UILayout/In Game Pop Ups/ingame_no_button.json", lambda: flashing_button("ingame_no", "in_game_pop_ups")),
    ("Assets/JSON/UILayout/In Game Pop Ups/ingame_home_button.json", lambda: flashing_button("ingame_home", "in_game_pop_ups")),
    ("Assets/JSON/UILayout/In Game Pop Ups/ingame_upgrades_button.json",
     lambda: flashing_button("ingame_upgrades", "in_game_pop_ups")),
    ("Assets/JSON/UILayout/report_player_button.json", lambda: flashing_button("report_player", "in_game_pop_ups")),
    ("Assets/JSON/UILayout/In Game Pop Ups/defeat_skull.json", lambda: popup_box("defeat_skull", "in_game_pop_ups")),
    ("Assets/JSON/UILayout/In Game Pop Ups/banner_name_winner.json",
     lambda: popup_box("banner_name_winner", "in_game_pop_ups")),
    ("Assets/JSON/UILayout/In Game Pop Ups/banner_name_loser.json",
     lambda: popup_box("banner_name_loser", "in_game_pop_ups")),
    ("Assets/JSON/UILayout/Lobby Screen/ready_button_active.json", lambda: flashing_button("ready_button", "lobby_screen")),
    ("Assets/JSON/UILayout/Lobby Screen/quit_button_active.json", lambda: flashing_button("quit_button", "lobby_screen")),
    ("Assets/JSON/UILayout/Main Menu/get_now_button.json", lambda: flashing_button("get_now_button", "shared_screen")),
    ("Assets/JSON/UILayout/Main Menu/home_button.json", lambda: flashing_button("home_button", "shared_screen")),
    ("Assets/JSON/UILayout/Lobby Screen/tower_button.json", tower_button),
    ("Assets/JSON/UILayout/power_cell_active.json", lambda: popup_box("power_cell", "shared_sheet")),
    ("Assets/JSON/UILayout/card_flip.json", card_flip),
    ("Assets/JSON/UILayout/game_hud.json", game_hud),
    ("Assets/JSON/UILayout/do_not_cross_area.json", do_not_cross_area),
    ("Assets/JSON/ScreenDefinitions/ZorbSpawningScreen/ZorbSets.json", zorb_sets),
    ("Assets/JSON/mortar_small_reticule.json", small_reticule),
    ("Assets/JSON/UILayout/Battle Cards/card_place_burst.json", card_place_burst),
    ("Assets/JSON/UILayout/loading_screen.json", loading_screen),
    ("Assets/JSON/UILayout/large_wooden_panel.json", large_wooden_panel),
    ("Assets/JSON/ScreenDefinitions/TavroSplashScreen/tavro_splash.json", tavro_splash),
    ("Assets/JSON/ScreenDefinitions/StandInScreen/stand_in.json", stand_in),
] + SOCIAL_LAYOUTS + ROOM_CARD_LAYOUTS + MAIN_MENU_LAYOUTS + MENU_OFFER_LAYOUTS + LOBBY_MAP_LAYOUTS + \
    LOBBY_SETUP_LAYOUTS + \
    CLAN_SYMBOL_LAYOUTS


# --- The archive -----------------------------------------------------------------------------------

def crc_step(crc, byte):
    return zlib.crc32(bytes([byte]), crc ^ 0xFFFFFFFF) ^ 0xFFFFFFFF


class ZipCipher:
    """The traditional (PKWARE) zip cipher."""

    def __init__(self, password):
        self.keys = [0x12345678, 0x23456789, 0x34567890]
        for c in password:
            self.update(c)

    def update(self, byte):
        k0, k1, k2 = self.keys
        k0 = crc_step(k0, byte)
        k1 = ((k1 + (k0 & 0xFF)) * 134775813 + 1) & 0xFFFFFFFF
        k2 = crc_step(k2, k1 >> 24)
        self.keys = [k0, k1, k2]

    def encipher(self, data):
        out = bytearray()
        for byte in data:
            temp = (self.keys[2] | 2) & 0xFFFF
            out.append(byte ^ (((temp * (temp ^ 1)) >> 8) & 0xFF))
            self.update(byte)
        return bytes(out)


def zip_archive(entries, password):
    local = bytearray()
    central = bytearray()
    for name, data in entries:
        raw_name = name.encode("utf-8")
        crc = zlib.crc32(data) & 0xFFFFFFFF
        # Eleven header bytes from the entry itself, then the check byte: the CRC's high byte.
        header = hashlib.sha256(raw_name + data).digest()[:11] + bytes([crc >> 24])
        body = ZipCipher(password).encipher(header + data)
        offset = len(local)
        # Version 2.0, flag 1 (enciphered), stored, 1980-01-01 00:00.
        fields = struct.pack("<HHHHHIIIHH", 20, 1, 0, 0, 0x21, crc, len(body), len(data), len(raw_name), 0)
        local += b"PK\x03\x04" + fields + raw_name + body
        central += (b"PK\x01\x02" + struct.pack("<H", 20) + fields +
                    struct.pack("<HHHII", 0, 0, 0, 0, offset) + raw_name)
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central), len(local), 0)
    return bytes(local + central + end)


def digest(archive, key_number, prefix, suffix):
    text = "%08x%016x%s%08x" % (prefix, key_number, hashlib.md5(archive).hexdigest(), suffix)
    return hashlib.md5(text.encode("ascii")).hexdigest()


def make_archive(modules=()):
    key_number, prefix, suffix = archive_values()
    password = ("%016X" % key_number).encode("ascii")
    entries = []
    for name, make in LAYOUTS + area_layouts(modules):
        entries.append((name, (json.dumps(make(), indent=2) + "\n").encode("utf-8")))
    archive = zip_archive(entries, password)
    write(os.path.join(ROOT, "Assets", "data.jet"), archive)
    qxz = ("# Zorbs TD data check\n"
           "format: 1\n"
           "archive: data.jet\n"
           "bundle_hash: %s\n" % digest(archive, key_number, prefix, suffix))
    write(os.path.join(ROOT, "Assets", "data.qxz"), qxz)


def area_files(modules):
    """The files areas make themselves (FILES: the path from the checkout and a function returning the contents)."""
    for module in modules:
        for path, make in getattr(module, "FILES", []):
            write(os.path.join(ROOT, path), make())


def main():
    modules = area_modules()
    make_textures(modules)
    area_files(modules)
    make_archive(modules)


if __name__ == "__main__":
    main()
