"""The tower selection panel: a picture per tower type (and its greyed look), the companion box, the popup's
close button, and the file naming each tower type's picture."""

import importlib.util
import os

from make_screens import rounded

# The ability icons' badge drawing, shared.
_M03_SPEC = importlib.util.spec_from_file_location("screens_m06_m03", os.path.join(os.path.dirname(__file__), "m03.py"))
_M03 = importlib.util.module_from_spec(_M03_SPEC)
_M03_SPEC.loader.exec_module(_M03)

# Tower type name, colour and letter of its picture.
TOWER_ICONS = [
    ("RodaReraru", (220, 120, 40), "R"),
    ("ZadiDaviv", (70, 160, 220), "Z"),
    ("SniperRaziri", (120, 140, 60), "S"),
    ("DiscThrower", (200, 200, 70), "D"),
    ("DuruvRaziri", (190, 80, 160), "U"),
    ("VedeVorir", (90, 200, 120), "V"),
    ("IceTower", (150, 220, 250), "I"),
    ("GooSprayer", (140, 210, 60), "G"),
    ("RaziriBuccaneer", (60, 100, 200), "B"),
    ("RaziriAce", (200, 60, 60), "A"),
    ("SuperRaziri", (150, 70, 210), "X"),
    ("RaziriApprentice", (230, 90, 200), "P"),
    ("RaziriVillage", (170, 130, 80), "H"),
    ("ZorodoVave", (80, 200, 200), "O"),
    ("MortarTower", (120, 120, 120), "M"),
    ("RapidDarter", (230, 170, 60), "F"),
    ("SpikeForge", (170, 170, 190), "K"),
    ("ZoziRavud", (60, 180, 140), "Y"),
    ("RaziriEngineer", (210, 150, 40), "E"),
    ("Zorbchipper", (110, 90, 60), "C"),
    ("RaziriSub", (40, 90, 150), "W"),
    ("CobraRaziri", (80, 160, 70), "N"),
    ("RaziriFarmer", (200, 180, 90), "$"),
    ("DavoZovere", (120, 200, 90), "L"),
    ("TrackPower_RedHotSpikes", (230, 60, 30), "S"),
    ("TrackPower_RaziriGlue", (200, 200, 60), "G"),
    ("TrackPower_ExplodingMegaMelons", (220, 80, 60), "M"),
]


def tower_icon_name(tower):
    return "tower_icon_" + "".join("_" + c.lower() if c.isupper() else c for c in tower).lstrip("_")


def letter_tile(size, colour, letter):
    """A round icon of the colour with a white letter on it (the ability icons' look)."""
    return _M03.badge(size, colour, letter)


def grey_of(colour):
    grey = int(0.6 * (0.3 * colour[0] + 0.59 * colour[1] + 0.11 * colour[2]))
    return (grey, grey, grey)


def close_cell(f):
    # A red disc with a white cross.
    size = int(26 * f)

    def pixel(x, y):
        u, v = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
        d = (u * u + v * v) ** 0.5
        if d > 0.5:
            return (0, 0, 0, 0)
        cross = abs(abs(u) - abs(v)) < 0.07 and d < 0.3
        return (255, 255, 255, 255) if cross else (200, 50, 40, 255)

    return size, size, pixel


def m06_in_game_hud_cells():
    cells = [
        ("farmer_box", lambda f: rounded(32 * f, 32 * f, 5 * f, lambda u, v: (110 + 20 * v, 90 + 20 * v, 40))),
        ("close_button", close_cell),
    ]
    for tower, colour, letter in TOWER_ICONS:
        cells.append((tower_icon_name(tower), letter_tile(40, colour, letter)))
        cells.append((tower_icon_name(tower) + "_greyed", letter_tile(40, grey_of(colour), letter)))
    return cells


def tower_icons():
    # Tower type name -> the picture on its item in the tower list.
    return {"Items": {tower: tower_icon_name(tower) for tower, _, _ in TOWER_ICONS}}


SHEETS = [("in_game_hud", m06_in_game_hud_cells)]
LAYOUTS = [("Assets/JSON/ScreenDefinitions/TowerSelectionScreen/TowerIcons.json", tower_icons)]
