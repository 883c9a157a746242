"""The match HUD's widgets: cash and income icons, the lives bar and its bolt, the audience icons and the
battle-card hand's bar. (The tax badge joins the board's "InGame" sheet in tools/make_board.py.)"""

from make_screens import arrow_up, disc, rounded


def in_game_hud_cells():
    return [
        ("cash_icon", lambda f: disc(7 * f, 0, lambda x, y: (250, 210, 60))),
        ("lives_icon", lambda f: disc(7 * f, 0, lambda x, y: (230, 60, 80))),
        ("energy_bar_bg", lambda f: rounded(110 * f, 16 * f, 5 * f, lambda u, v: (16, 20 + 10 * v, 44 + 16 * v))),
        ("energy_bar_highlight", lambda f: rounded(106 * f, 5 * f, 2 * f, lambda u, v: (255, 255, 255))),
        ("energy_bar_lightning", lambda f: rounded(8 * f, 8 * f, 3 * f, lambda u, v: (180, 230, 255))),
        ("icon_views", lambda f: disc(6 * f, 3 * f, lambda x, y: (200, 220, 255))),
        ("icon_likes", lambda f: arrow_up(12 * f, (255, 120, 160))),
    ]


def battle_card_cells():
    return [
        ("card_holder_mid", lambda f: rounded(40 * f, 24 * f, 4 * f, lambda u, v: (40 + 20 * v, 50 + 20 * v, 90 + 20 * v))),
        ("card_holder_end", lambda f: rounded(12 * f, 24 * f, 4 * f, lambda u, v: (30 + 20 * v, 40 + 20 * v, 80 + 20 * v))),
        ("card_holder_point", lambda f: rounded(26 * f, 24 * f, 6 * f, lambda u, v: (60 + 30 * v, 90 + 30 * v, 160))),
        ("icon_vorn_cards", lambda f: rounded(14 * f, 18 * f, 3 * f, lambda u, v: (240, 230, 200))),
    ]


SHEETS = [
    ("in_game_hud", in_game_hud_cells),
    ("battle_cards", battle_card_cells),
]
