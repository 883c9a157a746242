"""The lobby's rematch step and report button, and the replay share popup: the popup frame, its share buttons
and icons, and their layouts."""

from make_screens import disc, flashing_button, popup_box, rounded, solid

POPUP_FACE = (38, 64, 120)
POPUP_RIM = (20, 30, 64)
POPUP_EDGE = 14


def popup_corner(flip_x, flip_y):
    """A corner of the popup frame: rim on its two outer sides, face inside."""
    def make(f):
        size = POPUP_EDGE * f

        def pixel(x, y):
            px = size - 1 - x if flip_x else x
            py = size - 1 - y if flip_y else y
            return (POPUP_RIM if px < 4 * f or py < 4 * f else POPUP_FACE) + (255,)

        return size, size, pixel

    return make


def popup_edge(horizontal, rim_first):
    def make(f):
        long_side, short_side = 8 * f, POPUP_EDGE * f
        width, height = (long_side, short_side) if horizontal else (short_side, long_side)

        def pixel(x, y):
            across = y if horizontal else x
            depth = across if rim_first else short_side - 1 - across
            return (POPUP_RIM if depth < 4 * f else POPUP_FACE) + (255,)

        return width, height, pixel

    return make


def share_popup_cells():
    return [
        ("popup_top_left", popup_corner(False, False)),
        ("popup_top_right", popup_corner(True, False)),
        ("popup_bottom_left", popup_corner(False, True)),
        ("popup_bottom_right", popup_corner(True, True)),
        ("popup_top", popup_edge(True, True)),
        ("popup_bottom", popup_edge(True, False)),
        ("popup_mid_left", popup_edge(False, True)),
        ("popup_mid_right", popup_edge(False, False)),
        ("popup_mid", lambda f: solid(8 * f, 8 * f, POPUP_FACE + (255,))),
        ("leaderboard_button", lambda f: rounded(100 * f, 40 * f, 10 * f, lambda u, v: (60, 150 - 40 * v, 220))),
        ("leaderboard_button_pressed", lambda f: rounded(100 * f, 40 * f, 10 * f, lambda u, v: (40, 100 - 20 * v, 160))),
        ("clans_icon", lambda f: disc(14 * f, 6 * f, lambda x, y: (240, 220, 120))),
        ("share_icon_ios", lambda f: rounded(22 * f, 26 * f, 4 * f, lambda u, v: (245, 245, 250) if v > 0.3
                                             else (120, 200, 250))),
        ("on_icon_shared", lambda f: disc(9 * f, 0, lambda x, y: (70, 210, 90))),
    ]


def lobby_rematch_cells():
    return [
        ("share_replay_button", lambda f: rounded(84 * f, 40 * f, 10 * f, lambda u, v: (70, 160 - 40 * v, 230))),
        ("small_cross_icon", lambda f: disc(9 * f, 0, lambda x, y: (220, 60, 50))),
        ("rematch_speech_bubble", lambda f: rounded(110 * f, 44 * f, 14 * f, lambda u, v: (250, 250, 250))),
    ]


SHEETS = [
    ("shared_sheet", share_popup_cells),
    ("lobby_screen", lobby_rematch_cells),
]

LAYOUTS = [
    ("Assets/JSON/UILayout/In Game Pop Ups/ingame_cancel_button.json",
     lambda: flashing_button("ingame_no", "in_game_pop_ups")),
    ("Assets/JSON/UILayout/lobby_share_button_ios.json", lambda: flashing_button("share_replay_button", "lobby_screen")),
    ("Assets/JSON/UILayout/rematch_speech_bubble_01.json", lambda: popup_box("rematch_speech_bubble", "lobby_screen")),
    ("Assets/JSON/UILayout/rematch_speech_bubble_02.json", lambda: popup_box("rematch_speech_bubble", "lobby_screen")),
]
