"""Clan chat tab: the small bottom button under a shared replay's WATCH label (normal, pressed)."""

from make_screens import rounded


def small_bottom_button(top, bottom):
    return lambda f: rounded(70 * f, 34 * f, 10 * f,
                             lambda u, v: tuple(t + (b - t) * v for t, b in zip(top, bottom)))


def cells():
    return [
        ("clans_bottom_button_small", small_bottom_button((250, 190, 50), (200, 120, 20))),
        ("clans_bottom_button_small_pressed", small_bottom_button((190, 140, 30), (150, 90, 15))),
    ]


SHEETS = [("clans_sheet", cells)]
