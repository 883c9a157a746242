"""The leaderboard screen's own sprites and layouts: the tab icons (world, region, friends, prestige) and the
rewards button beside the lists."""

from make_screens import disc, flashing_button, rounded, single


def globe(f):
    """A blue disc with a lighter band across it."""
    return disc(13 * f, 0, lambda x, y: (70, 150 + 60 * (1 - abs(y)), 230))


def crest(f):
    """A gold crest with a darker rim, beside the header's title."""
    return disc(16 * f, 0, lambda x, y: (250, 200 - 60 * (x * x + y * y), 60))


def lobby_cells():
    return [
        ("leaderboard_global_icon", globe),
        ("leaderboard_local_icon", lambda f: disc(13 * f, 0, lambda x, y: (90, 200 - 40 * y, 110))),
        ("leaderboard_friends_icon", lambda f: disc(13 * f, 5 * f, lambda x, y: (240, 180, 70))),
        ("lb_prize_info_icon", lambda f: rounded(84 * f, 70 * f, 14 * f, lambda u, v: (200, 140 - 40 * v, 40))),
        ("prestige_header_crest", crest),
    ]


def shared_cells():
    return [("prestige_icon", lambda f: disc(13 * f, 0, lambda x, y: (255, 190 - 50 * y, 30)))]


SHEETS = [("lobby_screen", lobby_cells), ("shared_sheet", shared_cells)]

LAYOUTS = [
    ("Assets/JSON/UILayout/prize_info_icon.json", lambda: flashing_button("lb_prize_info_icon", "lobby_screen")),
    ("Assets/JSON/UILayout/Leaderboards/prestige_header_image.json",
     lambda: single("prestige_header_crest", "lobby_screen")),
]
