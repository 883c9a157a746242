"""The open-tournament staging area: the first season's column arrows on its theme sheet and the FORWARD
button's JOIN look for an open (a gold face)."""

from make_screens import arrow, flashing_button, rounded

ARROW_GOLD = (250, 204, 70)


def c08_season_alpha_cells():
    return [
        ("left_arrow", lambda f: arrow(16 * f, 28 * f, False, ARROW_GOLD)),
        ("right_arrow", lambda f: arrow(16 * f, 28 * f, True, ARROW_GOLD)),
    ]


def c08_shared_cells():
    return [("qx_open_join_button",
             lambda f: rounded(110 * f, 44 * f, 14 * f, lambda u, v: (220, 160 + 50 * (1 - v), 40)))]


SHEETS = [
    ("qx_open_ui_alpha", c08_season_alpha_cells),
    ("shared_sheet", c08_shared_cells),
]

LAYOUTS = [
    ("Assets/JSON/UILayout/QX Open/join_qx_open_button.json",
     lambda: flashing_button("qx_open_join_button", "shared_sheet")),
]
