"""The lobby's tower loadout step: the towers panel, the scroller's tower box, the bonus slot, the Ready
button's ready and disabled faces, the map skip bar, the Randomise button's greyed face and dice, and the
power slots' outline when powers are off, and the spy button."""

from make_screens import actor, disc, flashing_button, key, popup_box, rounded, stage


def lobby_loadout_cells():
    return [
        ("white_bg_box", lambda f: rounded(44 * f, 44 * f, 6 * f, lambda u, v: (240, 242, 248 - 20 * v))),
        ("transparent_blue_bar", lambda f: rounded(150 * f, 36 * f, 12 * f,
                                                   lambda u, v: (40, 90 + 40 * (1 - v), 200))),
        ("small_round_button_greyed", lambda f: disc(14 * f, 0, lambda x, y: (130 - 20 * y, 130, 130))),
        ("randomise_dice", lambda f: rounded(36 * f, 36 * f, 7 * f,
                                             lambda u, v: (30, 30, 40) if any(
                                                 (u - cu) ** 2 + (v - cv) ** 2 < 0.012
                                                 for cu, cv in ((0.28, 0.28), (0.5, 0.5), (0.72, 0.72)))
                                             else (250, 250, 250))),
        ("ready_button_green", lambda f: rounded(120 * f, 44 * f, 14 * f, lambda u, v: (40, 200 - 40 * v, 80))),
        ("ready_button_disabled", lambda f: rounded(120 * f, 44 * f, 14 * f, lambda u, v: (120, 125 - 20 * v, 130))),
        ("towers_panel", lambda f: rounded(430 * f, 200 * f, 16 * f, lambda u, v: (24, 36 + 20 * v, 70))),
        ("bonus_tower_bg", lambda f: rounded(44 * f, 44 * f, 8 * f, lambda u, v: (200, 150 + 40 * (1 - v), 40))),
        ("spy_icon", lambda f: disc(16 * f, 0, lambda x, y: (60, 60, 80) if abs(y) > 0.25 or abs(x) > 0.7
                                   else (240, 240, 250))),
        ("powers_recess_outline", lambda f: disc(18 * f, 15 * f, lambda x, y: (90, 110, 150))),
    ]


def bonus_tower_button():
    # The bonus slot: idle at 0 s, pressed at 0.1 s, locked (dim) at 0.2 s.
    sprites = [("bonus_tower_bg", "lobby_screen")]
    actors = [actor(1, "bonus_tower_bg", (0, 0))]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0)), key(0.1, (0, 0), (0.92, 0.92), alpha=0.85),
                                            key(0.2, (0, 0), alpha=0.45)]}]
    return stage(0.2, sprites, actors, timelines)


LOBBY_FOLDER = "Assets/JSON/UILayout/Lobby Screen/"

SHEETS = [
    ("lobby_screen", lobby_loadout_cells),
]

LAYOUTS = [
    (LOBBY_FOLDER + "ready_button_green.json", lambda: flashing_button("ready_button_green", "lobby_screen")),
    (LOBBY_FOLDER + "ready_button_disabled.json", lambda: flashing_button("ready_button_disabled", "lobby_screen")),
    (LOBBY_FOLDER + "towers_panel.json", lambda: popup_box("towers_panel", "lobby_screen")),
    (LOBBY_FOLDER + "bonus_tower_button.json", bonus_tower_button),
    (LOBBY_FOLDER + "powers_recess_outline.json", lambda: popup_box("powers_recess_outline", "lobby_screen")),
]
