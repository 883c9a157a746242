"""The tournament staging page: the game modes' icons of its information column, the card deck's picture that
card battles show in place of the tower grid (its own sheet "card_deck_image"), and the forward button's
JOIN, QUIT and START looks; the first season's two halves of the staging panel's background art, the
tournaments hub's JOIN TOURNAMENT icon and the first season's own look of the hub's open button."""

from make_screens import disc, flashing_button, rounded, still

SEASON_ALPHA_UI = "Assets/JSON/UILayout/QX Open/Season_alpha/UI/"


def mode_icon(colour):
    # A coloured disc in a pale ring.
    def make(f):
        def colour_at(x, y):
            d = (x * x + y * y) ** 0.5
            return (240, 240, 245) if d > 0.75 else colour
        return disc(14 * f, 0, colour_at)
    return make


def staging_lobby_cells():
    return [
        ("assault_icon", mode_icon((220, 70, 50))),
        ("defensive_icon", mode_icon((60, 120, 220))),
        ("icon_card_vorn", mode_icon((150, 80, 200))),
    ]


def card_deck_cells():
    # A fanned stack of three cards: pale faces with a coloured band.
    def deck(f):
        width, height = 120 * f, 52 * f

        def pixel(x, y):
            for k, shift in enumerate((0.0, 0.18, 0.36)):
                left = width * (0.08 + shift)
                right = left + width * 0.46
                top, bottom = height * 0.08, height * 0.92
                if left <= x < right and top <= y < bottom:
                    if x < left + 2 * f or x >= right - 2 * f or y < top + 2 * f or y >= bottom - 2 * f:
                        return (40, 30, 70, 255)
                    if y < top + height * 0.25:
                        return (120 + 40 * k, 70, 190 - 30 * k, 255)
                    return (238, 234, 246, 255)
            return (0, 0, 0, 0)

        return width, height, lambda x, y: pixel(x, y)
    return [("card_deck_image", deck)]


def staging_shared_cells():
    return [
        ("staging_join_button", lambda f: rounded(110 * f, 44 * f, 14 * f, lambda u, v: (50, 160 + 40 * (1 - v), 80))),
        ("staging_leave_button", lambda f: rounded(110 * f, 44 * f, 14 * f, lambda u, v: (200 + 30 * (1 - v), 60, 50))),
        ("staging_start_button", lambda f: rounded(110 * f, 44 * f, 14 * f, lambda u, v: (230, 160 + 40 * (1 - v), 40))),
    ]


def join_battle_icon(f):
    # Two crossed blades on a green disc.
    size, _, base = disc(18 * f, 0, lambda x, y: (60, 170, 90))

    def pixel(x, y):
        r, g, b, a = base(x, y)
        u, v = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
        if a > 0 and abs(u) < 0.3 and abs(v) < 0.3 and (abs(u - v) < 0.07 or abs(u + v) < 0.07):
            return (245, 245, 235, a)
        return (r, g, b, a)

    return size, size, pixel


def hub_lobby_cells():
    return [("join_battle_icon", join_battle_icon)]


def staging_season_alpha_cells():
    # A row of pale season stars along the panel's lower edge, one strip a half.
    def half(mirror):
        def make(f):
            width, height = 110 * f, 36 * f

            def pixel(x, y):
                u = (width - 1 - x if mirror else x) / width
                v = y / height
                for k, (cx, cy, r) in enumerate(((0.15, 0.62, 0.22), (0.45, 0.5, 0.3), (0.78, 0.66, 0.2))):
                    dx, dy = u - cx, (v - cy) * height / width
                    if (dx * dx + dy * dy) ** 0.5 < r * height / width:
                        return (40, 62, 140, 90 + 20 * k)
                return (0, 0, 0, 0)

            return width, height, pixel
        return make
    return [("staging_open_bg_left", half(False)), ("staging_open_bg_right", half(True))]


def hub_season_alpha_cells():
    # The hub's open button in the season's colours: a deep blue face, lighter at the top, with a gold rim.
    def face(f):
        width, height, radius = 240 * f, 60 * f, 20 * f
        _, _, inner = rounded(width - 6 * f, height - 6 * f, radius - 3 * f,
                              lambda u, v: (40 + 40 * (1 - v), 62 + 50 * (1 - v), 140 + 60 * (1 - v)))
        _, _, outer = rounded(width, height, radius, lambda u, v: (250, 204 - 30 * v, 70))

        def pixel(x, y):
            inside = inner(x - 3 * f, y - 3 * f) if 3 * f <= x < width - 3 * f and 3 * f <= y < height - 3 * f else None
            if inside is not None and inside[3] > 0:
                return inside
            return outer(x, y)

        return width, height, pixel
    return [("qx_open_button_face", face)]


SHEETS = [
    ("lobby_screen", staging_lobby_cells),
    ("lobby_screen", hub_lobby_cells),
    ("qx_open_ui_alpha", staging_season_alpha_cells),
    ("qx_open_ui_alpha", hub_season_alpha_cells),
    ("card_deck_image", card_deck_cells),
    ("shared_sheet", staging_shared_cells),
]

LAYOUTS = [
    ("Assets/JSON/UILayout/Lobby Screen/join_button.json", lambda: flashing_button("staging_join_button", "shared_sheet")),
    ("Assets/JSON/UILayout/Lobby Screen/leave_button.json", lambda: flashing_button("staging_leave_button", "shared_sheet")),
    ("Assets/JSON/UILayout/start_tournament_button.json", lambda: flashing_button("staging_start_button", "shared_sheet")),
    (SEASON_ALPHA_UI + "qx_open_panel_bg_01.json", lambda: still("staging_open_bg_left", "qx_open_ui_alpha")),
    (SEASON_ALPHA_UI + "qx_open_panel_bg_02.json", lambda: still("staging_open_bg_right", "qx_open_ui_alpha")),
    (SEASON_ALPHA_UI + "qx_open_button_left.json", lambda: flashing_button("qx_open_button_face", "qx_open_ui_alpha")),
    (SEASON_ALPHA_UI + "qx_open_button_right.json", lambda: flashing_button("qx_open_button_face", "qx_open_ui_alpha")),
]
