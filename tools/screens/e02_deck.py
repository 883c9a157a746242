"""The battle-card deck screen: the deck window with its slots, tabs and bin, the collection strip with the
sort arrows and the five target toggles, and the info button of a selected card."""

from make_screens import actor, disc, key, rounded, stage

LAYOUT_FOLDER = "Assets/JSON/UILayout/Battle Cards/"

# Target toggles: the sprite prefix and the colour of the Zorb kind it stands for.
TOGGLES = [("lead", (150, 150, 165)), ("camo", (70, 140, 60)), ("regen", (240, 110, 190)),
           ("black", (40, 40, 48)), ("varo", (120, 120, 150))]


def arrow(size, colour):
    """A triangle pointing left."""
    def pixel(x, y):
        u, v = (x + 0.5) / size, (y + 0.5) / size
        inside = u >= 0.2 and abs(v - 0.5) <= (u - 0.2) * 0.6 and u <= 0.85
        return colour + (255 if inside else 0,)

    return size, size, pixel


def plus(size, colour):
    def pixel(x, y):
        u, v = (x + 0.5) / size, (y + 0.5) / size
        on = (abs(u - 0.5) < 0.12 and 0.2 < v < 0.8) or (abs(v - 0.5) < 0.12 and 0.2 < u < 0.8)
        return colour + (255 if on else 0,)

    return size, size, pixel


def bin_icon(size, colour):
    """A bin: a lid and a tapering body."""
    def pixel(x, y):
        u, v = (x + 0.5) / size, (y + 0.5) / size
        lid = 0.15 < v < 0.25 and 0.2 < u < 0.8
        body = 0.3 < v < 0.85 and abs(u - 0.5) < 0.25 - (v - 0.3) * 0.1
        return colour + (255 if lid or body else 0,)

    return size, size, pixel


def reset_icon(size, colour):
    """A ring open at the top right with an arrow head."""
    def pixel(x, y):
        dx, dy = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
        d = (dx * dx + dy * dy) ** 0.5
        ring = 0.22 < d < 0.33 and not (dx > 0 and dy < 0)
        head = 0.0 < dx < 0.2 and -0.4 < dy < -0.1 and dy > -0.4 + dx
        return colour + (255 if ring or head else 0,)

    return size, size, pixel


def info_icon(size):
    """A white disc with a dark "i"."""
    def pixel(x, y):
        dx, dy = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
        d = (dx * dx + dy * dy) ** 0.5
        if d > 0.48:
            return (0, 0, 0, 0)
        dot = (dx * dx + (dy + 0.22) ** 2) ** 0.5 < 0.07
        stem = abs(dx) < 0.06 and -0.08 < dy < 0.3
        return (40, 50, 90, 255) if dot or stem else (250, 250, 255, 255)

    return size, size, pixel


def deck_cells():
    cells = [
        ("sort_arrow", lambda f: arrow(16 * f, (250, 214, 64))),
        ("deck_no_box_on", lambda f: rounded(20 * f, 20 * f, 4 * f, lambda u, v: (250, 200 - 40 * v, 60))),
        ("deck_no_box_off", lambda f: rounded(20 * f, 20 * f, 4 * f, lambda u, v: (70, 60 + 20 * (1 - v), 120))),
        ("plus_icon", lambda f: plus(14 * f, (255, 255, 255))),
        ("bin_deck_icon", lambda f: bin_icon(14 * f, (255, 255, 255))),
        ("reset_deck_icon", lambda f: reset_icon(14 * f, (255, 255, 255))),
        ("deck_window_panel", lambda f: rounded(540 * f, 80 * f, 10 * f, lambda u, v: (60, 20 + 20 * v, 90))),
        ("collection_strip_bar", lambda f: rounded(540 * f, 22 * f, 6 * f, lambda u, v: (25, 10, 40 + 20 * v))),
        ("mini_slot_empty", lambda f: rounded(30 * f, 44 * f, 5 * f, lambda u, v: (30, 20, 50 + 15 * v))),
    ]
    for name, colour in TOGGLES:
        cells.append((name + "_toggle_on", lambda f, c=colour: disc(9 * f, 0, lambda x, y, c=c: c)))
        dim = tuple(v // 3 + 40 for v in colour)
        cells.append((name + "_toggle_off", lambda f, c=dim: disc(9 * f, 6 * f, lambda x, y, c=c: c)))
    return cells


def lobby_cells():
    return [("white_info_icon", lambda f: info_icon(22 * f))]


def still(sprite, position=(0, 0)):
    timelines = [{"spriteuid": 1, "stage": [key(0.0, position)]}]
    return stage(0.1, [(sprite, "battle_cards")], [actor(1, sprite, position)], timelines)


SHEETS = [
    ("battle_cards", deck_cells),
    ("lobby_screen", lobby_cells),
]

LAYOUTS = [
    (LAYOUT_FOLDER + "cb_ui_deck_window.json", lambda: still("deck_window_panel", (0, 40))),
    (LAYOUT_FOLDER + "card_collection_strip.json", lambda: still("collection_strip_bar")),
    (LAYOUT_FOLDER + "mini_empty_slot.json", lambda: still("mini_slot_empty")),
]
