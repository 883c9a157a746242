"""The spectator HUD: the watched match's control buttons (home, like, restart, speed, play/pause, share) with
their alternate and greyed looks, the header plates for phones and tablets, the connection-broken sign and the
generic power icon of a live match's hidden loadout."""

from make_screens import actor, clamp, key, stage

BUTTON = 44


def spectator_face(glyph, face, greyed=False):
    """A round button of the given face colour with a white glyph; greyed buttons lose their colour."""
    def make(f):
        size = int(BUTTON * f)
        radius = size / 2.0

        def pixel(x, y):
            dx, dy = (x + 0.5 - radius) / radius, (y + 0.5 - radius) / radius
            d = (dx * dx + dy * dy) ** 0.5
            cover = max(0.0, min(1.0, (1.0 - d) * radius))
            if cover <= 0:
                return (0, 0, 0, 0)
            r, g, b = face
            shade = 1.0 - 0.25 * (dy + 1) / 2
            colour = (r * shade, g * shade, b * shade)
            if d > 0.86:
                colour = (30, 30, 40)
            elif glyph(dx, dy):
                colour = (250, 250, 250)
            if greyed:
                grey = sum(colour) / 3
                colour = (grey * 0.8, grey * 0.8, grey * 0.8)
            return (clamp(colour[0]), clamp(colour[1]), clamp(colour[2]), clamp(255 * cover))

        return size, size, pixel

    return make


def glyph_home(u, v):
    roof = v < 0.0 and abs(u) < 0.5 + v and v > -0.55
    body = 0.0 <= v < 0.45 and abs(u) < 0.32 and not (abs(u) < 0.1 and v > 0.15)
    return roof or body


def glyph_heart(u, v):
    a = ((u - 0.22) ** 2 + (v + 0.12) ** 2) < 0.06
    b = ((u + 0.22) ** 2 + (v + 0.12) ** 2) < 0.06
    tip = v >= -0.12 and abs(u) < 0.46 - (v + 0.12) * 0.8
    return a or b or tip


def glyph_restart(u, v):
    d = (u * u + v * v) ** 0.5
    ring = 0.28 < d < 0.44 and not (u > 0.05 and v < -0.05)
    head = -0.55 < v < -0.05 and 0.05 < u < 0.5 and (u - 0.05) > (v + 0.55) * 0.2 and v < -0.05 - (u - 0.28) * 0.0
    return ring or (head and abs(u - 0.28) < 0.24 - abs(v + 0.3) * 0.9)


def glyph_forward(u, v):
    first = -0.5 < u < 0.0 and abs(v) < (0.0 - u) * 0.8
    second = 0.0 < u < 0.5 and abs(v) < (0.5 - u) * 0.8
    return first or second


def glyph_play(u, v):
    return -0.3 < u < 0.45 and abs(v) < (0.45 - u) * 0.6


def glyph_pause(u, v):
    return abs(v) < 0.4 and (0.1 < abs(u) < 0.3)


def glyph_share(u, v):
    dots = [(0.3, -0.3), (-0.3, 0.0), (0.3, 0.3)]
    for x, y in dots:
        if (u - x) ** 2 + (v - y) ** 2 < 0.02:
            return True
    for (x0, y0), (x1, y1) in [(dots[0], dots[1]), (dots[1], dots[2])]:
        t = max(0.0, min(1.0, ((u - x0) * (x1 - x0) + (v - y0) * (y1 - y0)) / ((x1 - x0) ** 2 + (y1 - y0) ** 2)))
        px, py = x0 + t * (x1 - x0), y0 + t * (y1 - y0)
        if (u - px) ** 2 + (v - py) ** 2 < 0.004:
            return True
    return False


BLUE, RED, GREEN, ORANGE, PINK = (60, 120, 210), (200, 60, 60), (60, 170, 80), (230, 150, 40), (220, 90, 140)


def header_plate(width, height):
    def make(f):
        w, h = int(width * f), int(height * f)
        corner = 10 * f

        def pixel(x, y):
            cx = min(max(x + 0.5, corner), w - corner)
            cy = min(max(y + 0.5, -corner), h - corner)
            d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
            cover = max(0.0, min(1.0, corner - d + 0.5))
            v = y / max(1, h - 1)
            edge = y > h - 3 * f or x < 2 * f or x > w - 2 * f
            colour = (200, 160, 60) if edge else (24, 36 + 20 * v, 70 + 30 * v)
            return (clamp(colour[0]), clamp(colour[1]), clamp(colour[2]), clamp(235 * cover))

        return w, h, pixel

    return make


def broken_sign(f):
    size = int(56 * f)
    radius = size / 2.0

    def pixel(x, y):
        dx, dy = (x + 0.5 - radius) / radius, (y + 0.5 - radius) / radius
        d = (dx * dx + dy * dy) ** 0.5
        cover = max(0.0, min(1.0, (1.0 - d) * radius))
        plug = abs(dx) < 0.35 and -0.1 < dy < 0.4 or (abs(abs(dx) - 0.15) < 0.05 and -0.45 < dy < -0.1)
        slash = abs(dx + dy) < 0.12 and d < 0.8
        colour = (250, 250, 250) if slash else (40, 40, 50) if plug else (210, 60, 50)
        return (clamp(colour[0]), clamp(colour[1]), clamp(colour[2]), clamp(255 * cover))

    return size, size, pixel


def generic_power(f):
    size = int(40 * f)
    radius = size / 2.0

    def pixel(x, y):
        dx, dy = (x + 0.5 - radius) / radius, (y + 0.5 - radius) / radius
        d = (dx * dx + dy * dy) ** 0.5
        cover = max(0.0, min(1.0, (1.0 - d) * radius))
        mark = (abs(dx) < 0.12 and -0.5 < dy < 0.15) or (abs(dx) < 0.12 and 0.3 < dy < 0.5)
        colour = (245, 245, 245) if mark else (120, 130, 160)
        return (clamp(colour[0]), clamp(colour[1]), clamp(colour[2]), clamp(255 * cover))

    return size, size, pixel


def r05_hud_cells():
    cells = [
        ("vtv_home", spectator_face(glyph_home, BLUE)),
        ("vtv_like", spectator_face(glyph_heart, (110, 110, 130))),
        ("vtv_liked", spectator_face(glyph_heart, PINK)),
        ("vtv_restart", spectator_face(glyph_restart, ORANGE)),
        ("vtv_restart_greyed", spectator_face(glyph_restart, ORANGE, True)),
        ("vtv_forward", spectator_face(glyph_forward, GREEN)),
        ("vtv_forward_fast", spectator_face(glyph_forward, RED)),
        ("vtv_forward_greyed", spectator_face(glyph_forward, GREEN, True)),
        ("vtv_pause", spectator_face(glyph_pause, BLUE)),
        ("vtv_play", spectator_face(glyph_play, GREEN)),
        ("vtv_play_greyed", spectator_face(glyph_pause, BLUE, True)),
        ("vtv_share", spectator_face(glyph_share, (70, 150, 200))),
        ("vtv_header", header_plate(220, 52)),
        ("vtv_header_tablet", header_plate(240, 58)),
        ("connection_broken_icon", broken_sign),
    ]
    return cells


def r05_power_cells():
    return [("icon_generic_power", generic_power)]


def two_looks(normal, alternate, at=0.1):
    """A control: its normal look at 0 s, the alternate one from just before the given time on."""
    def make():
        turn = at - 0.01
        sprites = [(normal, "in_game_hud"), (alternate, "in_game_hud")]
        actors = [actor(1, normal, (0, 0)), actor(2, alternate, (0, 0), alpha=0.0)]
        timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0)), key(turn - 0.001, (0, 0)),
                                                key(turn, (0, 0), alpha=0.0), key(2 * at, (0, 0), alpha=0.0)]},
                     {"spriteuid": 2, "stage": [key(0.0, (0, 0), alpha=0.0), key(turn - 0.001, (0, 0), alpha=0.0),
                                                key(turn, (0, 0)), key(2 * at, (0, 0))]}]
        return stage(2 * at, sprites, actors, timelines)

    return make


def one_look(sprite, y=0):
    def make():
        sprites = [(sprite, "in_game_hud")]
        actors = [actor(1, sprite, (0, y))]
        timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, y))]}]
        return stage(0.1, sprites, actors, timelines)

    return make


FOLDER = "Assets/JSON/UILayout/Vorn TV/"

SHEETS = [
    ("in_game_hud", r05_hud_cells),
    ("powers_icons", r05_power_cells),
]

LAYOUTS = [
    (FOLDER + "home_button.json", one_look("vtv_home")),
    (FOLDER + "like_button.json", two_looks("vtv_like", "vtv_liked")),
    (FOLDER + "restart_button.json", one_look("vtv_restart")),
    (FOLDER + "restart_button_greyed.json", one_look("vtv_restart_greyed")),
    (FOLDER + "fast_forward_button.json", two_looks("vtv_forward", "vtv_forward_fast")),
    (FOLDER + "fast_forward_button_greyed.json", one_look("vtv_forward_greyed")),
    (FOLDER + "play_pause_button.json", two_looks("vtv_pause", "vtv_play", 0.1041667)),
    (FOLDER + "play_pause_button_greyed.json", one_look("vtv_play_greyed")),
    (FOLDER + "share_button_ios.json", one_look("vtv_share")),
    (FOLDER + "vorn_tv_ingame_header.json", one_look("vtv_header", 26)),
    (FOLDER + "vorn_tv_ingame_header_tablet.json", one_look("vtv_header_tablet", 29)),
]
