"""The in-match HUD's power-played banner: two ribbons the HUD tints by the power's category and the place of
the power's name, in the HUD's sheet, and its layout that grows in, stands and folds away."""

from make_screens import actor, key, rounded, stage


def hud3_in_game_hud_cells():
    # White, so that the category's tint is the colour seen.
    return [
        ("power_banner_01", lambda f: rounded(220 * f, 44 * f, 10 * f, lambda u, v: (255, 255 - 40 * v, 255))),
        ("power_banner_02", lambda f: rounded(200 * f, 30 * f, 8 * f, lambda u, v: (255, 255, 255 - 30 * v))),
        ("text_placeholder", lambda f: rounded(180 * f, 20 * f, 2 * f, lambda u, v: (255, 255, 255))),
    ]


def powers_ingame_banner():
    # Grows in over 0.2 s, stands until 1.6 s, folds away by 2.0 s: the HUD drops the banner as its animation
    # ends. The keys keep the parts' colour (no alpha change), so the HUD's tints and see-through name place stay.
    sprites = [("power_banner_01", "in_game_hud"), ("power_banner_02", "in_game_hud"),
               ("text_placeholder", "in_game_hud")]
    actors = [actor(1, "power_banner_01", (0, 0)), actor(2, "power_banner_02", (0, 0)),
              actor(3, "text_placeholder", (0, 0))]

    def frames(position):
        return [key(0.0, position, (0.3, 0.3)), key(0.2, position, (1.05, 1.05)),
                key(0.3, position, (1.0, 1.0)), key(1.6, position, (1.0, 1.0)),
                key(2.0, position, (1.0, 0.0))]

    timelines = [{"spriteuid": uid, "stage": frames((0, 0))} for uid in (1, 2, 3)]
    return stage(2.0, sprites, actors, timelines)


SHEETS = [
    ("in_game_hud", hud3_in_game_hud_cells),
]
LAYOUTS = [
    ("Assets/JSON/UILayout/In Game Pop Ups/powers_ingame_banner.json", powers_ingame_banner),
]
