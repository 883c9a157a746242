"""The match HUD's frame and device layouts: the banners, the corner and quit buttons, the hourglass, the rules
button's icons, the championship HUD's pieces, the in-game connection icon and the recording-audio icon."""

from make_screens import actor, arrow_up, disc, key, rounded, stage


def m05_in_game_hud_cells():
    return [
        ("blue_hud_bg", lambda f: rounded(120 * f, 56 * f, 14 * f, lambda u, v: (40, 70 + 40 * (1 - v), 170))),
        ("blue_tablet_hud", lambda f: rounded(150 * f, 70 * f, 16 * f, lambda u, v: (40, 70 + 40 * (1 - v), 170))),
        ("hourglass_icon", lambda f: rounded(9 * f, 14 * f, 3 * f, lambda u, v: (250, 220 - 60 * abs(v - 0.5), 120))),
        ("quit_flag", lambda f: rounded(14 * f, 12 * f, 2 * f, lambda u, v: (240, 240 - 30 * v, 240))),
        ("tower_button", lambda f: rounded(52 * f, 44 * f, 10 * f, lambda u, v: (60, 150 - 40 * v, 80))),
        ("zorb_button", lambda f: rounded(52 * f, 44 * f, 10 * f, lambda u, v: (200, 70 - 30 * v, 70))),
        ("cash_button", lambda f: rounded(52 * f, 44 * f, 10 * f, lambda u, v: (230, 190 - 40 * v, 50))),
        ("signal_ingame_bar_1", lambda f: rounded(4 * f, 6 * f, 1 * f, lambda u, v: (230, 60, 50))),
        ("signal_ingame_bar_2", lambda f: rounded(4 * f, 10 * f, 1 * f, lambda u, v: (240, 200, 40))),
        ("signal_ingame_bar_3", lambda f: rounded(4 * f, 14 * f, 1 * f, lambda u, v: (60, 220, 70))),
        ("audio_icon_mic", lambda f: rounded(8 * f, 14 * f, 4 * f, lambda u, v: (230, 150, 50))),
        ("audio_icon_wave", lambda f: disc(10 * f, 8 * f, lambda x, y: (240, 200, 120))),
    ]


def m05_rule_icons_cells():
    return [
        ("round_button", lambda f: disc(20 * f, 0, lambda x, y: (70, 140 - 40 * y, 230))),
        ("rulesIcon_Default", lambda f: arrow_up(14 * f, (255, 255, 255))),
    ]


def championship_cells():
    # The first championship room's own HUD pieces, the tournament matches' frame: its side strip, lower strip and
    # the centre strip between the two boards, each the size of the default piece it stands in for.
    return [
        ("side_hud_bg_01", lambda f: rounded(88 * f, 300 * f, 6 * f, lambda u, v: (70 + 30 * u, 30, 60 + 20 * u))),
        ("lower_hud_bg_01", lambda f: rounded(240 * f, 40 * f, 6 * f, lambda u, v: (80 + 20 * v, 30, 60))),
        ("centre_strip_bg_01", lambda f: rounded(24 * f, 320 * f, 4 * f, lambda u, v: (70 + 20 * u, 30, 60 + 10 * u))),
    ]


def signal_ingame():
    # The connection bars at times 0 (bad: one red bar), 1 (medium: two) and 2 (good: all three).
    places = {1: (-6, 4), 2: (0, 2), 3: (6, 0)}
    sprites = [("signal_ingame_bar_%d" % n, "in_game_hud") for n in (1, 2, 3)]
    actors = [actor(n, "signal_ingame_bar_%d" % n, places[n]) for n in (1, 2, 3)]

    def shown(n, level):
        return 1.0 if level >= n - 1 else 0.15

    timelines = [{"spriteuid": n, "stage": [key(t, places[n], alpha=shown(n, t)) for t in (0.0, 1.0, 2.0)]}
                 for n in (1, 2, 3)]
    return stage(2.0, sprites, actors, timelines)


def audio_icon():
    # The microphone with a wave that swells while the commentary records.
    sprites = [("audio_icon_mic", "in_game_hud"), ("audio_icon_wave", "in_game_hud")]
    actors = [actor(1, "audio_icon_mic", (0, 0)), actor(2, "audio_icon_wave", (0, 0))]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0))]},
                 {"spriteuid": 2, "stage": [key(0.0, (0, 0), (0.8, 0.8), alpha=0.3), key(0.5, (0, 0), (1.2, 1.2)),
                                            key(1.0, (0, 0), (0.8, 0.8), alpha=0.3)]}]
    return stage(1.0, sprites, actors, timelines)


SHEETS = [
    ("in_game_hud", m05_in_game_hud_cells),
    ("rule_icons", m05_rule_icons_cells),
    ("championship_hud_01", championship_cells),
]
LAYOUTS = [
    ("Assets/JSON/UILayout/signal_ingame.json", signal_ingame),
    ("Assets/JSON/UILayout/audio_icon.json", audio_icon),
]
