"""The lobby's rematch step and report button, and the replay share popup: the popup frame, its share buttons
and icons, and their layouts; the rematch step's two characters (a winner's pose at the end of their
animation), its speech bubbles, the XP icon's pop-in, the boost badges and the advert icon."""

from make_screens import actor, cross, disc, flashing_button, key, popup_box, rounded, solid, stage, text_cell

POPUP_FACE = (38, 64, 120)
POPUP_RIM = (20, 30, 64)
POPUP_EDGE = 14
# The answer bubbles' face, under a text with a dark outline.
BUBBLE_FACE = (70, 90, 150)


def popup_corner(flip_x, flip_y):
    """A corner of the popup frame: rim on its two outer sides, face inside."""
    def make(f):
        size = POPUP_EDGE * f

        def pixel(x, y):
            px = size - 1 - x if flip_x else x
            py = size - 1 - y if flip_y else y
            return (POPUP_RIM if px < 4 * f or py < 4 * f else POPUP_FACE) + (255,)

        return size, size, pixel

    return make


def popup_edge(horizontal, rim_first):
    def make(f):
        long_side, short_side = 8 * f, POPUP_EDGE * f
        width, height = (long_side, short_side) if horizontal else (short_side, long_side)

        def pixel(x, y):
            across = y if horizontal else x
            depth = across if rim_first else short_side - 1 - across
            return (POPUP_RIM if depth < 4 * f else POPUP_FACE) + (255,)

        return width, height, pixel

    return make


def share_popup_cells():
    return [
        ("popup_top_left", popup_corner(False, False)),
        ("popup_top_right", popup_corner(True, False)),
        ("popup_bottom_left", popup_corner(False, True)),
        ("popup_bottom_right", popup_corner(True, True)),
        ("popup_top", popup_edge(True, True)),
        ("popup_bottom", popup_edge(True, False)),
        ("popup_mid_left", popup_edge(False, True)),
        ("popup_mid_right", popup_edge(False, False)),
        ("popup_mid", lambda f: solid(8 * f, 8 * f, POPUP_FACE + (255,))),
        ("leaderboard_button", lambda f: rounded(100 * f, 40 * f, 10 * f, lambda u, v: (60, 150 - 40 * v, 220))),
        ("leaderboard_button_pressed", lambda f: rounded(100 * f, 40 * f, 10 * f, lambda u, v: (40, 100 - 20 * v, 160))),
        ("clans_icon", lambda f: disc(14 * f, 6 * f, lambda x, y: (240, 220, 120))),
        ("share_icon_ios", lambda f: rounded(22 * f, 26 * f, 4 * f, lambda u, v: (245, 245, 250) if v > 0.3
                                             else (120, 200, 250))),
        ("on_icon_shared", lambda f: disc(9 * f, 0, lambda x, y: (70, 210, 90))),
    ]


def lobby_rematch_cells():
    return [
        ("share_replay_button", lambda f: rounded(84 * f, 40 * f, 10 * f, lambda u, v: (70, 160 - 40 * v, 230))),
        ("small_cross_icon", crossed_disc),
        ("rematch_speech_bubble", lambda f: rounded(110 * f, 44 * f, 14 * f, lambda u, v: BUBBLE_FACE)),
        ("rematch_bubble_tail", bubble_tail),
        ("raziri_body_blue", lambda f: rounded(34 * f, 40 * f, 15 * f, lambda u, v: (70, 130 - 30 * v, 235))),
        ("raziri_body_red", lambda f: rounded(34 * f, 40 * f, 15 * f, lambda u, v: (230, 80 - 20 * v, 70))),
        ("raziri_arm_blue", lambda f: rounded(8 * f, 20 * f, 4 * f, lambda u, v: (50, 100, 200))),
        ("raziri_arm_red", lambda f: rounded(8 * f, 20 * f, 4 * f, lambda u, v: (190, 60, 50))),
        ("raziri_eye", lambda f: disc(4 * f, 0, lambda x, y: (255, 255, 255))),
        ("xp_x10_icon", multiplier_badge("x10", (230, 120, 40))),
        ("xp_x3_icon", multiplier_badge("x3", (90, 170, 230))),
    ]


def crossed_disc(f):
    """The declined answer: a red disc with a white X."""
    size, _, base = disc(9 * f, 0, lambda x, y: (220, 60, 50))
    _, _, mark = cross(size * 0.6, 2.5 * f, (255, 255, 255))
    inset = size * 0.2

    def pixel(x, y):
        r, g, b, a = base(x, y)
        if a > 0 and inset <= x < size - inset and inset <= y < size - inset:
            mr, mg, mb, ma = mark(x - inset, y - inset)
            blend = ma / 255.0
            return (round(r + (mr - r) * blend), round(g + (mg - g) * blend), round(b + (mb - b) * blend), a)
        return (r, g, b, a)

    return size, size, pixel


def bubble_tail(f):
    """The speech bubble's tail, a triangle pointing down."""
    size = 12 * f

    def pixel(x, y):
        inside = abs(x + 0.5 - size / 2) <= (size - y) / 2
        return BUBBLE_FACE + (255 if inside else 0,)

    return size, size, pixel


def multiplier_badge(letters, colour):
    """A round badge with the multiplier's letters in white."""
    def make(f):
        radius = 14 * f
        size, _, base = disc(radius, 0, lambda x, y: colour)
        lw, lh, glyph = text_cell(letters, 10 * f, (255, 255, 255))
        left, top = (size - lw) // 2, (size - lh) // 2

        def pixel(x, y):
            r, g, b, a = base(x, y)
            if a > 0 and 0 <= x - left < lw and 0 <= y - top < lh:
                gr, gg, gb, ga = glyph(x - left, y - top)
                if ga > 0:
                    return (gr, gg, gb, a)
            return (r, g, b, a)

        return size, size, pixel

    return make


def ad_icon_cells():
    # A small screen with a play mark: the advert offered on a button.
    def ad_boost_icon(f):
        w, h = 24 * f, 18 * f
        _, _, face = rounded(w, h, 4 * f, lambda u, v: (250, 200, 60))

        def pixel(x, y):
            r, g, b, a = face(x, y)
            u, v = (x + 0.5) / w, (y + 0.5) / h
            if a > 0 and 0.38 <= u <= 0.66 and abs(v - 0.5) <= (0.66 - u) * 1.1:
                return (40, 40, 60, a)
            return (r, g, b, a)

        return w, h, pixel

    return [("ad_boost_icon", ad_boost_icon)]


def raziri(colour):
    """A rematch character: standing still at 0 s, by 1 s jumped up with both arms raised (the winner's
    pose, which the step shows by setting the animation's time to its end)."""
    def make():
        body, arm = "raziri_body_" + colour, "raziri_arm_" + colour
        sprites = [(body, "lobby_screen"), (arm, "lobby_screen"), ("raziri_eye", "lobby_screen")]
        actors = [actor(1, arm, (-19, 4)), actor(2, arm, (19, 4)), actor(3, body, (0, 0)),
                  actor(4, "raziri_eye", (-6, -8)), actor(5, "raziri_eye", (6, -8))]
        timelines = [
            {"spriteuid": 1, "stage": [key(0.0, (-19, 4)), key(0.6, (-19, -14), angle=-30.0),
                                       key(1.0, (-19, -20), angle=-150.0)]},
            {"spriteuid": 2, "stage": [key(0.0, (19, 4)), key(0.6, (19, -14), angle=30.0),
                                       key(1.0, (19, -20), angle=150.0)]},
            {"spriteuid": 3, "stage": [key(0.0, (0, 0)), key(0.6, (0, -10), (0.95, 1.05)), key(1.0, (0, -6))]},
            {"spriteuid": 4, "stage": [key(0.0, (-6, -8)), key(0.6, (-6, -18)), key(1.0, (-6, -14))]},
            {"spriteuid": 5, "stage": [key(0.0, (6, -8)), key(0.6, (6, -18)), key(1.0, (6, -14))]},
        ]
        return stage(1.0, sprites, actors, timelines)

    return make


def rematch_bubble(offset_x, text_y):
    """An answer bubble: its body (its text's place at text_y) with the tail below towards the character; the
    second bubble's body stands off towards the centre."""
    def make():
        sprites = [("rematch_speech_bubble", "lobby_screen"), ("rematch_bubble_tail", "lobby_screen")]
        actors = [actor(1, "rematch_speech_bubble", (offset_x, text_y)),
                  actor(2, "rematch_bubble_tail", (0, text_y + 26))]
        timelines = [{"spriteuid": 1, "stage": [key(0.0, (offset_x, text_y), (0.2, 0.2)),
                                                key(0.15, (offset_x, text_y), (1.1, 1.1)),
                                                key(0.25, (offset_x, text_y))]},
                     {"spriteuid": 2, "stage": [key(0.0, (0, text_y + 26), alpha=0.0),
                                                key(0.15, (0, text_y + 26)), key(0.25, (0, text_y + 26))]}]
        return stage(0.25, sprites, actors, timelines)

    return make


def xp_icon_pop(position):
    """The XP icon's entrance: grows past its size and settles, then rests."""
    def make():
        sprites = [("gift_xp_icon", "gift_sheet")]
        actors = [actor(1, "gift_xp_icon", position, scale=(0.0, 0.0))]
        timelines = [{"spriteuid": 1, "stage": [key(0.0, position, (0.0, 0.0)), key(0.3, position, (0.7, 0.7)),
                                                key(0.45, position, (0.6, 0.6), angle=10.0),
                                                key(0.6, position, (0.6, 0.6))]}]
        return stage(0.6, sprites, actors, timelines)

    return make


SHEETS = [
    ("shared_sheet", share_popup_cells),
    ("shared_sheet", ad_icon_cells),
    ("lobby_screen", lobby_rematch_cells),
]

LAYOUTS = [
    ("Assets/JSON/UILayout/In Game Pop Ups/ingame_cancel_button.json",
     lambda: flashing_button("ingame_no", "in_game_pop_ups")),
    ("Assets/JSON/UILayout/lobby_share_button_ios.json", lambda: flashing_button("share_replay_button", "lobby_screen")),
    ("Assets/JSON/UILayout/rematch_speech_bubble_01.json", rematch_bubble(0, -10)),
    ("Assets/JSON/UILayout/rematch_speech_bubble_02.json", rematch_bubble(50, 0)),
    ("Assets/JSON/UILayout/Championship/Rematch/blue_raziri.json", raziri("blue")),
    ("Assets/JSON/UILayout/Championship/Rematch/red_raziri.json", raziri("red")),
    ("Assets/JSON/UILayout/Lobby Screen/xp_icon_lobby_animation.json", xp_icon_pop((0, 0))),
    ("Assets/JSON/UILayout/Lobby Screen/xp_icon_lobby_animation_phone.json", xp_icon_pop((0, 0))),
]
