"""The player statistics popup: its panel background and frame, the badge strip's tray, the featured badge's
ring, the manage-profile corner button, the pressed and selected looks of the rectangular button, the backup
icon and the two placeholder map thumbnails of its replay row."""

from make_screens import actor, disc, flashing_button, key, rounded, stage, still

CHAMPIONSHIP_FOLDER = "Assets/JSON/UILayout/Championship/"
MENU_FOLDER = "Assets/JSON/UILayout/Main Menu/"
PANEL_WIDTH = 420
PANEL_HEIGHT = 250


def frame(width, height, corner, rim, thickness):
    """A rounded outline, open in the middle."""
    def make(f):
        w, h = width * f, height * f
        _, _, base = rounded(w, h, corner * f, lambda u, v: rim)

        def pixel(x, y):
            r, g, b, a = base(x, y)
            inside = min(x, y, w - 1 - x, h - 1 - y) >= thickness * f
            return (r, g, b, 0 if inside else a)

        return w, h, pixel

    return make


def backup_icon(f):
    # A cloud with an upward arrow.
    size = 40 * f
    _, _, cloud = disc(20 * f, 0, lambda x, y: (235, 240, 255))

    def pixel(x, y):
        u, v = x / size - 0.5, y / size - 0.5
        if abs(u) < 0.06 and -0.2 < v < 0.25 or (v < -0.05 and abs(u) < 0.22 + v and v > -0.3):
            return (40, 120, 200, 255)
        return cloud(x, y)

    return size, size, pixel


def lobby_cells():
    return [
        ("rect_button_pressed", lambda f: rounded(96 * f, 30 * f, 8 * f, lambda u, v: (30, 90 - 20 * v, 150))),
        ("rect_button_selected", lambda f: rounded(96 * f, 30 * f, 8 * f, lambda u, v: (60, 170 - 30 * v, 80))),
        ("backup_icon", backup_icon),
        ("pstats_panel", lambda f: rounded(PANEL_WIDTH * f, PANEL_HEIGHT * f, 18 * f,
                                           lambda u, v: (30, 48 - 10 * v, 92 - 20 * v))),
        ("pstats_panel_rim", frame(PANEL_WIDTH, PANEL_HEIGHT, 18, (235, 200, 90), 4)),
        ("pstats_badge_tray", lambda f: rounded(380 * f, 60 * f, 12 * f, lambda u, v: (18, 28, 58))),
        ("pstats_featured_ring", lambda f: disc(30 * f, 25 * f, lambda x, y: (255, 215, 60))),
        ("pstats_switch_user", lambda f: rounded(120 * f, 40 * f, 12 * f, lambda u, v: (60, 120 - 20 * v, 200))),
    ]


def thumb_cells():
    return [
        ("swan_lake_thumb", lambda f: rounded(160 * f, 100 * f, 10 * f, lambda u, v: (70, 90, 140 + 40 * v))),
        ("temple_thumb", lambda f: rounded(160 * f, 100 * f, 10 * f, lambda u, v: (150 + 40 * v, 120, 70))),
    ]


def featured_highlight():
    # The ring pulses gently around a featured badge.
    sprites = [("pstats_featured_ring", "lobby_screen")]
    actors = [actor(1, "pstats_featured_ring", (0, 0))]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0)), key(0.6, (0, 0), (1.06, 1.06)), key(1.2, (0, 0))]}]
    return stage(1.2, sprites, actors, timelines)


SHEETS = [("lobby_screen", lobby_cells), ("map_preview_thumbs", thumb_cells)]

LAYOUTS = [
    (CHAMPIONSHIP_FOLDER + "player_info_panel.json", lambda: still("pstats_panel", "lobby_screen")),
    (CHAMPIONSHIP_FOLDER + "player_info_panel_graphics.json", lambda: still("pstats_panel_rim", "lobby_screen")),
    (CHAMPIONSHIP_FOLDER + "player_info_badge_panel.json", lambda: still("pstats_badge_tray", "lobby_screen")),
    (CHAMPIONSHIP_FOLDER + "featured_highlight.json", featured_highlight),
    (MENU_FOLDER + "switch_user_button.json", lambda: flashing_button("pstats_switch_user", "lobby_screen")),
]
