"""Badges at their four display sizes: the large badges' own sheet "large_badges" ("badge_large_<id>"), the
ladder badges' sprites on "reward_badges" with their layouts under "UILayout/Leaderboards/" (a medal the rank
number is written on), the region badges' layouts there too ("<tier>_flag<size>.json", a medal whose part 1 is
the country's flag, set by the game), and the open-tournament badges' layouts under "UILayout/QX Open/Badges/"
("<id>-qx_open.json" and its animated "_anim" form)."""

from make_screens import REWARD_BADGES, actor, disc, key, stage

LEADERBOARD_FOLDER = "Assets/JSON/UILayout/Leaderboards/"
OPEN_FOLDER = "Assets/JSON/UILayout/QX Open/Badges/"

LADDER_BADGES = [("ladder_gold", (250, 190, 40)), ("ladder_silver", (200, 205, 215)), ("ladder_bronze", (200, 120, 60))]
LOCAL_TIERS = [("local_gold", (250, 200, 40)), ("local_silver", (200, 205, 215)), ("local_bronze", (200, 120, 60))]
OPEN_BADGES = [("open_champion", (60, 200, 190)), ("open_finalist", (120, 150, 230))]
LARGE_RADIUS = 40
# Layout name suffix, medal radius and flag scale (a flag is 24 x 16) of each display size.
SIZES = [("", 20, 1.1), ("_tiny", 6, 0.35), ("_small", 12, 0.65), ("_large", LARGE_RADIUS, 2.2)]


def medal(radius, colour):
    # A shaded disc with a darker rim.
    def colour_at(x, y):
        d = (x * x + y * y) ** 0.5
        shade = 0.65 if d > 0.82 else 1.1 - 0.3 * y
        return tuple(v * shade for v in colour)
    return lambda f: disc(radius * f, 0, colour_at)


def large_badge_cells():
    return [("badge_large_" + name, medal(LARGE_RADIUS, colour))
            for name, colour in REWARD_BADGES + LADDER_BADGES + LOCAL_TIERS + OPEN_BADGES]


def reward_badge_cells():
    cells = []
    for form, radius in [("badge_%s", 20), ("badge_tiny_%s", 6), ("badge_small_%s", 12)]:
        for name, colour in LADDER_BADGES + LOCAL_TIERS:
            cells.append((form % name, medal(radius, colour)))
    return cells


def open_badge_cells():
    return [("qx_open_" + name, medal(30, colour)) for name, colour in OPEN_BADGES]


def sheet_of(size_suffix):
    return "large_badges" if size_suffix == "_large" else "reward_badges"


def sprite_of(size_suffix, name):
    forms = {"": "badge_%s", "_tiny": "badge_tiny_%s", "_small": "badge_small_%s", "_large": "badge_large_%s"}
    return forms[size_suffix] % name


def ladder_layout(name, size_suffix):
    def make():
        sprite = sprite_of(size_suffix, name)
        return stage(0.1, [(sprite, sheet_of(size_suffix))], [actor(1, sprite, (0, 0))],
                     [{"spriteuid": 1, "stage": [key(0.0, (0, 0))]}])
    return make


def region_layout(tier, size_suffix, flag_scale):
    # Part 1 is the flag the game sets from the badge's country; the medal lies behind it.
    def make():
        medal_sprite = sprite_of(size_suffix, tier)
        sprites = [(medal_sprite, sheet_of(size_suffix)), ("flag_argentina", "championship_flags")]
        actors = [actor(2, medal_sprite, (0, 0)), actor(1, "flag_argentina", (0, 0), (flag_scale, flag_scale))]
        timelines = [{"spriteuid": 2, "stage": [key(0.0, (0, 0))]},
                     {"spriteuid": 1, "stage": [key(0.0, (0, 0), (flag_scale, flag_scale))]}]
        return stage(0.1, sprites, actors, timelines)
    return make


def open_layout(name, animated):
    def make():
        sprite = "qx_open_" + name
        frames = [key(0.0, (0, 0))]
        if animated:
            frames = [key(0.0, (0, 0)), key(0.6, (0, 0), (1.08, 1.08)), key(1.2, (0, 0))]
        return stage(1.2 if animated else 0.1, [(sprite, "qx_open_badges")], [actor(1, sprite, (0, 0))],
                     [{"spriteuid": 1, "stage": frames}])
    return make


SHEETS = [("large_badges", large_badge_cells), ("reward_badges", reward_badge_cells),
          ("qx_open_badges", open_badge_cells)]

LAYOUTS = (
    [(LEADERBOARD_FOLDER + name + suffix + ".json", ladder_layout(name, suffix))
     for name, _ in LADDER_BADGES for suffix in ("", "_large")]
    + [(LEADERBOARD_FOLDER + tier + "_flag" + suffix + ".json", region_layout(tier, suffix, scale))
       for tier, _ in LOCAL_TIERS for suffix, _, scale in SIZES]
    + [(OPEN_FOLDER + name + "-qx_open" + ("_anim" if animated else "") + ".json", open_layout(name, animated))
       for name, _ in OPEN_BADGES for animated in (False, True)]
)
