"""The lobby loadout's record button with its idle and recording icons, and the marks of a room without the bonus
tower: its rule icon and the cross laid over the lobby's bonus slot."""

from make_screens import actor, disc, flashing_button, key, rounded, stage


def record_cells():
    return [
        ("record_video_button", lambda f: rounded(110 * f, 40 * f, 12 * f, lambda u, v: (50, 55 + 25 * (1 - v), 75))),
        ("record_video_dot_off", lambda f: disc(8 * f, 0, lambda x, y: (150, 60 - 20 * y, 60))),
        ("record_video_dot_on", lambda f: disc(8 * f, 0, lambda x, y: (250, 50 - 30 * y, 40))),
        ("record_video_ring", lambda f: disc(12 * f, 9 * f, lambda x, y: (250, 120, 110))),
    ]


def no_entry(radius, colour):
    # A ring with a bar across it from top left to bottom right, clear elsewhere: "none of these".
    size = int(round(2 * radius))

    def pixel(x, y):
        dx, dy = x + 0.5 - radius, y + 0.5 - radius
        d = (dx * dx + dy * dy) ** 0.5
        ring = radius - 0.22 * radius <= d <= radius
        bar = d < radius and abs(dx - dy) < 0.16 * radius * 1.41
        return tuple(colour) + ((235 if ring or bar else 0),)

    return size, size, pixel


def no_bonus_rule_cells():
    return [("no_bonus_tower", lambda f: no_entry(20 * f, (220, 60, 50)))]


def no_bonus_lobby_cells():
    return [("no_bonus_tower_lobby", lambda f: no_entry(22 * f, (220, 50, 40)))]


def record_icon(recording):
    # Idle: a dim dot. Recording: a bright dot whose ring swells and fades once a second.
    dot = "record_video_dot_on" if recording else "record_video_dot_off"
    sprites = [(dot, "lobby_screen")]
    actors = [actor(1, dot, (34, 0))]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (34, 0))]}]
    if recording:
        sprites.append(("record_video_ring", "lobby_screen"))
        actors.append(actor(2, "record_video_ring", (34, 0)))
        timelines.append({"spriteuid": 2, "stage": [key(0.0, (34, 0), (0.7, 0.7)),
                                                    key(1.0, (34, 0), (1.3, 1.3), alpha=0.0)]})
    return stage(1.0, sprites, actors, timelines)


UI_FOLDER = "Assets/JSON/UILayout/"

SHEETS = [
    ("lobby_screen", record_cells),
    ("rule_icons", no_bonus_rule_cells),
    ("shared_sheet", no_bonus_lobby_cells),
]

LAYOUTS = [
    (UI_FOLDER + "record_video_button.json", lambda: flashing_button("record_video_button", "lobby_screen")),
    (UI_FOLDER + "record_video_icon_off.json", lambda: record_icon(False)),
    (UI_FOLDER + "record_video_icon_on.json", lambda: record_icon(True)),
]
