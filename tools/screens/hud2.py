"""The sending panel's page buttons: up and down arrows on the phone panels, left and right on the tablet's."""

from make_screens import arrow


def pointing(width, height, down, colour):
    """A filled triangle pointing up or down: the left or right arrow of the swapped size, transposed."""
    _, _, pixel = arrow(height, width, down, colour)
    return width, height, lambda x, y: pixel(y, x)


ARROW_COLOUR = (255, 214, 64)


def hud2_in_game_hud_cells():
    return [
        ("up_arrow", lambda f: pointing(int(20 * f), int(10 * f), False, ARROW_COLOUR)),
        ("down_arrow", lambda f: pointing(int(20 * f), int(10 * f), True, ARROW_COLOUR)),
        ("left_arrow", lambda f: arrow(int(12 * f), int(24 * f), False, ARROW_COLOUR)),
        ("right_arrow", lambda f: arrow(int(12 * f), int(24 * f), True, ARROW_COLOUR)),
    ]


SHEETS = [("in_game_hud", hud2_in_game_hud_cells)]
