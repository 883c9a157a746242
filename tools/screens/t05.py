"""The tournament staging page: the game modes' icons of its information column, the card deck's picture that
card battles show in place of the tower grid (its own sheet "card_deck_image"), and the forward button's
JOIN, QUIT and START looks."""

from make_screens import disc, flashing_button, rounded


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


SHEETS = [
    ("lobby_screen", staging_lobby_cells),
    ("card_deck_image", card_deck_cells),
    ("shared_sheet", staging_shared_cells),
]

LAYOUTS = [
    ("Assets/JSON/UILayout/Lobby Screen/join_button.json", lambda: flashing_button("staging_join_button", "shared_sheet")),
    ("Assets/JSON/UILayout/Lobby Screen/leave_button.json", lambda: flashing_button("staging_leave_button", "shared_sheet")),
    ("Assets/JSON/UILayout/start_tournament_button.json", lambda: flashing_button("staging_start_button", "shared_sheet")),
]
