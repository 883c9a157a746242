"""Abilities, powers and income boosts in a match: the ability icons, the power button's faces and fills, the
power icons, the income boost faces and timer fills, and the two definition files their screens read."""

from make_screens import badge, disc, rounded, solid, text_cell  # noqa: F401


# Ability icons by weapon type name, grouped by the tower that carries them.
ABILITIES = {
    "RodaReraru": [("TurboCharge", (230, 140, 30), "T")],
    "ZadiDaviv": [("SupplyDrop", (70, 150, 90), "S"), ("CallToArms", (200, 60, 60), "C")],
    "MortarTower": [("FlashBomb", (240, 220, 80), "F"), ("RocketStorm", (200, 90, 40), "R")],
    "IceTower": [("AbsoluteZero", (120, 200, 250), "Z")],
    "SuperRaziri": [("ZorbAnnihilation", (150, 60, 200), "A"), ("TechRampageLeft", (60, 90, 200), "X")],
    "SpikeForge": [("SpikeStorm", (160, 160, 160), "K")],
    "SunIdol": [("GroundZero", (230, 90, 30), "G")],
    # The deployment bar's further abilities.
    "DuruvRaziri": [("BladeMaelstrom", (190, 80, 160), "B"), ("SabotageSupplyLines", (90, 60, 120), "L")],
    "GooSprayer": [("GlueStrike", (140, 210, 60), "U")],
    "SniperRaziri": [("VAROTakedown", (120, 140, 60), "V")],
    "RaziriApprentice": [("SummonPhoenix", (240, 120, 40), "P")],
    "RaziriEngineer": [("EnergyBeacon", (60, 200, 220), "E")],
}


def ability_icon_name(weapon):
    return "ability_" + "".join("_" + c.lower() if c.isupper() else c for c in weapon).lstrip("_")


def translucent(cell, alpha):
    """The cell with its cover scaled to the alpha (0..1), so what lies under it shows through."""
    w, h, pixel = cell

    def faded(x, y):
        r, g, b, a = pixel(x, y)
        return (r, g, b, int(a * alpha))

    return w, h, faded


def in_game_hud_cells():
    cells = [
        # The power button: its face (and greyed face), the two fills and the default icon.
        ("powers_button", lambda f: rounded(56 * f, 56 * f, 10 * f, lambda u, v: (60 + 30 * (1 - v), 80 + 30 * (1 - v), 150))),
        ("powers_button_greyed", lambda f: rounded(56 * f, 56 * f, 10 * f, lambda u, v: (90 + 20 * (1 - v),) * 3)),
        # The fills rise over the icon: translucent, so the icon shows through.
        ("powers_button_green_fill", lambda f: translucent(rounded(48 * f, 48 * f, 8 * f, lambda u, v: (40, 180 + 40 * (1 - v), 70)), 0.45)),
        ("powers_button_red_fill", lambda f: translucent(rounded(48 * f, 48 * f, 8 * f, lambda u, v: (190 + 30 * (1 - v), 40, 40)), 0.45)),
        ("tower_boost_icon", badge(32, (60, 120, 220), "B")),
        # The income boost button: its three faces and two timer fills.
        ("income_button_yellow", lambda f: rounded(50 * f, 34 * f, 8 * f, lambda u, v: (240, 200 - 40 * v, 50))),
        ("income_button_red", lambda f: rounded(50 * f, 34 * f, 8 * f, lambda u, v: (210, 60 - 20 * v, 50))),
        ("income_button_greyed", lambda f: rounded(50 * f, 34 * f, 8 * f, lambda u, v: (130 - 20 * v,) * 3)),
        ("income_button_green_timer_fill", lambda f: translucent(rounded(44 * f, 28 * f, 6 * f, lambda u, v: (60, 200 - 30 * v, 80)), 0.55)),
        ("income_button_red_timer_fill", lambda f: translucent(rounded(44 * f, 28 * f, 6 * f, lambda u, v: (200 - 30 * v, 60, 60)), 0.55)),
        # The HUD's default background pieces.
        ("centre_strip_bg", lambda f: rounded(24 * f, 320 * f, 4 * f, lambda u, v: (30, 40, 70))),
        ("lower_hud_bg", lambda f: rounded(240 * f, 40 * f, 6 * f, lambda u, v: (30 + 20 * v, 44 + 20 * v, 80))),
    ]
    for group in ABILITIES.values():
        for weapon, colour, letter in group:
            cells.append((ability_icon_name(weapon), badge(36, colour, letter)))
    return cells


POWER_ICONS = [
    ("hud_power_better_bundles", (80, 170, 80), "B"),
    ("hud_power_cash_injection", (60, 190, 120), "$"),
    ("hud_power_eco_boost", (40, 160, 60), "E"),
    ("hud_power_exploding_mega_melons", (220, 80, 60), "M"),
    ("hud_power_raziri_glue", (200, 200, 60), "G"),
    ("hud_power_red_hot_spikes", (230, 60, 30), "S"),
    ("hud_power_sabotage_slow", (120, 80, 200), "W"),
    ("hud_power_tower_boost", (60, 120, 220), "T"),
    ("hud_power_zorb_boost", (220, 60, 140), "Z"),
]


def powers_icons_cells():
    return [(name, badge(36, colour, letter)) for name, colour, letter in POWER_ICONS]


def ability_icons():
    # Object of arrays keyed by the carrying tower; a bare array is read as one group too.
    return {"Items": {tower: [{"Type": weapon, "Icon": ability_icon_name(weapon)} for weapon, _, _ in group]
                      for tower, group in ABILITIES.items()}}


def income_boost_buttons():
    # Each purchase raises the income by "Boost" for "Cost", at most once per "Cooldown" seconds.
    return {"Buttons": [{"Boost": 25, "Cost": 250, "Cooldown": 10.0},
                        {"Boost": 50, "Cost": 600, "Cooldown": 20.0},
                        {"Boost": 100, "Cost": 1400, "Cooldown": 30.0}]}


SHEETS = [
    ("in_game_hud", in_game_hud_cells),
    ("powers_icons", powers_icons_cells),
]

LAYOUTS = [
    ("Assets/JSON/ScreenDefinitions/AbilitySelectionScreen/AbilityIcons.json", ability_icons),
    ("Assets/JSON/ScreenDefinitions/IncomeBoostButtons.json", income_boost_buttons),
]
