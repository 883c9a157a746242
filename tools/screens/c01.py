"""More clan-symbol parts: every layer has locked and unlocked parts, with dark and selected variants, and a
plain colour fill among the patterns."""

from make_screens import clan_symbol_layout

CLAN_SYMBOL_FOLDER = "Assets/JSON/UILayout/Clan Symbol/"

# (sprite name, shape, colour); the layer catalogues (Assets/JSON/GuildSymbolComponents) name them.
PARTS = [
    ("guild_base_circle_dark", "disc", (25, 50, 100)), ("guild_base_circle_select", "disc", (140, 180, 250)),
    ("guild_base_hexagon", "hexagon", (170, 120, 60)), ("guild_base_hexagon_dark", "hexagon", (80, 55, 25)),
    ("guild_base_hexagon_select", "hexagon", (230, 190, 130)),
    ("guild_pattern_fill", "fill", (200, 60, 60)), ("guild_pattern_fill_dark", "fill", (90, 25, 25)),
    ("guild_pattern_checks", "checks", (250, 250, 250)), ("guild_pattern_checks_dark", "checks", (80, 80, 80)),
    ("guild_icon_star", "star", (250, 230, 90)), ("guild_icon_star_select", "star", (255, 250, 190)),
    ("guild_banner_ribbon_dark", "ribbon", (90, 20, 60)),
    ("guild_banner_laurel", "laurel", (90, 180, 60)), ("guild_banner_laurel_dark", "laurel", (40, 80, 30)),
]


def part(shape, colour):
    def make(f):
        size = 40 * f

        def pixel(x, y):
            u, v = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
            inside = {
                "disc": u * u + v * v < 0.2,
                "hexagon": abs(v) < 0.4 and abs(u) < 0.42 - abs(v) * 0.5,
                "fill": abs(u) < 0.4 and abs(v) < 0.4,
                "checks": abs(u) < 0.4 and abs(v) < 0.4 and (int((u + 1) * 8) + int((v + 1) * 8)) % 2 == 0,
                "star": abs(u) + abs(v) < 0.3 or (abs(u) < 0.06 and abs(v) < 0.4) or (abs(v) < 0.06 and abs(u) < 0.4),
                "ribbon": abs(v - 0.3) < 0.07 and abs(u) < 0.45,
                "laurel": 0.12 < u * u + (v + 0.05) * (v + 0.05) < 0.18 and v > -0.1,
            }[shape]
            return colour + (255 if inside else 0,)

        return size, size, pixel
    return make


def cells():
    return [(name, part(shape, colour)) for name, shape, colour in PARTS]


SHEETS = [("clans_sheet", cells)]

LAYOUTS = [(CLAN_SYMBOL_FOLDER + name + ".json", clan_symbol_layout(name)) for name, _, _ in PARTS]
