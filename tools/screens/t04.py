"""Creating a tournament: the check box of the set-up rows and of the advanced settings popup ("lobby_screen"
"checkbox"), the advanced settings popup's box on its own sheet "custom_club" with its layout, and the icons of
the five club rules ("rule_icons" "rulesIcon_<rule>") that the club rules' explanation shows, the thumbnails
of the shipped maps the tournaments' room offers that the sheet "map_preview_thumbs" lacked, and the set-up's
map and tower stages: the restricted towers' cross, the corners' Zorb silhouettes and the "Randomize?" button."""

from make_screens import clamp, disc, popup_box, rounded
from make_screens import actor, key, stage


def framed(width, height, corner, colour_at):
    """A rounded cell whose colour depends on the pixel's distance to the nearest edge and on its row."""
    def pixel(x, y):
        cx = min(max(x + 0.5, corner), width - corner)
        cy = min(max(y + 0.5, corner), height - corner)
        d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
        cover = max(0.0, min(1.0, corner - d + 0.5))
        edge = min(x + 0.5, y + 0.5, width - x - 0.5, height - y - 0.5)
        return tuple(clamp(c) for c in colour_at(edge, y)) + (clamp(255 * cover),)

    return width, height, pixel


def check_box(side, rim):
    # A pale square with a dark rounded rim, the tick ("on_icon_shared") drawn over it.
    return framed(side, side, side * 0.2, lambda edge, y: (236, 240, 248) if edge > rim else (30, 44, 86))


def advanced_box(width, height):
    # A deep blue panel with a lighter band at the top for the title.
    def colour_at(edge, y):
        if edge < 4:
            return (20, 30, 70)
        return (90, 130, 200) if y < height * 0.22 else (50, 78, 150)

    return framed(width, height, 14, colour_at)


def checkbox_cells():
    return [("checkbox", lambda f: check_box(26 * f, 3 * f))]


def custom_club_cells():
    return [("advanced_settings_popup_bg", lambda f: advanced_box(300 * f, 250 * f))]


CLUB_RULE_COLOURS = [
    ("Speed", (250, 200, 60)),
    ("Vovurez", (150, 90, 210)),
    ("RandomTrio", (70, 170, 230)),
    ("MegaBoosts", (90, 200, 110)),
    ("PlayWithFire", (235, 90, 40)),
]


def club_rule_icon(colour):
    # A coloured disc in a pale ring.
    def make(f):
        def colour_at(x, y):
            d = (x * x + y * y) ** 0.5
            return (245, 245, 250) if d > 0.72 else colour
        return disc(14 * f, 0, colour_at)
    return make


def club_rule_icon_cells():
    return [("rulesIcon_" + name, club_rule_icon(colour)) for name, colour in CLUB_RULE_COLOURS]


# Canyon and park dry, Lagoon with water, in the manner of the sheet's other thumbnails.
MAP_THUMBS = [
    ("Canyon", lambda u, v: (200 - 30 * v, 110 - 30 * v, 60)),
    ("Lagoon", lambda u, v: (50 + 20 * u, 150 + 40 * v, 210 - 30 * v)),
    ("park", lambda u, v: (80 + 30 * u, 170 - 40 * v, 90)),
]


def map_thumb_cells():
    return [(name + "_thumb", lambda f, c=colour: rounded(160 * f, 100 * f, 10 * f, c)) for name, colour in MAP_THUMBS]


def restrict_cross(side, thickness):
    # A red X over a restricted tower.
    def pixel(x, y):
        u, v = x + 0.5, y + 0.5
        d = min(abs(u - v), abs(u + v - side)) / 2 ** 0.5
        cover = max(0.0, min(1.0, thickness / 2 - d + 0.5))
        return (225, 30, 30, clamp(255 * cover))

    return side, side, pixel


def zorbs_silhouette(width, height):
    # Three rounded Zorb shapes in a dark blue, side by side, for the map and tower stages' corners.
    def pixel(x, y):
        alpha = 0.0
        for cx, cy, r in ((0.22, 0.62, 0.2), (0.5, 0.5, 0.28), (0.78, 0.64, 0.18)):
            dx = (x + 0.5) / width - cx
            dy = ((y + 0.5) / height - cy) * height / width
            d = (dx * dx + dy * dy) ** 0.5
            alpha = max(alpha, max(0.0, min(1.0, (r * height / width - d) * width + 0.5)))
        return (20, 40, 90, clamp(110 * alpha))

    return width, height, pixel


def setup_stage_lobby_cells():
    return checkbox_cells() + [
        ("restrict_cross", lambda f: restrict_cross(44 * f, 6 * f)),
        ("zorbs_silhouette", lambda f: zorbs_silhouette(72 * f, 40 * f)),
    ]


def setup_stage_shared_cells():
    # The map stage's "Randomize?" button in its two looks.
    return [
        ("rectangular_button_bg", lambda f: rounded(150 * f, 34 * f, 9 * f, lambda u, v: (60, 130 - 30 * v, 200))),
        ("rectangular_button_bg_greyed", lambda f: rounded(150 * f, 34 * f, 9 * f, lambda u, v: (120, 120 - 20 * v, 120))),
    ]


def one_sprite(sprite, sheet):
    # A layout of one sprite at its centre.
    return lambda: stage(0.1, [(sprite, sheet)], [actor(1, sprite, (0, 0))],
                         [{"spriteuid": 1, "stage": [key(0.0, (0, 0))]}])


SHEETS = [
    ("lobby_screen", setup_stage_lobby_cells),
    ("shared_sheet", setup_stage_shared_cells),
    ("custom_club", custom_club_cells),
    ("rule_icons", club_rule_icon_cells),
    ("map_preview_thumbs", map_thumb_cells),
]

LAYOUTS = [
    ("Assets/JSON/UILayout/cross.json", one_sprite("restrict_cross", "lobby_screen")),
    ("Assets/JSON/UILayout/zorbs_silhouette_bg.json", one_sprite("zorbs_silhouette", "lobby_screen")),
    ("Assets/JSON/UILayout/Custom Club/advanced_settings_popup.json",
     lambda: popup_box("advanced_settings_popup_bg", "custom_club")),
]
