"""The open-tournament live area: the first season's bracket pieces on its theme sheet (the final's and
semi-finals' rectangular buttons, the groups' rounded buttons with their white arrow, the small qualifier
buttons and the light over a button being played) and the light's layout in the season's folder."""

from make_screens import arrow, clamp, legible, rounded, still

# The labels' grey on a bracket button greyed for a group without players.
GREYED_LABEL = (191, 191, 191)

SEASON_ALPHA_UI = "Assets/JSON/UILayout/QX Open/Season_alpha/UI/"


def framed(width, height, corner, face, rim):
    # A face with a rim of two pixels (at factor 1).
    def make(f):
        w, h, c = width * f, height * f, corner * f
        _, _, outer = rounded(w, h, c, lambda u, v: rim)
        _, _, inner = rounded(w - 4 * f, h - 4 * f, max(1, c - 2 * f),
                              legible(lambda u, v: tuple(k + 40 * (1 - v) for k in face), GREYED_LABEL))

        def pixel(x, y):
            if 2 * f <= x < w - 2 * f and 2 * f <= y < h - 2 * f:
                p = inner(x - 2 * f, y - 2 * f)
                if p[3] > 0:
                    return p
            return outer(x, y)

        return w, h, pixel
    return make


def light(f):
    # A soft gold glow, strongest at the rim of a button-sized oval.
    width, height = 84 * f, 32 * f

    def pixel(x, y):
        u = (x + 0.5 - width / 2) / (width / 2)
        v = (y + 0.5 - height / 2) / (height / 2)
        d = (u * u + v * v) ** 0.5
        a = max(0.0, 1.0 - abs(d - 0.85) / 0.2)
        return (255, 226, 120, clamp(200 * a))

    return width, height, pixel


def c09_season_alpha_cells():
    rim = (214, 170, 60)
    return [
        ("button_rectangular", framed(72, 22, 5, (40, 62, 140), rim)),
        ("button_rounded", framed(64, 22, 11, (52, 80, 160), rim)),
        ("button_qualifier", framed(36, 22, 5, (60, 90, 170), rim)),
        ("arrow_white", lambda f: arrow(8 * f, 10 * f, True, (255, 255, 255))),
        ("button_light", light),
    ]


SHEETS = [
    ("qx_open_ui_alpha", c09_season_alpha_cells),
]

LAYOUTS = [
    (SEASON_ALPHA_UI + "button_light.json", lambda: still("button_light", "qx_open_ui_alpha")),
]
