"""War chest reward popup: its panel, and the medallions and energy pictures shown for a prize without its own.
Clan symbol creator: the design strip's frame, its middle-slot highlight and the chosen colour's highlight."""

from make_screens import clamp, disc, rounded, still

ROUNDUP_FOLDER = "Assets/JSON/UILayout/Weekly Roundup/"
SPIN_FOLDER = "Assets/JSON/UILayout/DailySpin/"
SYMBOL_FOLDER = "Assets/JSON/UILayout/Clan Symbol/"


def reward_panel(f):
    def colour(u, v):
        edge = min(u, 1 - u, v, 1 - v)
        if edge < 0.015:
            return (30, 40, 70)
        return (clamp(60 + 40 * v), clamp(110 + 40 * v), clamp(190 + 30 * v))
    return rounded(330 * f, 220 * f, 14 * f, colour)


def medallion(f):
    return disc(18 * f, 0, lambda dx, dy: (clamp(250 - 40 * dy), clamp(200 - 50 * dy), 60))


def energy(f):
    w, h = 28 * f, 36 * f

    def pixel(x, y):
        u, v = (x + 0.5) / w, (y + 0.5) / h
        # A lightning bolt: two slanted bars meeting in the middle.
        upper = v < 0.55 and abs(u - (0.65 - 0.5 * v)) < 0.16
        lower = v >= 0.45 and abs(u - (0.85 - 0.5 * v)) < 0.16
        return (90, 220, 255, 255) if upper or lower else (0, 0, 0, 0)
    return w, h, pixel


def frame(width, height, thickness, colour):
    def make(f):
        w, h, t = width * f, height * f, thickness * f

        def pixel(x, y):
            edge = min(x + 0.5, w - x - 0.5, y + 0.5, h - y - 0.5)
            return colour + (255 if edge < t else 0,)
        return w, h, pixel
    return make


def lobby_cells():
    return [("warchest_reward_medallions", medallion), ("warchest_reward_energy", energy)]


def clans_cells():
    return [("warchest_reward_panel", reward_panel),
            ("symbol_creator_design_box", frame(128, 36, 2, (120, 150, 200))),
            ("symbol_creator_design_highlight", frame(43, 36, 3, (255, 220, 80))),
            ("symbol_creator_colour_highlight", frame(44, 44, 5, (255, 255, 255)))]


SHEETS = [("lobby_screen", lobby_cells), ("clans_sheet", clans_cells)]

LAYOUTS = [
    (ROUNDUP_FOLDER + "chest_roundup_panel.json", lambda: still("warchest_reward_panel", "clans_sheet")),
    (SPIN_FOLDER + "warchest_reward_energy.json", lambda: still("warchest_reward_energy", "lobby_screen")),
    (SYMBOL_FOLDER + "clans_symbol_design_box.json", lambda: still("symbol_creator_design_box", "clans_sheet")),
    (SYMBOL_FOLDER + "clan_selector_design_highlight.json",
     lambda: still("symbol_creator_design_highlight", "clans_sheet")),
    (SYMBOL_FOLDER + "clan_selector_colour_highlight.json",
     lambda: still("symbol_creator_colour_highlight", "clans_sheet")),
]
