"""The map editor: the sheet "map_editor_ui" (a "_selected" and an "_unselected" look for every tool and HUD
button, the black drag handle and the thirteen node marker colours) and the fixed-width font "debugfont" (its
descriptor and its page texture "debugfont" under Assets/Fonts/Low, which every device class falls back to)."""

import os
import sys

from make_screens import ROOT, rgba_png, rounded, solid, text_cell

sys.path.insert(0, os.path.join(ROOT, "tools"))
import make_game_font  # noqa: E402

# The buttons' base names. The editor writes each tool's name on its face; only the HUD's close button carries
# its mark in the picture.
EDITOR_BUTTONS = [
    "send_to_server", "save", "map_select", "main_menu_edit_path", "main_menu_edit_mask", "main_menu_undo",
    "edit_mask_brush_size", "edit_mask_block_tower", "edit_mask_road_tower", "edit_mask_water",
    "edit_mask_paintbrush", "edit_mask_road_brush", "edit_path_add", "edit_path_remove", "edit_path_move",
    "edit_path_select", "edit_path_paint", "edit_path_node", "edit_path_link", "edit_path_curve", "edit_path_split",
    "edit_path_flag", "edit_path_spawn", "edit_path_attack", "edit_path_underground", "edit_props_speed",
]
EDITOR_MARKED_BUTTONS = [("close", "X")]

# The node colours of the graph editor, by node number modulo 13.
MARKER_COLOURS = [
    (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (255, 255, 255), (255, 0, 255), (0, 255, 255),
    (255, 255, 255), (0, 0, 0), (255, 128, 128), (128, 255, 128), (128, 128, 255), (255, 255, 128),
]


def button(label, selected):
    """A rounded square face (light blue, or yellow while selected), with the label in its middle when given."""
    face = (250, 210, 60) if selected else (120, 150, 200)
    ink = (40, 30, 10) if selected else (250, 250, 255)

    def make(f):
        size = 64 * f
        _, _, base = rounded(size, size, 10 * f, lambda u, v: tuple(c - 40 * v for c in face))
        if not label:
            return size, size, base
        tw, th, text = text_cell(label, 14 * f, ink)
        left, top = (size - tw) // 2, (size - th) // 2

        def pixel(x, y):
            r, g, b, a = base(x, y)
            if a > 0 and left <= x < left + tw and top <= y < top + th:
                tr, tg, tb, ta = text(x - left, y - top)
                k = ta / 255.0
                return (int(r + (tr - r) * k), int(g + (tg - g) * k), int(b + (tb - b) * k), a)
            return (r, g, b, a)

        return size, size, pixel

    return make


def editor_cells():
    cells = []
    for name, label in [(name, "") for name in EDITOR_BUTTONS] + EDITOR_MARKED_BUTTONS:
        cells.append((name + "_selected", button(label, True)))
        cells.append((name + "_unselected", button(label, False)))
    cells.append(("map_editor_drag_handle", lambda f: solid(20 * f, 100 * f, (0, 0, 0, 255))))
    for index, colour in enumerate(MARKER_COLOURS):
        cells.append(("map_editor_marker_%02d" % index, lambda f, c=colour: solid(5 * f, 5 * f, c + (255,))))
    return cells


SHEETS = [
    ("map_editor_ui", editor_cells),
]

# The fixed-width face: the game face's strokes, each glyph centred in a cell of one advance, drawn plain
# (white, coverage in the alpha channel).
DEBUG_FONT = "debugfont"
DEBUG_FONT_PIXELS = 16
DEBUG_FONT_COLUMNS = 16


def debug_font_files():
    scale = DEBUG_FONT_PIXELS / make_game_font.EM_UNITS
    ascent = int(round(make_game_font.ASCENT_UNITS * scale))
    descent = int(round(make_game_font.DESCENT_UNITS * scale))
    advance = int(round(5.6 * scale)) + 1
    line = ascent + descent + 2
    chars = [ch for ch in sorted(make_game_font.GLYPHS, key=ord) if ord(ch) < 128]
    rows = (len(chars) + DEBUG_FONT_COLUMNS - 1) // DEBUG_FONT_COLUMNS
    width = 256
    height = 1
    while height < rows * line:
        height *= 2
    alpha = [[0] * width for _ in range(height)]
    entries = []
    for i, ch in enumerate(chars):
        cell_x, cell_y = (i % DEBUG_FONT_COLUMNS) * advance, (i // DEBUG_FONT_COLUMNS) * line
        _, strokes = make_game_font.GLYPHS[ch]
        image = make_game_font.render_glyph(strokes, scale, 1)
        if image is not None:
            w, h, glyph_rows, left, top = image
            glyph_advance = make_game_font.GLYPHS[ch][0] * scale
            shift = int(round((advance - glyph_advance) / 2.0))
            for y in range(h):
                for x in range(w):
                    tx, ty = cell_x + shift + left + x, cell_y + 1 + ascent - top + y
                    if cell_x <= tx < cell_x + advance and cell_y <= ty < cell_y + line:
                        cover = max(0.0, min(1.0, (glyph_rows[y][x] - 128) / 127.0 + 0.5))
                        alpha[ty][tx] = max(alpha[ty][tx], int(round(255 * cover)))
        entries.append('    <char id="%d" x="%d" y="%d" width="%d" height="%d" xoffset="0" yoffset="0" '
                       'xadvance="%d" page="0" chnl="15" />' % (ord(ch), cell_x, cell_y, advance, line, advance))
    page = rgba_png(width, height, lambda x, y: (255, 255, 255, alpha[y][x]))
    lines = ['<?xml version="1.0"?>', "<font>",
             '  <info face="%s" size="%d" bold="0" italic="0" sdf="0" />' % (DEBUG_FONT, DEBUG_FONT_PIXELS),
             '  <common lineHeight="%d" base="%d" scaleW="%d" scaleH="%d" pages="1" packed="0" />'
             % (line, ascent + 1, width, height),
             "  <pages>", '    <page id="0" file="%s.png" />' % DEBUG_FONT, "  </pages>",
             '  <chars count="%d">' % len(entries)] + entries + ["  </chars>", "</font>", ""]
    return page, "\n".join(lines)


FILES = [
    ("Assets/Fonts/Low/debugfont.png", lambda: debug_font_files()[0]),
    ("Assets/Fonts/Low/debugfont.fnt", lambda: debug_font_files()[1]),
]
