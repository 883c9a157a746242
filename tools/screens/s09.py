"""The end-game screen's title letters that the built-in sheet lacks (the E of WINNER), the new-items badge and
the button that shares the match's recording."""

from make_game_font import text_cell
from make_screens import disc, flashing_button, rounded

TITLE_GOLD = (255, 215, 40)


def end_game_letters():
    return [
        ("victory_text_e", lambda f: text_cell("E", 28 * f, TITLE_GOLD)),
        ("notification_circle", lambda f: disc(11 * f, 0, lambda x, y: (225 - 25 * y, 40, 40))),
        ("recording_watch_replay", lambda f: rounded(90 * f, 36 * f, 8 * f, lambda u, v: (60, 150 + 30 * (1 - v), 200))),
    ]


SHEETS = [("in_game_pop_ups", end_game_letters)]
LAYOUTS = [
    ("Assets/JSON/UILayout/In Game Pop Ups/recording_watch_replay_button.json",
     lambda: flashing_button("recording_watch_replay", "in_game_pop_ups")),
]
