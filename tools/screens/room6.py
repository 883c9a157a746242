# The room selection's popups: the arena rules picture over the first-visit alert (sheet "championship") and
# the box of the "ROOM UPDATE" alert (sheet "lobby_screen").

from make_screens import popup_box, rounded


def arena_rules_cells():
    return [
        ("battle_arena_rules", lambda f: rounded(300 * f, 90 * f, 18 * f,
                                                 lambda u, v: (230 - 40 * v, 170 - 50 * v, 40 + 30 * u))),
    ]


def update_popup_cells():
    return [
        ("update_panel", lambda f: rounded(380 * f, 220 * f, 16 * f, lambda u, v: (40, 70 + 30 * (1 - v), 120))),
    ]


SHEETS = [("championship", arena_rules_cells), ("lobby_screen", update_popup_cells)]

LAYOUTS = [
    ("Assets/JSON/UILayout/battle_arena_rules.json", lambda: popup_box("battle_arena_rules", "championship")),
    ("Assets/JSON/UILayout/update_popup.json", lambda: popup_box("update_panel", "lobby_screen")),
]
