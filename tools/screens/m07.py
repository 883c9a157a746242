"""The tower upgrade menu: portrait and sell boxes, the action box and its arrows, the info and hand-switch
icons, the three flight-path shapes, the upgrade boxes with their path cells, the info box's panel and the
placeholder upgrade icon."""

from make_screens import arrow, clamp, disc, legible, rounded


def box(width, height, top, bottom, legible_under=False):
    # A rounded box shading from the top colour to the bottom one; dark enough for white text when it is one.
    def colour(u, v):
        return tuple(top[i] + (bottom[i] - top[i]) * v for i in range(3))

    return lambda f: rounded(int(width * f), int(height * f), 5 * f, legible(colour) if legible_under else colour)


def path_shape(kind):
    # A thin loop on a transparent cell: a figure eight, an infinity sign or a circle.
    def make(f):
        size = int(24 * f)

        def pixel(x, y):
            u, v = (x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1
            if kind == "circular":
                d = abs((u * u + v * v) ** 0.5 - 0.7)
            elif kind == "eight":
                d = min(abs((u * u + (v - 0.45) ** 2) ** 0.5 - 0.4), abs((u * u + (v + 0.45) ** 2) ** 0.5 - 0.4))
            else:
                d = min(abs(((u - 0.45) ** 2 + v * v) ** 0.5 - 0.4), abs(((u + 0.45) ** 2 + v * v) ** 0.5 - 0.4))
            cover = max(0.0, min(1.0, (0.12 - d) * size / 2))
            return (250, 230, 120, clamp(255 * cover))

        return size, size, pixel

    return make


def hand_icon(f):
    # Two arrows, one over the other, pointing apart: the tower changes hands.
    width, height = int(20 * f), int(16 * f)
    left = arrow(width // 2, height // 2, False, (240, 240, 240))[2]
    right = arrow(width // 2, height // 2, True, (240, 240, 240))[2]

    def pixel(x, y):
        if y < height // 2 and x < width // 2:
            return left(x, y)
        if y >= height // 2 and x >= width // 2:
            return right(x - width // 2, y - height // 2)
        return (0, 0, 0, 0)

    return width, height, pixel


def info_icon(f):
    # A blue disc with a white stem and dot.
    radius = 11 * f
    size = int(2 * radius)
    base = disc(radius, 0, lambda x, y: (50, 120, 220))[2]

    def pixel(x, y):
        r, g, b, a = base(x, y)
        u, v = (x + 0.5) / size, (y + 0.5) / size
        if abs(u - 0.5) < 0.08 and (0.42 < v < 0.78 or 0.22 < v < 0.32):
            return (255, 255, 255, a)
        return (r, g, b, a)

    return size, size, pixel


def m07_in_game_hud_cells():
    return [
        ("tower_profile_pic_box", box(52, 52, (60, 70, 110), (30, 36, 64))),
        ("sell_box", box(40, 44, (200, 70, 50), (130, 40, 30))),
        ("target_box", box(72, 24, (70, 50, 30), (40, 28, 16))),
        ("arrow", lambda f: arrow(int(12 * f), int(18 * f), True, (250, 210, 120))),
        ("info_icon", info_icon),
        ("disc_hand_switch_icon", hand_icon),
        ("raziri_ace_path_shape_eight", path_shape("eight")),
        ("raziri_ace_path_shape_infinity", path_shape("infinity")),
        ("raziri_ace_path_shape_circular", path_shape("circular")),
        ("upgrade_box_green", box(100, 58, (40, 170, 60), (20, 100, 30))),
        ("upgrade_box_red", box(100, 58, (190, 50, 40), (110, 24, 20))),
        ("upgrade_box_grey", box(100, 58, (130, 130, 130), (80, 80, 80))),
        ("upgrade_box_greyscale", box(50, 44, (235, 235, 235), (160, 160, 160))),
        ("upgrade_box_red_greyscale", box(54, 44, (235, 235, 235), (150, 150, 150))),
        ("upgrade_path_bg", box(14, 58, (20, 24, 40), (10, 12, 24))),
        ("upgrade_path_green_cell", lambda f: rounded(int(10 * f), int(12 * f), 2 * f, lambda u, v: (60, 230, 60))),
        ("in_game_upgrade_panel", box(190, 110, (236, 222, 190), (206, 188, 150), legible_under=True)),
    ]


def m07_upgrade_icon_cells():
    return [
        ("roda_reraru_longer_range_icon", lambda f: disc(14 * f, 9 * f, lambda x, y: (120, 200, 255))),
    ]


SHEETS = [
    ("in_game_hud", m07_in_game_hud_cells),
    ("upgrade_icons", m07_upgrade_icon_cells),
]
