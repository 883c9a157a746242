"""The tournament browser: the gold look of a card with a rule set (its panel and title recess), the code entry
button, the restricted-tower mark and the refresh button's layout."""

from make_screens import corner_frame_cells, disc, flashing_button, nine_slice_cells, rounded


def t07_lobby_cells():
    return corner_frame_cells("gold_", 16, 14, (250, 226, 150), (196, 150, 40)) + \
        nine_slice_cells("recess_gold", 8, (120, 84, 20), (214, 170, 60)) + [
            ("enter_code_button",
             lambda f: rounded(64 * f, 32 * f, 8 * f, lambda u, v: (70, 170 - 40 * v, 90))),
            ("enter_code_button_pressed",
             lambda f: rounded(64 * f, 32 * f, 8 * f, lambda u, v: (50, 120 - 30 * v, 60))),
            ("tournament_refresh_button",
             lambda f: rounded(100 * f, 40 * f, 12 * f, lambda u, v: (60, 120 - 20 * v, 200))),
        ]


def t07_rule_icon_cells():
    # A red ring over a grey tower base: towers held back by the tournament's rules.
    return [
        ("restricted_tower_icon", lambda f: disc(11 * f, 8 * f, lambda x, y: (220, 50, 50))),
    ]


SHEETS = [
    ("lobby_screen", t07_lobby_cells),
    ("rule_icons", t07_rule_icon_cells),
]

LAYOUTS = [
    ("Assets/JSON/UILayout/refresh_button.json", lambda: flashing_button("tournament_refresh_button", "lobby_screen")),
]
