"""The end-game screen's title letters that the built-in sheet lacks (the E of WINNER) and the new-items badge."""

from make_game_font import text_cell
from make_screens import disc

TITLE_GOLD = (255, 215, 40)


def end_game_letters():
    return [
        ("victory_text_e", lambda f: text_cell("E", 28 * f, TITLE_GOLD)),
        ("notification_circle", lambda f: disc(11 * f, 0, lambda x, y: (225 - 25 * y, 40, 40))),
    ]


SHEETS = [("in_game_pop_ups", end_game_letters)]
