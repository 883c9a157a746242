"""Own clan's roster tabs: the members' online lights (available, busy, offline), the remove button's cross,
the co-leader icon the rows name by underscore, and the red wide bottom button (normal, pressed)."""

import importlib.util
import os

from make_screens import clamp, disc, rounded


def light(colour):
    return lambda f: disc(4 * f, 0, lambda x, y: tuple(c - 40 * (y + 1) / 2 for c in colour))


def remove_icon(f):
    size = 16 * f

    def pixel(x, y):
        u, v = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
        r = (u * u + v * v) ** 0.5
        if r > 0.5:
            return (0, 0, 0, 0)
        cross = (abs(u - v) < 0.09 or abs(u + v) < 0.09) and r < 0.32
        return (250, 250, 250, 255) if cross else (clamp(200 - 60 * v), 40, 40, 255)
    return size, size, pixel


def red_bottom_button(dark):
    top, bottom = ((220, 70, 60), (150, 30, 25)) if not dark else ((150, 45, 40), (100, 20, 15))
    return lambda f: rounded(120 * f, 40 * f, 12 * f,
                             lambda u, v: tuple(t + (b - t) * v for t, b in zip(top, bottom)))


def chat_role_icon(colour, chevrons):
    # The chat bubble's role icon drawing (one look for a role under both its names).
    found = importlib.util.spec_from_file_location("screens_k07_c03", os.path.join(os.path.dirname(__file__), "c03.py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module.role_icon(colour, chevrons)


def cells():
    return [
        ("member_light_available", light((60, 220, 80))),
        ("member_light_busy", light((240, 170, 40))),
        ("member_light_offline", light((150, 150, 160))),
        ("clans_remove_icon", remove_icon),
        ("clans_co_leader_icon", chat_role_icon((230, 150, 40), 3)),
        ("clans_bottom_button_red", red_bottom_button(False)),
        ("clans_bottom_button_red_pressed", red_bottom_button(True)),
    ]


SHEETS = [("clans_sheet", cells)]
