"""The end-game screen's title letters that the built-in sheet lacks: the E of WINNER."""

from make_game_font import text_cell

TITLE_GOLD = (255, 215, 40)


def end_game_letters():
    return [("victory_text_e", lambda f: text_cell("E", 28 * f, TITLE_GOLD))]


SHEETS = [("in_game_pop_ups", end_game_letters)]
