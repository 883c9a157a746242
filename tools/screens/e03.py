"""The powers screens: the hub's three button icons, the powers screen's header band and category pictures, its
green, greyed and gold buttons, the converter's slider and arrows, and the bonus XP popup's box and button."""

from make_screens import actor, disc, flashing_button, key, rounded, single, stage, text_cell, with_letters  # noqa: F401

LOBBY_FOLDER = "Assets/JSON/UILayout/Lobby Screen/"
STORE_FOLDER = "Assets/JSON/UILayout/Store/"


def lettered(width, height, colour, letter):
    """A rounded badge of the colour with a white letter in its middle."""
    def make(f):
        face = rounded(width * f, height * f, 6 * f, lambda u, v: tuple(int(c * (1.0 - 0.25 * v)) for c in colour))
        return with_letters(face, letter, max(6, height * f // 2))

    return make


def arrow_small(pointing_left):
    def make(f):
        w, h = 12 * f, 16 * f

        def pixel(x, y):
            u = (x + 0.5) / w
            u = 1.0 - u if pointing_left else u
            half = (1.0 - u) * h / 2.0
            inside = abs(y + 0.5 - h / 2.0) <= half
            return (255, 214, 64, 255) if inside else (0, 0, 0, 0)

        return w, h, pixel

    return make


CATEGORY_PICTURES = [
    ("track_power_image", (230, 80, 40), "T"),
    ("tower_power_image", (60, 120, 220), "W"),
    ("zorbs_power_image", (220, 60, 140), "Z"),
    ("sabotage_power_image", (120, 80, 200), "S"),
    ("eco_power_image_left", (60, 170, 80), "E"),
    ("eco_power_image_right", (60, 170, 80), "$"),
]


def lobby_cells():
    return [
        ("towers_icon", lettered(30, 30, (70, 110, 200), "T")),
        ("powers_icon", lettered(30, 30, (230, 120, 40), "P")),
        ("zorb_decals_icon", lettered(30, 30, (200, 70, 150), "Z")),
        ("leaderboard_header", lambda f: rounded(480 * f, 40 * f, 4 * f, lambda u, v: (30 + 20 * v, 50 + 20 * v, 110))),
        ("towers_store_button_blank", lambda f: disc(20 * f, 0, lambda x, y: (250, 210, 70))),
        ("xp_bonus_box", lettered(60, 44, (60, 150, 220), "XP")),
        ("ad_boost_face", lambda f: rounded(96 * f, 36 * f, 10 * f, lambda u, v: (60, 190 - 40 * v, 90))),
    ]


def shared_cells():
    cells = [
        ("button_green", lambda f: rounded(120 * f, 34 * f, 10 * f, lambda u, v: (50, 180 - 40 * v, 70))),
        ("button_green_greyed", lambda f: rounded(120 * f, 34 * f, 10 * f, lambda u, v: (120 - 20 * v,) * 3)),
        ("button_gold", lambda f: rounded(120 * f, 34 * f, 10 * f, lambda u, v: (230, 180 - 40 * v, 40))),
        ("slider_bar", lambda f: rounded(200 * f, 10 * f, 5 * f, lambda u, v: (40 + 30 * u, 60 + 30 * u, 110))),
        ("left_arrow_small", arrow_small(True)),
        ("right_arrow_small", arrow_small(False)),
    ]
    for name, colour, letter in CATEGORY_PICTURES:
        cells.append((name, lettered(30, 30, colour, letter)))
    return cells


SHEETS = [
    ("lobby_screen", lobby_cells),
    ("shared_sheet", shared_cells),
]

LAYOUTS = [
    (LOBBY_FOLDER + "xp_icon_bonus.json", lambda: single("xp_bonus_box", "lobby_screen")),
    (LOBBY_FOLDER + "ad_boost_button.json", lambda: flashing_button("ad_boost_face", "lobby_screen")),
]
