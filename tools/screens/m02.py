# The tower placement's bin and the manual target screen's large reticule.
from make_screens import actor, clamp, disc, key, stage


def bin_cell(f):
    # A bin: a lid bar over a body that narrows to the bottom, with three darker ribs.
    width, height = int(34 * f), int(40 * f)
    lid = 6 * f

    def pixel(x, y):
        u, v = (x + 0.5) / width, (y + 0.5) / height
        if y < lid:
            inside = 0.08 < u < 0.92
            shade = 150
        else:
            t = (y - lid) / max(1.0, height - lid)
            half = 0.42 - 0.08 * t
            inside = abs(u - 0.5) < half
            rib = any(abs(u - c) < 0.035 for c in (0.35, 0.5, 0.65)) and 0.1 < t < 0.9
            shade = 90 if rib else 175 - 40 * t
        if not inside:
            return (0, 0, 0, 0)
        return (clamp(shade), clamp(shade + 10), clamp(shade + 20), 255)

    return width, height, pixel


def m02_in_game_hud_cells():
    return [
        ("bin", bin_cell),
        # The manual target reticule: a wide ring for towers that hit an area.
        ("reticule_large", lambda f: disc(26 * f, 21 * f, lambda x, y: (255, 90, 60))),
    ]


def large_reticule():
    # Where a manually aimed tower will fire: the wide ring, pulsing a little.
    sprites = [("reticule_large", "in_game_hud")]
    actors = [actor(1, "reticule_large", (0, 0))]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0)), key(0.5, (0, 0), (1.1, 1.1)), key(1.0, (0, 0))]}]
    return stage(1.0, sprites, actors, timelines)


SHEETS = [("in_game_hud", m02_in_game_hud_cells)]
LAYOUTS = [("Assets/JSON/mortar_large_reticule.json", large_reticule)]
