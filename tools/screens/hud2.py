"""The sending panel's page buttons: left and right arrows on the tablet's (the phone panels' up and down arrows
are the deployment bar's, m10.py)."""

from make_screens import arrow


ARROW_COLOUR = (255, 214, 64)


def hud2_in_game_hud_cells():
    return [
        ("left_arrow", lambda f: arrow(int(12 * f), int(24 * f), False, ARROW_COLOUR)),
        ("right_arrow", lambda f: arrow(int(12 * f), int(24 * f), True, ARROW_COLOUR)),
    ]


SHEETS = [("in_game_hud", hud2_in_game_hud_cells)]
