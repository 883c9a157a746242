# The phone deployment bar's panel: as wide as the phone's screen, with room for its two rows of items.
from make_screens import rounded


def panel_colour(u, v):
    # Two darker bands behind the agent and ability rows.
    band = 12 if 0.08 < v < 0.46 or 0.54 < v < 0.92 else 0
    return (30 + 20 * v - band, 44 + 20 * v - band, 80 - band)


def m10c_in_game_hud_cells():
    return [
        ("deployment_bar_bg", lambda f: rounded(480 * f, 90 * f, 8 * f, panel_colour)),
    ]


SHEETS = [
    ("in_game_hud", m10c_in_game_hud_cells),
]
