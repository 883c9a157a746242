"""The challenge popup (its stars, the challenger's portrait, the medallion handful, the map fallback thumbnail
and the OK button) and the private battle's icon of the menu's match questions."""

from make_screens import disc, rounded, star, flashing_button


def weekly_challenge_cells():
    return [
        ("challenge_stars", lambda f: star(22 * f, lambda x, y: (255, 210 - 40 * y, 60))),
        ("prof_evil_large", lambda f: disc(46 * f, 0, lambda x, y: (120, 40 + 50 * (1 - y), 150))),
    ]


def shop_currency_cells():
    return [("handful_of_medallions_icon", lambda f: disc(18 * f, 8 * f, lambda x, y: (250, 200 - 40 * y, 50)))]


def thumb_cells():
    return [("cards_thumb", lambda f: rounded(160 * f, 100 * f, 10 * f, lambda u, v: (90, 70 + 60 * v, 140)))]


def shared_cells():
    return [("ok_button_right", lambda f: rounded(110 * f, 44 * f, 14 * f, lambda u, v: (60, 170 + 40 * (1 - v), 70)))]


def main_menu_cells():
    return [("private_battle_icon", lambda f: disc(24 * f, 10 * f, lambda x, y: (90, 150 + 50 * (1 - y), 230)))]


SHEETS = [
    ("weekly_challenge", weekly_challenge_cells),
    ("shop_currency", shop_currency_cells),
    ("map_preview_thumbs", thumb_cells),
    ("shared_sheet", shared_cells),
    ("main_menu", main_menu_cells),
]

LAYOUTS = [
    ("Assets/JSON/UILayout/ok_button_right.json", lambda: flashing_button("ok_button_right", "shared_sheet")),
]
