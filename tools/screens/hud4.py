"""The battle card's drawn look in the match HUD's hand: the card frame and one icon per kind of section."""

from make_screens import disc, rounded


def battle_card_look_cells():
    return [
        ("card_frame", lambda f: rounded(100 * f, 140 * f, 10 * f, lambda u, v: (236 - 30 * v, 226 - 40 * v, 200 - 50 * v))),
        ("card_icon_tower", lambda f: rounded(28 * f, 28 * f, 5 * f, lambda u, v: (70 + 40 * v, 140 + 40 * v, 70))),
        ("card_icon_zorbs", lambda f: disc(14 * f, 0, lambda x, y: (220, 70, 90))),
        ("card_icon_power", lambda f: rounded(28 * f, 28 * f, 12 * f, lambda u, v: (150 + 40 * v, 80, 220))),
    ]


SHEETS = [
    ("battle_cards", battle_card_look_cells),
]
