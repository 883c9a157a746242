"""The sandbox panel: the list arrows, the cooldown-reset, clear-towers and clear-Zorbs icons, the round button
with its play icon and shine, and the selected look of the filter button."""

import math

from make_screens import arrow_up, clamp, disc, rounded, shine


def flipped(cell):
    # The cell turned upside down.
    width, height, pixel = cell
    return width, height, lambda x, y: pixel(x, height - 1 - y)


def badge(symbol, face):
    # A round badge of the face colour with a white symbol drawn by the symbol test (u, v in -1..1).
    def make(f):
        radius = 18 * f
        size, _, base = disc(radius, 0, lambda x, y: tuple(c * (1.0 - 0.25 * (y + 1) / 2) for c in face))

        def pixel(x, y):
            r, g, b, a = base(x, y)
            u, v = (x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1
            if a > 0 and symbol(u, v):
                return (250, 250, 250, a)
            return (r, g, b, a)

        return size, size, pixel

    return make


def reset_symbol(u, v):
    # An open ring with an arrow head at its gap: a cooldown starting again.
    d = (u * u + v * v) ** 0.5
    angle = math.atan2(v, u)
    ring = abs(d - 0.55) < 0.12 and not (-0.9 < angle < -0.2)
    head = 0.05 < u < 0.55 and -0.75 < v < -0.15 and (v + 0.75) > (u - 0.05) * 1.2
    return ring or head


def tower_symbol(u, v):
    # A small tower with battlements, struck through.
    body = abs(u) < 0.28 and -0.2 < v < 0.6
    top = abs(u) < 0.42 and -0.5 < v < -0.2 and not (abs(u) < 0.1 and v < -0.35)
    strike = abs(u + v) < 0.12 and abs(u) < 0.7
    return body or top or strike


def zorb_symbol(u, v):
    # A Zorb (a ring with a knot), struck through.
    d = (u * u + (v + 0.08) ** 2) ** 0.5
    ring = abs(d - 0.42) < 0.12
    knot = abs(u) < 0.08 and 0.34 < v < 0.62
    strike = abs(u + v) < 0.12 and abs(u) < 0.7
    return ring or knot or strike


def play_icon(f):
    # A white triangle pointing right.
    size = int(16 * f)

    def pixel(x, y):
        u = (x + 0.5) / size
        half = 0.5 * size * (1.0 - u)
        cover = max(0.0, min(1.0, half - abs(y + 0.5 - size / 2) + 0.5))
        return (250, 250, 250, clamp(255 * cover))

    return size, size, pixel


def turned(cell, quarter_turns):
    # The cell turned clockwise by quarter turns (square cells).
    width, height, pixel = cell
    for _ in range(quarter_turns % 4):
        pixel = (lambda p, h: lambda x, y: p(y, h - 1 - x))(pixel, height)
        width, height = height, width
    return width, height, pixel


def cross(f):
    # A red diagonal cross over an item that cannot be placed.
    size = int(40 * f)

    def pixel(x, y):
        u, v = (x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1
        on = (abs(u - v) < 0.18 or abs(u + v) < 0.18) and abs(u) < 0.8
        return (220, 40, 40, 230 if on else 0)

    return size, size, pixel


def plus_symbol(u, v):
    return (abs(u) < 0.14 and abs(v) < 0.55) or (abs(v) < 0.14 and abs(u) < 0.55)


def agent_symbol(u, v):
    # A head and shoulders.
    head = (u * u + (v + 0.3) ** 2) < 0.09
    body = v > 0.1 and v < 0.6 and abs(u) < 0.5 - 0.3 * (0.6 - v)
    return head or body


def bolt_symbol(u, v):
    # A lightning bolt.
    return abs(u + v * 0.5) < 0.14 and abs(v) < 0.6


def info_symbol(u, v):
    return (abs(u) < 0.12 and -0.1 < v < 0.55) or (u * u + (v + 0.38) ** 2) < 0.02


def deployment_bar_cells():
    small = lambda f: arrow_up(int(16 * f), (250, 230, 120))
    large = lambda f: arrow_up(int(24 * f), (250, 230, 120))
    return [
        ("tower_unavailable_cross", cross),
        ("add_agent_icon", badge(plus_symbol, (70, 170, 80))),
        ("agents_icon", badge(agent_symbol, (60, 120, 200))),
        ("abilities_icon", badge(bolt_symbol, (200, 140, 40))),
        ("info_button", badge(info_symbol, (60, 150, 230))),
        ("play_pause_bg_button", lambda f: disc(16 * f, 0, lambda x, y: (40, 60 + 20 * (y + 1) / 2, 110))),
        ("tower_name_box", lambda f: rounded(90 * f, 22 * f, 6 * f, lambda u, v: (40 + 20 * v, 50, 90))),
        ("abilities_thumb_box", lambda f: rounded(44 * f, 44 * f, 6 * f, lambda u, v: (60 + 20 * v, 60, 130))),
        ("abilities_thumb_box_red", lambda f: rounded(44 * f, 44 * f, 6 * f, lambda u, v: (140 + 30 * v, 40, 40))),
        ("iphone5_placeholder_hud", lambda f: rounded(88 * f, 320 * f, 6 * f, lambda u, v: (30 + 20 * v, 44, 80))),
        ("scroll_arrow_left_small", lambda f: turned(small(f), 3)),
        ("scroll_arrow_right_small", lambda f: turned(small(f), 1)),
        ("scroll_arrow_left", lambda f: turned(large(f), 3)),
        ("scroll_arrow_right", lambda f: turned(large(f), 1)),
        ("scroll_up_arrow", large),
        ("scroll_down_arrow", lambda f: flipped(large(f))),
    ]


def agent_icons():
    # The agents the bar lists, in tower-type order; an auto-placed one is tapped into place.
    return {"Items": [{"Type": "RoadSpikes", "Icon": "tower_icon_road_spikes"},
                      {"Type": "ExplodingMelon", "Icon": "tower_icon_exploding_melon"},
                      {"Type": "PhoenixPlane", "Icon": "tower_icon_phoenix_plane", "AutoPlace": True},
                      {"Type": "SupplyDropPlane", "Icon": "ability_supply_drop", "AutoPlace": True},
                      {"Type": "RaziriEngineerSentry", "Icon": "tower_icon_raziri_engineer_sentry"},
                      {"Type": "RaziriFarmer", "Icon": "tower_icon_raziri_farmer"},
                      {"Type": "DavoZovere", "Icon": "tower_icon_davo_zovere"}]}


def m10_in_game_hud_cells():
    return deployment_bar_cells() + [
        ("up_arrow", lambda f: arrow_up(int(18 * f), (250, 230, 120))),
        ("down_arrow", lambda f: flipped(arrow_up(int(18 * f), (250, 230, 120)))),
        ("icon_cooldown_reset", badge(reset_symbol, (60, 150, 230))),
        ("icon_tower_clear", badge(tower_symbol, (220, 120, 40))),
        ("icon_zorb_clear", badge(zorb_symbol, (210, 60, 60))),
    ]


def m10_in_game_pop_ups_cells():
    return [
        ("round_button", lambda f: disc(22 * f, 0, lambda x, y: (60, 170 - 40 * (y + 1) / 2, 70))),
        ("play_icon", play_icon),
        ("button_tab_shine", shine),
    ]


def m10_shared_cells():
    return [
        ("leaderboard_button_selected",
         lambda f: rounded(64 * f, 32 * f, 8 * f, lambda u, v: (250, 200 - 40 * v, 60))),
    ]


LAYOUTS = [
    ("Assets/JSON/ScreenDefinitions/AbilitySelectionScreen/AgentIcons.json", agent_icons),
]

SHEETS = [
    ("in_game_hud", m10_in_game_hud_cells),
    ("in_game_pop_ups", m10_in_game_pop_ups_cells),
    ("shared_sheet", m10_shared_cells),
]
