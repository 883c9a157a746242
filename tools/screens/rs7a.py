# The room selection's bottom buttons: the purple "new towers" button, the edit-deck button, and the round
# badge that carries a count.

from make_screens import actor, disc, flashing_button, key, rounded, stage


def room_select_bottom_cells():
    return [
        ("unlock_button_purple", lambda f: rounded(190 * f, 60 * f, 16 * f,
                                                   lambda u, v: (120 + 30 * (1 - v), 50, 170 + 40 * (1 - v)))),
        ("edit_deck_button", lambda f: rounded(180 * f, 56 * f, 14 * f,
                                               lambda u, v: (40, 130 + 40 * (1 - v), 90))),
        ("notification_circle", lambda f: disc(14 * f, 0, lambda x, y: (235, 30, 30))),
    ]


def notification_circle():
    sprites = [("notification_circle", "lobby_screen")]
    actors = [actor(1, "notification_circle", (0, 0))]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0)), key(0.4, (0, 0), (1.15, 1.15)), key(0.8, (0, 0))]}]
    return stage(0.8, sprites, actors, timelines)


SHEETS = [("lobby_screen", room_select_bottom_cells)]

LAYOUTS = [
    ("Assets/JSON/UILayout/edit_deck_button.json", lambda: flashing_button("edit_deck_button", "lobby_screen")),
    ("Assets/JSON/UILayout/notification_circle_animation.json", notification_circle),
]
