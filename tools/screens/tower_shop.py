"""The tower shop: an avatar per tower on sale ("basic_avatars"), the tier cells and badges of the tower cards,
the upgrade cards' pieces and their upgrade icons ("towers_almanac_upgrades", the upgrade menu's icons under the
definitions' "UpgradeIcons" names), the tower skins' small icons, the back of the flip card, the Zorbs corner
button and the free-medallions icon."""

import importlib.util
import os

from make_screens import actor, disc, flashing_button, key, rounded, solid, stage, star, still

_UPG4_SPEC = importlib.util.spec_from_file_location("screens_tower_shop_upg4",
                                                    os.path.join(os.path.dirname(__file__), "upg4.py"))
_UPG4 = importlib.util.module_from_spec(_UPG4_SPEC)
_UPG4_SPEC.loader.exec_module(_UPG4)

CARDS_FOLDER = "Assets/JSON/UILayout/Towers and Zorbs/"
STORE_FOLDER = "Assets/JSON/UILayout/Store/"

# The towers the shop lists, each with its avatar's colour.
TOWERS = [
    ("RodaReraru", (120, 220, 120)), ("ZadiDaviv", (120, 200, 255)), ("SniperRaziri", (90, 140, 60)),
    ("DiscThrower", (230, 180, 60)), ("DuruvRaziri", (90, 90, 200)), ("VedeVorir", (60, 60, 60)),
    ("IceTower", (170, 230, 255)), ("GooSprayer", (200, 230, 60)), ("SuperRaziri", (230, 60, 60)),
    ("RaziriApprentice", (150, 80, 220)), ("RapidDarter", (160, 160, 170)), ("ZoziRavud", (240, 120, 220)),
    ("RaziriFarmer", (150, 110, 50)), ("DavoZovere", (230, 200, 90)),
]


def avatar(index, colour):
    r, g, b = colour

    def shade(x, y):
        return (r - 40 * y, g - 40 * y, b - 40 * y)

    if index % 3 == 0:
        return lambda f: disc(30 * f, 0, shade)
    if index % 3 == 1:
        return lambda f: rounded(58 * f, 58 * f, 14 * f, lambda u, v: (r - 40 * v, g - 40 * v, b - 40 * v))
    return lambda f: star(30 * f, shade)


def shop_tower_cells():
    return [(name + "_avatar", avatar(i, colour)) for i, (name, colour) in enumerate(TOWERS)]


def lobby_cells():
    return [
        ("new_banner", lambda f: rounded(44 * f, 18 * f, 5 * f, lambda u, v: (230, 40, 40))),
        ("tower_card_cell_recess", lambda f: rounded(120 * f, 18 * f, 6 * f, lambda u, v: (20, 30, 60))),
        ("tower_card_cell", lambda f: rounded(26 * f, 12 * f, 4 * f, lambda u, v: (255, 214, 64 - 30 * v))),
        ("tower_card_cell_greyed", lambda f: rounded(26 * f, 12 * f, 4 * f, lambda u, v: (90, 95, 110))),
        ("upgrade_icon_bg_box", lambda f: rounded(46 * f, 46 * f, 8 * f, lambda u, v: (30, 45, 85 - 20 * v))),
        ("unlock_progress_bar_recess", lambda f: rounded(150 * f, 28 * f, 8 * f, lambda u, v: (20, 30, 60))),
        ("zorbs_button", lambda f: rounded(124 * f, 46 * f, 16 * f, lambda u, v: (200, 80 + 40 * (1 - v), 200))),
    ]


def shared_cells():
    return [("medal_icon_small", lambda f: disc(10 * f, 0, lambda x, y: (255, 185 - 40 * y, 1)))]


# The tower skins' "SmallIcon"s, each with its skin's colour.
SKIN_ICONS = [("skin_gold_thrower_small", (250, 200, 50)), ("skin_neon_thrower_small", (60, 240, 200))]


def skin_icon(colour):
    r, g, b = colour
    return lambda f: star(11 * f, lambda x, y: (r - 50 * y, g - 50 * y, b - 50 * y))


def card_cells():
    cells = [("free_medallions_coin", lambda f: disc(28 * f, 10 * f, lambda x, y: (255, 200 - 40 * y, 40)))]
    return cells + [(name, skin_icon(colour)) for name, colour in SKIN_ICONS]


def card_turn_back():
    # The front narrows to its edge, then the back widens from it.
    sprites = [("blue_card_front", "shop_currency"), ("blue_card_back", "shop_currency")]
    actors = [actor(1, "blue_card_front", (0, 0)), actor(2, "blue_card_back", (0, 0), scale=(0, 1))]
    timelines = [
        {"spriteuid": 1, "stage": [key(0.0, (0, 0)), key(0.15, (0, 0), (0, 1)), key(0.3, (0, 0), (0, 1))]},
        {"spriteuid": 2, "stage": [key(0.0, (0, 0), (0, 1)), key(0.15, (0, 0), (0, 1)), key(0.3, (0, 0))]},
    ]
    return stage(0.3, sprites, actors, timelines)


def free_medallions_icon():
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0)), key(0.6, (0, 0), (1.08, 1.08)), key(1.2, (0, 0))]}]
    return stage(1.2, [("free_medallions_coin", "shop_currency")], [actor(1, "free_medallions_coin", (0, 0))],
                 timelines)


SHEETS = [
    ("basic_avatars", shop_tower_cells),
    ("towers_almanac_upgrades", _UPG4.upg4_upgrade_icon_cells),
    ("lobby_screen", lobby_cells),
    ("shared_sheet", shared_cells),
    ("shop_currency", card_cells),
]

LAYOUTS = [
    (CARDS_FOLDER + "blue_card_front_to_back.json", card_turn_back),
    ("Assets/JSON/UILayout/Main Menu/zorbs_button.json", lambda: flashing_button("zorbs_button", "lobby_screen")),
    (STORE_FOLDER + "free_medallions_icon.json", free_medallions_icon),
]
