"""The tutorial's pieces and the menu's title logo: the tower placer ring and the pointing arrow, the tutorial quit question's box and its
"I'VE PLAYED BEFORE" button, the card tutorial's hand and caption banner."""

from make_screens import actor, arrow, disc, key, rounded, stage


def m09_pop_up_cells():
    return [
        ("tutorial_placer_ring", lambda f: disc(int(14 * f), int(11 * f), lambda x, y: (90, 230, 90))),
        ("tutorial_arrow", lambda f: arrow(int(18 * f), int(26 * f), True, (255, 214, 64))),
        ("played_before_box", lambda f: rounded(int(300 * f), int(150 * f), int(14 * f),
                                                lambda u, v: (40, 60 + 30 * (1 - v), 140))),
        ("played_before_button", lambda f: rounded(int(170 * f), int(40 * f), int(10 * f),
                                                   lambda u, v: (60, 140 - 40 * v, 220))),
        ("blue_player_panel_edge_mid", lambda f: rounded(int(8 * f), int(44 * f), int(2 * f),
                                                         lambda u, v: (40, 80 + 30 * (1 - v), 180))),
    ]


def m09_hud_cells():
    # A fingertip at the sprite's upper left corner.
    return [("tutorial_hand", lambda f: rounded(int(18 * f), int(26 * f), int(8 * f),
                                                lambda u, v: (250, 214 - 30 * v, 180)))]


def m09_shop_tower_cells():
    # The VedeVorir's icon: a round bomb, lighter at the top.
    return [("icon_vede_vorir", lambda f: disc(int(16 * f), 0, lambda x, y: (90, 180 - 40 * y, 120)))]


def m09_menu_cells():
    # The title logo: a wide plate with a lighter band across it.
    return [("title_logo", lambda f: rounded(int(220 * f), int(70 * f), int(18 * f),
                                             lambda u, v: (250, 170 + 60 * (1 - abs(v - 0.4)), 40)))]


def title_logo(popping_in):
    # The logo grows in past its size and settles, or shrinks away and stays gone.
    sprites = [("title_logo", "main_menu")]
    actors = [actor(1, "title_logo", (0, -60))]
    if popping_in:
        keys = [key(0.0, (0, -60), (0.0, 0.0), alpha=0.0), key(0.2, (0, -60), (1.1, 1.1)), key(0.35, (0, -60))]
    else:
        keys = [key(0.0, (0, -60)), key(0.1, (0, -60), (1.1, 1.1)), key(0.3, (0, -60), (0.0, 0.0), alpha=0.0)]
    return stage(0.35 if popping_in else 0.3, sprites, actors, [{"spriteuid": 1, "stage": keys}])


def tower_placer():
    # The ring breathes; the overlay shows it paused on its first pose.
    sprites = [("tutorial_placer_ring", "in_game_pop_ups")]
    actors = [actor(1, "tutorial_placer_ring", (0, 0))]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0)), key(0.5, (0, 0), (1.15, 1.15), alpha=0.7),
                                            key(1.0, (0, 0))]}]
    return stage(1.0, sprites, actors, timelines)


def arrow_pointer():
    # The arrow nods towards its target and back.
    sprites = [("tutorial_arrow", "in_game_pop_ups")]
    actors = [actor(1, "tutorial_arrow", (0, 0))]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (-8, 0)), key(0.3, (-2, 0)), key(0.6, (-8, 0))]}]
    return stage(0.6, sprites, actors, timelines)


def single(sprite, sheet):
    def make():
        sprites = [(sprite, sheet)]
        actors = [actor(1, sprite, (0, 0))]
        timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0))]}]
        return stage(0.1, sprites, actors, timelines)
    return make


def played_before_button():
    # A flashing button: pressed at 0.1 s, the flash grows it and it settles at the end.
    sprites = [("played_before_button", "in_game_pop_ups")]
    actors = [actor(1, "played_before_button", (0, 0))]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0)), key(0.1, (0, 0), (0.94, 0.94), alpha=0.8),
                                            key(0.2, (0, 0), (1.12, 1.12)), key(0.3, (0, 0))]}]
    return stage(0.3, sprites, actors, timelines)


FOLDER = "Assets/JSON/UILayout/In Game Pop Ups/"
SHEETS = [
    ("in_game_pop_ups", m09_pop_up_cells),
    ("in_game_hud", m09_hud_cells),
    ("main_menu", m09_menu_cells),
    ("shop_towers", m09_shop_tower_cells),
]
LAYOUTS = [
    (FOLDER + "tutorial_tower_placer.json", tower_placer),
    (FOLDER + "animated_arrow_pointer.json", arrow_pointer),
    (FOLDER + "played_before_popup.json", single("played_before_box", "in_game_pop_ups")),
    (FOLDER + "played_before_button.json", played_before_button),
    ("Assets/JSON/UILayout/Main Menu/title_logo_pop_in.json", lambda: title_logo(True)),
    ("Assets/JSON/UILayout/Main Menu/title_logo_pop_out.json", lambda: title_logo(False)),
]
