"""The tower upgrade menu's pictures of each tower: the portrait named by a tower definition's "Icon" (on the
menu's sheet), one icon per upgrade of each path (on the upgrade icons sheet), named by the definitions'
"UpgradeIcons", and one avatar per upgrade (on the menu's sheet, for the upgraded tower's portrait and its
battle cards), named by their "UpgradeAvatars"."""

import importlib.util
import os

from make_screens import clamp

_M06_SPEC = importlib.util.spec_from_file_location("screens_upg4_m06", os.path.join(os.path.dirname(__file__), "m06.py"))
_M06 = importlib.util.module_from_spec(_M06_SPEC)
_M06_SPEC.loader.exec_module(_M06)

# The tower list's colour and letter for each tower type.
_LOOKS = {tower: (colour, letter) for tower, colour, letter in _M06.TOWER_ICONS}

# A definition's "Icon" -> the tower type whose look it takes.
PORTRAITS = {
    "icon_disc_thrower": "DiscThrower",
    "icon_duruv_raziri": "DuruvRaziri",
    "icon_goo_sprayer": "GooSprayer",
    "icon_ice_tower": "IceTower",
    "icon_rapid_darter": "RapidDarter",
    "icon_raziri_apprentice": "RaziriApprentice",
    "icon_roda_reraru": "RodaReraru",
    "icon_sniper_raziri": "SniperRaziri",
    "icon_super_raziri": "SuperRaziri",
    "icon_vede_vorir": "VedeVorir",
    "icon_zadi_daviv": "ZadiDaviv",
    "icon_zozi_ravud": "ZoziRavud",
}

# The tower types whose definitions list upgrades, each path's four icons named after the type.
UPGRADED_TOWERS = ["DiscThrower", "DuruvRaziri", "GooSprayer", "IceTower", "RapidDarter", "RaziriApprentice",
                   "RodaReraru", "SniperRaziri", "SuperRaziri", "VedeVorir", "ZadiDaviv", "ZoziRavud"]
UPGRADES_PER_PATH = 4


def upgrade_icon_name(tower, path, level):
    return _M06.tower_icon_name(tower).replace("tower_icon_", "", 1) + "_upgrade_%d_%d_icon" % (path + 1, level + 1)


def upgrade_avatar_name(tower, path, level):
    return upgrade_icon_name(tower, path, level)[:-len("_icon")] + "_avatar"


def upgrade_icon(colour, letter, path, level):
    """The tower's letter tile with a ring of pips: as many as the upgrade's level, gold on the first path and
    white on the second."""
    base = _M06.letter_tile(40, colour, letter)
    pip = (250, 205, 60) if path == 0 else (245, 245, 245)

    def make(f):
        w, h, tile = base(f)
        radius = 3.2 * f

        def pixel(x, y):
            r, g, b, a = tile(x, y)
            for i in range(level + 1):
                cx, cy = w - radius - 1 - i * (2 * radius + 1), h - radius - 1
                d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
                cover = max(0.0, min(1.0, radius - d + 0.5))
                if cover > 0.0:
                    was = (r, g, b)
                    r, g, b = [clamp(was[k] + (pip[k] - was[k]) * cover) for k in range(3)]
                    a = clamp(max(a, 255 * cover))
            return (r, g, b, a)

        return w, h, pixel

    return make


# The power towers' shared portrait.
POWER_PORTRAIT = ("icon_power", (255, 200, 60), "P")


def upg4_portrait_cells():
    cells = [(icon, _M06.letter_tile(40, *_LOOKS[tower])) for icon, tower in PORTRAITS.items()]
    name, colour, letter = POWER_PORTRAIT
    cells.append((name, _M06.letter_tile(40, colour, letter)))
    # The upgraded portrait: the tower's tile with the upgrade's pips, portrait-sized.
    for tower in UPGRADED_TOWERS:
        colour, letter = _LOOKS[tower]
        for path in range(2):
            for level in range(UPGRADES_PER_PATH):
                cells.append((upgrade_avatar_name(tower, path, level), upgrade_icon(colour, letter, path, level)))
    return cells


def upg4_upgrade_icon_cells():
    cells = []
    for tower in UPGRADED_TOWERS:
        colour, letter = _LOOKS[tower]
        for path in range(2):
            for level in range(UPGRADES_PER_PATH):
                cells.append((upgrade_icon_name(tower, path, level), upgrade_icon(colour, letter, path, level)))
    return cells


SHEETS = [
    ("in_game_hud", upg4_portrait_cells),
    ("upgrade_icons", upg4_upgrade_icon_cells),
]
