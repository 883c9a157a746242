"""Clan terms popup: its panel, the title banner's end and middle pieces, the wide bottom button (normal,
pressed, greyed), the tick box (off, on) and the "how_to" picture of the clans how-to alert. Clan list: the
box that holds the list, the gold, silver and bronze row backgrounds, the side buttons (sort, search,
create), the red and yellow row buttons."""

from make_screens import clamp, rounded, still

CLANS_FOLDER = "Assets/JSON/UILayout/Clans/"
PANEL_W, PANEL_H = 330, 270


def panel(f):
    def colour(u, v):
        edge = min(u, 1 - u, v, 1 - v)
        base = (30 + 20 * (1 - v), 70 + 40 * (1 - v), 140 + 40 * (1 - v))
        return tuple(c + 60 for c in base) if edge < 0.015 else base
    return rounded(PANEL_W * f, PANEL_H * f, 16 * f, colour)


def banner_end(f):
    # The left end: a slanted cut at its outer side, the same gold as the middle piece.
    w, h = 20 * f, 34 * f

    def pixel(x, y):
        u, v = (x + 0.5) / w, (y + 0.5) / h
        if u < 0.6 * abs(v - 0.5):
            return (0, 0, 0, 0)
        rim = v < 0.1 or v > 0.9
        return (120, 70, 10, 255) if rim else (clamp(235 - 60 * v), clamp(175 - 60 * v), 40, 255)
    return w, h, pixel


def banner_mid(f):
    w, h = 8 * f, 34 * f

    def pixel(x, y):
        v = (y + 0.5) / h
        rim = v < 0.1 or v > 0.9
        return (120, 70, 10, 255) if rim else (clamp(235 - 60 * v), clamp(175 - 60 * v), 40, 255)
    return w, h, pixel


def bottom_button(top, bottom):
    return lambda f: rounded(120 * f, 40 * f, 12 * f,
                             lambda u, v: tuple(t + (b - t) * v for t, b in zip(top, bottom)))


def tick_box(on):
    def make(f):
        size = 20 * f

        def pixel(x, y):
            u, v = (x + 0.5) / size, (y + 0.5) / size
            edge = min(u, 1 - u, v, 1 - v)
            if edge < 0.1:
                return (20, 40, 80, 255)
            if on:
                # A tick: the short arm down to the left, the long arm up to the right.
                short = abs((v - 0.55) - (u - 0.25)) < 0.09 and 0.2 < u < 0.45
                long_arm = abs((v - 0.75) + (u - 0.45) * 1.3) < 0.1 and 0.4 < u < 0.82
                if short or long_arm:
                    return (40, 200, 60, 255)
            return (235, 240, 250, 255)
        return size, size, pixel
    return make


def how_to(f):
    # Three players joined under a clan flag.
    w, h = 150 * f, 80 * f

    def pixel(x, y):
        u, v = (x + 0.5) / w, (y + 0.5) / h
        if min(u, 1 - u, v, 1 - v) < 0.02:
            return (250, 250, 250, 255)
        for cx, colour in ((0.3, (230, 90, 60)), (0.5, (80, 180, 90)), (0.7, (70, 120, 230))):
            head = ((u - cx) * 1.9) ** 2 + (v - 0.45) ** 2 < 0.012
            body = abs(u - cx) < 0.07 and 0.58 < v < 0.9
            if head or body:
                return colour + (255,)
        pole = abs(u - 0.5) < 0.008 and 0.08 < v < 0.35
        flag = 0.508 < u < 0.62 and 0.08 < v < 0.22
        if pole:
            return (60, 40, 20, 255)
        if flag:
            return (245, 205, 40, 255)
        return (clamp(40 + 40 * v), clamp(60 + 40 * v), 110, 255)
    return w, h, pixel


def list_box(f):
    def colour(u, v):
        edge = min(u, 1 - u, v, 1 - v)
        return (20, 60, 120) if edge < 0.012 else (40 + 10 * v, 95 + 15 * v, 170 + 10 * v)
    return rounded(300 * f, 150 * f, 6 * f, colour)


def rank_bar(top, bottom):
    return lambda f: rounded(120 * f, 21 * f, 2 * f,
                             lambda u, v: tuple(t + (b - t) * v for t, b in zip(top, bottom)))


def side_button(top, bottom):
    return lambda f: rounded(100 * f, 44 * f, 10 * f,
                             lambda u, v: tuple(t + (b - t) * v for t, b in zip(top, bottom)))


def row_button(top, bottom):
    return lambda f: rounded(80 * f, 30 * f, 8 * f, lambda u, v: tuple(t + (b - t) * v for t, b in zip(top, bottom)))


def cells():
    return [
        ("clans_popup_panel", panel),
        ("clans_top_banner_end", banner_end),
        ("clans_top_banner_mid", banner_mid),
        ("clans_bottom_button", bottom_button((250, 190, 50), (200, 120, 20))),
        ("clans_bottom_button_pressed", bottom_button((190, 140, 30), (150, 90, 15))),
        ("clans_bottom_button_greyed", bottom_button((150, 150, 150), (100, 100, 100))),
        ("clans_tick_box_off", tick_box(False)),
        ("clans_tick_box_on", tick_box(True)),
        ("how_to", how_to),
        ("clans_list_player_box", list_box),
        ("clans_list_gold_bar", rank_bar((250, 215, 80), (205, 160, 30))),
        ("clans_list_silver_bar", rank_bar((225, 230, 240), (165, 175, 190))),
        ("clans_list_bronze_bar", rank_bar((225, 150, 90), (170, 100, 50))),
        ("clans_side_button", side_button((90, 150, 230), (40, 90, 180))),
        ("clans_side_button_pressed", side_button((60, 110, 180), (30, 65, 130))),
        ("clans_side_button_greyed", side_button((150, 150, 150), (100, 100, 100))),
        ("clans_rect_button_red", row_button((235, 80, 70), (180, 40, 35))),
        ("clans_rect_button_red_pressed", row_button((170, 55, 50), (130, 30, 25))),
        ("clans_rect_button_yellow", row_button((250, 210, 60), (215, 160, 20))),
        ("clans_rect_button_yellow_pressed", row_button((185, 150, 40), (150, 110, 15))),
    ]


SHEETS = [("clans_sheet", cells)]

LAYOUTS = [
    (CLANS_FOLDER + "clans_popup.json", lambda: still("clans_popup_panel", "clans_sheet")),
    (CLANS_FOLDER + "player_box.json", lambda: still("clans_list_player_box", "clans_sheet")),
    (CLANS_FOLDER + "gold_bar.json", lambda: still("clans_list_gold_bar", "clans_sheet")),
    (CLANS_FOLDER + "silver_bar.json", lambda: still("clans_list_silver_bar", "clans_sheet")),
    (CLANS_FOLDER + "bronze_bar.json", lambda: still("clans_list_bronze_bar", "clans_sheet")),
]
