# The room selection's and the online matchmaking screen's own sprites and layouts: the matchmaking tab,
# its glow and lightning, the deck's scroll dots, and the leaderboard button.

from make_screens import disc, flashing_button, rounded, solid


def room_select_cells():
    return [
        ("red_button_tab", lambda f: rounded(260 * f, 64 * f, 16 * f, lambda u, v: (200, 50 + 40 * (1 - v), 40))),
        ("red_button_tab_glow_10perc", lambda f: disc(90 * f, 0, lambda x, y: (255, 120, 60))),
        ("raziri_apprentice_lightning", lambda f: solid(8 * f, 8 * f, (190, 230, 255, 255))),
        ("scroll_dot", lambda f: disc(6 * f, 0, lambda x, y: (255, 255, 255))),
        ("small_leaderboard_button", lambda f: rounded(150 * f, 52 * f, 12 * f,
                                                       lambda u, v: (60, 110 + 40 * (1 - v), 200))),
    ]


SHEETS = [("lobby_screen", room_select_cells)]

LAYOUTS = [
    ("Assets/JSON/UILayout/small_leaderboard_button.json",
     lambda: flashing_button("small_leaderboard_button", "lobby_screen")),
]
