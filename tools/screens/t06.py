"""The tournament live page: the bracket entries' best-of cells and watch button, the winner plaque, the
confetti pieces the celebration throws (their one-sprite layouts), and the icons of the shipped rule sets that
the rules panel shows."""

from make_screens import disc, legible, rounded, star
from make_screens import actor, key, stage


def bracket_lobby_cells():
    return [
        # The best-of column: the middle and end cells of a series of five or more, the cell of a series of three.
        ("best_of_5_mid", lambda f: rounded(9 * f, 5 * f, 1 * f, lambda u, v: (255, 200 - 40 * v, 40))),
        ("best_of_5_corner", lambda f: rounded(9 * f, 6 * f, 2 * f, lambda u, v: (255, 200 - 40 * v, 40))),
        ("best_of_fill", lambda f: rounded(9 * f, 8 * f, 2 * f, lambda u, v: (255, 200 - 40 * v, 40))),
        ("watch_button", lambda f: rounded(34 * f, 14 * f, 5 * f, legible(lambda u, v: (40, 150 + 50 * (1 - v), 230)))),
        ("winner_plaque", lambda f: rounded(150 * f, 44 * f, 12 * f,
                                            lambda u, v: (230 - 40 * v, 170 - 50 * v, 30) if 0.08 < v < 0.92 and 0.04 < u < 0.96
                                            else (120, 80, 20))),
        ("bracket_quit_flag", lambda f: rounded(14 * f, 12 * f, 2 * f, lambda u, v: (240, 240 - 30 * v, 240))),
    ]


def bracket_season_alpha_cells():
    # An open's bracket entries draw from the season's sheet: its own watch button and quit flag.
    return [cell for cell in bracket_lobby_cells() if cell[0] in ("watch_button", "bracket_quit_flag")]


def bracket_shared_cells():
    return [
        ("confetti_silver", lambda f: rounded(5 * f, 8 * f, 1 * f, lambda u, v: (220 - 40 * v, 225 - 40 * v, 235))),
        ("confetti_gold", lambda f: rounded(5 * f, 8 * f, 1 * f, lambda u, v: (255, 200 - 50 * v, 40))),
        # The game choice's WATCH of a game that cannot be watched (the shared sheet's leaderboard button, greyed).
        ("leaderboard_button_greyed", lambda f: rounded(100 * f, 40 * f, 10 * f, lambda u, v: (120, 125 - 20 * v, 135))),
    ]


def bracket_rule_icons_cells():
    # The rule sets' own icons ("DisplayIcon"): the standard rules and double cash.
    return [
        ("rule_icon_default", lambda f: disc(15 * f, 0, lambda x, y: (60, 120 + 50 * (1 - y), 220))),
        ("rule_icon_double_cash", lambda f: star(15 * f, lambda x, y: (255, 210 - 40 * y, 40))),
    ]


def one_piece(sprite, sheet):
    return lambda: stage(0.1, [(sprite, sheet)], [actor(1, sprite, (0, 0))],
                         [{"spriteuid": 1, "stage": [key(0.0, (0, 0))]}])


SHEETS = [
    ("lobby_screen", bracket_lobby_cells),
    ("qx_open_ui_alpha", bracket_season_alpha_cells),
    ("shared_sheet", bracket_shared_cells),
    ("rule_icons", bracket_rule_icons_cells),
]

LAYOUTS = [
    ("Assets/JSON/UILayout/confetti_silver.json", one_piece("confetti_silver", "shared_sheet")),
    ("Assets/JSON/UILayout/confetti_gold.json", one_piece("confetti_gold", "shared_sheet")),
]
