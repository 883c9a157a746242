"""The tips popup: its in-game box, a taller panel than the confirmation's for a title and a few lines."""

from make_screens import popup_box, rounded


def m08_in_game_pop_ups_cells():
    return [
        ("tutorial_box", lambda f: rounded(380 * f, 210 * f, 12 * f, lambda u, v: (40 + 10 * v, 60 - 20 * v, 90 - 30 * v))),
    ]


SHEETS = [("in_game_pop_ups", m08_in_game_pop_ups_cells)]
LAYOUTS = [("Assets/JSON/UILayout/In Game Pop Ups/tutorial_box.json", lambda: popup_box("tutorial_box", "in_game_pop_ups"))]
