"""Top clans tab: the small tab buttons of the rankings (normal, pressed), and the highlight round the chosen
one."""

from make_screens import rounded, still

CLANS_FOLDER = "Assets/JSON/UILayout/Clans/"


def small_button(top, bottom):
    return lambda f: rounded(70 * f, 24 * f, 7 * f,
                             lambda u, v: tuple(t + (b - t) * v for t, b in zip(top, bottom)))


def highlight(f):
    width, height, line = 74 * f, 28 * f, 3 * f

    def pixel(x, y):
        inner = line <= x < width - line and line <= y < height - line
        return (0, 0, 0, 0) if inner else (255, 240, 150, 255)
    return width, height, pixel


def cells():
    return [
        ("clans_bottom_button_small", small_button((90, 150, 230), (40, 90, 180))),
        ("clans_bottom_button_small_pressed", small_button((60, 110, 180), (30, 65, 130))),
        ("clans_top_tab_highlight", highlight),
    ]


SHEETS = [("clans_sheet", cells)]

LAYOUTS = [
    (CLANS_FOLDER + "clans_bottom_button_small_highlight.json", lambda: still("clans_top_tab_highlight", "clans_sheet")),
]
