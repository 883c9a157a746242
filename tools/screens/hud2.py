"""The sending panel's page buttons: up and down arrows on the phone panels, left and right on the tablet's."""

from make_screens import arrow, clamp


def pointing(width, height, down, colour):
    """A filled triangle pointing up or down, antialiased over one pixel."""

    def pixel(x, y):
        v = (y + 0.5) / height if down else 1.0 - (y + 0.5) / height
        half = 0.5 * width * (1.0 - v)
        cover = max(0.0, min(1.0, half - abs(x + 0.5 - width / 2) + 0.5))
        return colour + (clamp(255 * cover),)

    return width, height, pixel


ARROW_COLOUR = (255, 214, 64)


def hud2_in_game_hud_cells():
    return [
        ("up_arrow", lambda f: pointing(int(20 * f), int(10 * f), False, ARROW_COLOUR)),
        ("down_arrow", lambda f: pointing(int(20 * f), int(10 * f), True, ARROW_COLOUR)),
        ("left_arrow", lambda f: arrow(int(12 * f), int(24 * f), False, ARROW_COLOUR)),
        ("right_arrow", lambda f: arrow(int(12 * f), int(24 * f), True, ARROW_COLOUR)),
    ]


SHEETS = [("in_game_hud", hud2_in_game_hud_cells)]
