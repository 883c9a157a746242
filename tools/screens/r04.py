"""The replay browser: its header strip, the selected look of its filter and search buttons, the card's like
icon, the generic tower icon of a running match's loadouts, the first season's pieces of an open-tournament
match's card (its recess, open icon with the season's mark, tower recess) and the browser's header layout."""

from make_screens import disc, nine_slice_cells, rounded, single, star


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


def r04_season_alpha_cells():
    # Deep blue recesses under a gold-rimmed open icon, as the season's panel.
    return nine_slice_cells("small_recess", 8, (28, 44, 104), (214, 170, 60)) + [
        ("qx_open_icon", lambda f: disc(18 * f, 0, lambda x, y: (40, 62, 140))),
        ("qx_open_icon_theme", lambda f: star(12 * f, lambda x, y: (250, 204, 70))),
        ("selected_tower_recess",
         lambda f: rounded(40 * f, 40 * f, 8 * f, lambda u, v: (50 + 30 * v, 70 + 30 * v, 150))),
    ]


SHEETS = [
    ("lobby_screen", r04_lobby_cells),
    ("shop_towers", r04_shop_tower_cells),
    ("qx_open_ui_alpha", r04_season_alpha_cells),
]

LAYOUTS = [
    ("Assets/JSON/UILayout/Leaderboards/leaderboard_header.json",
     lambda: single("leaderboard_header", "lobby_screen", scale=(2.4, 1.6))),
]
