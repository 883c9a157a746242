"""The replay browser: its header strip, the selected look of its filter and search buttons, the card's like
icon, the generic tower icon of a running match's loadouts, and the browser's header layout."""

from make_screens import disc, rounded, single, star


def r04_lobby_cells():
    return [
        ("leaderboard_button_selected",
         lambda f: rounded(64 * f, 32 * f, 8 * f, lambda u, v: (250, 200 - 40 * v, 60))),
        ("like_icon", lambda f: star(8 * f, lambda x, y: (250, 90, 110))),
    ]


def r04_shop_tower_cells():
    return [
        ("icon_generic_tower", lambda f: disc(24 * f, 10 * f, lambda x, y: (150, 160, 180))),
    ]


SHEETS = [
    ("lobby_screen", r04_lobby_cells),
    ("shop_towers", r04_shop_tower_cells),
]

LAYOUTS = [
    ("Assets/JSON/UILayout/Leaderboards/leaderboard_header.json",
     lambda: single("leaderboard_header", "lobby_screen", scale=(2.4, 1.6))),
]
