"""The leaderboard reward popup ("nothing won", the medallions tile and the weekly-roundup decorations), the
badge information cards and the achievement cards (their background, lock, progress bar and
the sixteen achievement icons)."""

from make_screens import actor, disc, key, rounded, solid, stage, still

ROUNDUP_FOLDER = "Assets/JSON/UILayout/Weekly Roundup/"
LAYOUT_FOLDER = "Assets/JSON/UILayout/"
ACHIEVEMENT_COLOURS = [
    (230, 80, 60), (240, 160, 40), (240, 220, 60), (120, 210, 80), (60, 190, 150), (60, 170, 230),
    (90, 110, 230), (150, 90, 220), (210, 80, 190), (230, 90, 130), (200, 140, 90), (150, 150, 160),
    (100, 200, 210), (220, 200, 140), (120, 160, 90), (250, 120, 80),
]


def framed(width, height, corner, face, rim, rim_width=3):
    """A rounded box of the face colour with a rim of the other."""
    def make(f):
        w, h = width * f, height * f
        _, _, base = rounded(w, h, corner * f, lambda u, v: face)

        def pixel(x, y):
            r, g, b, a = base(x, y)
            if a > 0 and min(x, y, w - 1 - x, h - 1 - y) < rim_width * f:
                return rim + (a,)
            return (r, g, b, a)

        return w, h, pixel

    return make


def large_badge_extra_cells():
    return [
        ("nothing_won", lambda f: disc(40 * f, 24 * f, lambda x, y: (150, 150, 160))),
        ("no_badge", lambda f: disc(40 * f, 0, lambda x, y: (255, 190 - 40 * y, 40))),
    ]


def lobby_extra_cells():
    return [
        ("unlock_progress_bar_end", lambda f: rounded(10 * f, 20 * f, 5 * f, lambda u, v: (90, 220, 90))),
        ("unlock_progress_bar_mid", lambda f: solid(10 * f, 20 * f, (90, 220, 90, 255))),
        ("roundup_ribbon_red", lambda f: rounded(30 * f, 60 * f, 6 * f, lambda u, v: (210, 50, 50))),
        ("roundup_ribbon_blue", lambda f: rounded(30 * f, 60 * f, 6 * f, lambda u, v: (50, 90, 210))),
        ("roundup_trophy", lambda f: disc(22 * f, 0, lambda x, y: (250, 200, 60 - 20 * y))),
        ("prize_info_card", framed(180, 240, 16, (40, 70, 150), (240, 210, 90), 4)),
    ]


def achievement_cells():
    cells = [
        ("achievement_bg", framed(84, 84, 14, (30, 45, 85), (200, 200, 220))),
        ("locked_icon", lambda f: disc(28 * f, 12 * f, lambda x, y: (120, 120, 130))),
    ]
    for index, colour in enumerate(ACHIEVEMENT_COLOURS):
        cells.append(("achievement_icon_%02d" % (index + 1),
                      lambda f, colour=colour: disc(30 * f, 0, lambda x, y: tuple(c * (1.1 - 0.3 * y) for c in colour))))
    return cells


def decoration(sprite, offset):
    def make():
        return stage(0.4, [(sprite, "lobby_screen")], [actor(1, sprite, offset)],
                     [{"spriteuid": 1, "stage": [key(0.0, (offset[0], offset[1] + 20), alpha=0.0),
                                                 key(0.4, offset)]}])
    return make


SHEETS = [("large_badges", large_badge_extra_cells),
          ("lobby_screen", lobby_extra_cells), ("basic_avatars", achievement_cells)]

LAYOUTS = [
    (ROUNDUP_FOLDER + "weekly_roundup_items.json", decoration("roundup_trophy", (-150, -60))),
    (ROUNDUP_FOLDER + "weekly_roundup_red.json", decoration("roundup_ribbon_red", (0, 0))),
    (ROUNDUP_FOLDER + "weekly_roundup_blue.json", decoration("roundup_ribbon_blue", (0, 0))),
    (LAYOUT_FOLDER + "prize_info_card.json", lambda: still("prize_info_card", "lobby_screen")),
]
