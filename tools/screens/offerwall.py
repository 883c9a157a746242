"""The offerwall: its panel, an offer's row and the row's COMPLETE button, on a sheet of their own."""

from make_screens import flashing_button, popup_box, rounded


def offerwall_cells():
    return [
        ("offerwall_panel", lambda f: rounded(330 * f, 250 * f, 16 * f, lambda u, v: (28 + 14 * v, 40 + 18 * v, 86 + 30 * v))),
        ("offerwall_row", lambda f: rounded(300 * f, 44 * f, 10 * f, lambda u, v: (58 + 16 * v, 78 + 18 * v, 140 + 24 * v))),
        ("offerwall_complete_button",
         lambda f: rounded(96 * f, 34 * f, 11 * f, lambda u, v: (40 + 30 * (1 - v), 150 + 50 * (1 - v), 70))),
    ]


SHEETS = [("offerwall", offerwall_cells)]

LAYOUTS = [
    ("Assets/JSON/UILayout/Store/offerwall_panel.json", lambda: popup_box("offerwall_panel", "offerwall")),
    ("Assets/JSON/UILayout/Store/offerwall_row.json", lambda: popup_box("offerwall_row", "offerwall")),
    ("Assets/JSON/UILayout/Store/offerwall_complete_button.json",
     lambda: flashing_button("offerwall_complete_button", "offerwall")),
]
