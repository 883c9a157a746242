"""The main menu's challenge button: its tab, the challenger's face and the countdown's stopwatch."""

from make_screens import disc, rounded


def lobby_cells():
    return [("button_tab_left", lambda f: rounded(150 * f, 56 * f, 10 * f, lambda u, v: (200, 40 + 50 * (1 - v), 40)))]


def shared_cells():
    return [("prof_evil_small", lambda f: disc(22 * f, 0, lambda x, y: (120, 40 + 40 * (1 - y), 150)))]


def championship_cells():
    return [("stopwatch", lambda f: disc(14 * f, 9 * f, lambda x, y: (230, 230, 235)))]


SHEETS = [
    ("lobby_screen", lobby_cells),
    ("shared_sheet", shared_cells),
    ("championship", championship_cells),
]
