"""The deployment bar's agents: their pictures in the bar and in the shop, and the bar's ability icons beyond
the HUD's."""

import importlib.util
import os

# The ability icons' badge drawing, shared.
_M03_SPEC = importlib.util.spec_from_file_location("screens_m10d_m03", os.path.join(os.path.dirname(__file__), "m03.py"))
_M03 = importlib.util.module_from_spec(_M03_SPEC)
_M03_SPEC.loader.exec_module(_M03)

# Agent tower type, colour and letter. The farmers' bar pictures come with the tower panel's.
AGENTS = [
    ("RoadSpikes", (150, 150, 160), "R"),
    ("ExplodingMelon", (90, 190, 70), "M"),
    ("SupplyDropPlane", (70, 150, 90), "S"),
    ("PhoenixPlane", (240, 120, 40), "P"),
    ("RaziriEngineerSentry", (210, 150, 40), "E"),
    ("RaziriFarmer", (200, 180, 90), "$"),
    ("DavoZovere", (120, 200, 90), "L"),
]
BAR_ONLY = ("RoadSpikes", "ExplodingMelon", "PhoenixPlane", "RaziriEngineerSentry")


def snake(name):
    return "".join("_" + c.lower() if c.isupper() else c for c in name).lstrip("_")


def m10d_in_game_hud_cells():
    return [("tower_icon_" + snake(name), _M03.badge(40, colour, letter))
            for name, colour, letter in AGENTS if name in BAR_ONLY]


def m10d_shop_tower_cells():
    return [("icon_" + snake(name), _M03.badge(32, colour, letter)) for name, colour, letter in AGENTS]


SHEETS = [
    ("in_game_hud", m10d_in_game_hud_cells),
    ("shop_towers", m10d_shop_tower_cells),
]
