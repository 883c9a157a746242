"""Clan information popup: the side-tab icons and highlight, the options cog (normal, greyed), the home button of the back control. War chest tab: the keys bar (empty,
full), the rewards panel, and the "chests" sheet with one chest per tier picture, its glow and the padlock."""

from make_screens import CHEST_LEVELS, clamp, disc, flashing_button, rounded, still

CLANS_FOLDER = "Assets/JSON/UILayout/Clans/"
CHESTS_FOLDER = "Assets/JSON/UILayout/Clan Chests/"
MENU_FOLDER = "Assets/JSON/UILayout/Main Menu/"
# A chest and its glow stand above their origin: the time left is written below it.
CHEST_AT = (0, -24)


def icon(shape, colour):
    def make(f):
        size = 24 * f

        def pixel(x, y):
            u, v = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
            inside = {
                # A shop bag, a chest, a podium, two heads, a speech bubble, a list, a cog, a house.
                "bag": abs(u) < 0.36 and -0.15 < v < 0.42 or (abs(abs(u) - 0.16) < 0.05 and -0.38 < v < -0.1),
                "chest": abs(u) < 0.42 and -0.25 < v < 0.35 and not (abs(v + 0.02) < 0.04),
                "podium": (abs(u) < 0.14 and -0.3 < v < 0.4) or (abs(u) < 0.42 and 0.05 < v < 0.4),
                "heads": ((u + 0.17) ** 2 + (v + 0.12) ** 2 < 0.025 or (u - 0.17) ** 2 + (v + 0.12) ** 2 < 0.025
                          or (abs(u) < 0.42 and 0.1 < v < 0.4)),
                "bubble": (u * u / 0.18 + (v + 0.05) ** 2 / 0.1 < 1.0) or (0.05 < u < 0.25 and 0.2 < v < 0.42),
                "list": abs(u) < 0.38 and abs(v) < 0.4 and int((v + 0.4) * 7.5) % 2 == 0,
                "cog": 0.08 < u * u + v * v < 0.2 or (u * u + v * v < 0.24 and int((abs(u) + abs(v)) * 9) % 2 == 0),
                "house": (abs(u) < 0.3 and 0.0 < v < 0.4) or (v <= 0.0 and abs(u) < 0.42 + v and v > -0.4),
            }[shape]
            return colour + (255 if inside else 0,)

        return size, size, pixel
    return make


def highlight(f):
    # A bright rim around a side button.
    w, h = 104 * f, 48 * f

    def pixel(x, y):
        u, v = (x + 0.5) / w, (y + 0.5) / h
        edge = min(u * w, (1 - u) * w, v * h, (1 - v) * h)
        return (255, 240, 120, clamp(255 * max(0.0, 1.0 - abs(edge - 2.5 * f) / (2 * f))))
    return w, h, pixel


def keys_bar(full):
    def make(f):
        return rounded(16 * f, 110 * f, 7 * f,
                       (lambda u, v: (250, 210 - 40 * v, 60)) if full else (lambda u, v: (40, 50, 80)))
    return make


def rewards_panel(f):
    def colour(u, v):
        edge = min(u, 1 - u, v, 1 - v)
        return (20, 60, 120) if edge < 0.02 else (230, 235, 245)
    return rounded(150 * f, 130 * f, 10 * f, colour)


def home_face(f):
    return disc(22 * f, 0, lambda dx, dy: (250, 180 - 40 * dy, 50))


def chest(colour):
    def make(f):
        w, h = 64 * f, 50 * f

        def pixel(x, y):
            u, v = (x + 0.5) / w, (y + 0.5) / h
            rim = min(u, 1 - u, v, 1 - v) < 0.06 or abs(v - 0.42) < 0.04
            lock = abs(u - 0.5) < 0.06 and 0.38 < v < 0.56
            base = (60, 40, 20) if rim else (250, 230, 120) if lock else tuple(c - 50 * v for c in colour)
            return tuple(clamp(c) for c in base) + (255,)
        return w, h, pixel
    return make


def glow(f):
    return disc(48 * f, 0, lambda dx, dy: (255, 240, 150))


def padlock(f):
    w, h = 20 * f, 24 * f

    def pixel(x, y):
        u, v = (x + 0.5) / w - 0.5, (y + 0.5) / h
        body = abs(u) < 0.42 and 0.45 < v < 0.98
        shackle = 0.2 < (u * u / 0.09 + ((v - 0.42) / 0.38) ** 2) < 1.0 and v < 0.45
        return (190, 190, 200, 255) if body else (150, 150, 160, 255) if shackle else (0, 0, 0, 0)
    return w, h, pixel


def clans_cells():
    return [
        ("clans_shop_icon", icon("bag", (250, 200, 60))),
        ("clans_chest_icon", icon("chest", (205, 140, 60))),
        ("clans_top_clans_icon", icon("podium", (230, 230, 240))),
        ("clans_members_icon", icon("heads", (120, 200, 255))),
        ("clans_chat_icon", icon("bubble", (250, 250, 250))),
        ("clans_requests_icon", icon("list", (250, 250, 250))),
        ("clans_settings_icon", icon("cog", (230, 230, 240))),
        ("clans_settings_icon_greyed", icon("cog", (120, 120, 120))),
        ("clans_home_button_face", home_face),
        ("clans_side_button_glow", highlight),
        ("clans_keys_bar_empty", keys_bar(False)),
        ("clans_keys_bar_full", keys_bar(True)),
        ("clans_rewards_panel", rewards_panel),
    ]


def chests_cells():
    return [("clans_padlock", padlock), ("clans_chest_glow", glow)] + \
        [("clans_chest_" + name, chest(colour)) for name, colour in CHEST_LEVELS]


SHEETS = [("clans_sheet", clans_cells), ("chests", chests_cells)]

LAYOUTS = [
    (CLANS_FOLDER + "clans_side_button_highlight.json", lambda: still("clans_side_button_glow", "clans_sheet")),
    (CLANS_FOLDER + "rewards.json", lambda: still("clans_rewards_panel", "clans_sheet")),
    (MENU_FOLDER + "home_button_round.json", lambda: flashing_button("clans_home_button_face", "clans_sheet")),
    (CHESTS_FOLDER + "chest_glow.json", lambda: still("clans_chest_glow", "chests", CHEST_AT)),
] + [(CHESTS_FOLDER + name + ".json", (lambda sprite: lambda: still(sprite, "chests", CHEST_AT))("clans_chest_" + name))
     for name, _ in CHEST_LEVELS]
