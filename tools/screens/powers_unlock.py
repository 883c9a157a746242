"""The power unlock popup: the white glow behind the power's icon in its recess."""

from make_screens import actor, clamp, key, stage

STORE_FOLDER = "Assets/JSON/UILayout/Store/"


def white_glow(radius):
    """A round white glow fading out from its centre."""
    def pixel(x, y):
        d = (((x + 0.5 - radius) ** 2 + (y + 0.5 - radius) ** 2) ** 0.5) / radius
        return (255, 255, 255, clamp(255 * min(1.0, 1.6 * max(0.0, 1.0 - d))))

    return 2 * radius, 2 * radius, pixel


def shared_cells():
    return [("white_glow", lambda f: white_glow(int(24 * f)))]


def glow_pulse():
    """The glow breathing slowly: brighter and a little larger at the middle of its second and a half."""
    sprites = [("white_glow", "shared_sheet")]
    actors = [actor(1, "white_glow", (0, 0), scale=(1.0, 1.0), alpha=0.8)]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0), (1.0, 1.0), alpha=0.8),
                                            key(0.75, (0, 0), (1.12, 1.12), alpha=0.95),
                                            key(1.5, (0, 0), (1.0, 1.0), alpha=0.8)]}]
    return stage(1.5, sprites, actors, timelines)


SHEETS = [
    ("shared_sheet", shared_cells),
]

LAYOUTS = [
    (STORE_FOLDER + "white_glow.json", glow_pulse),
]
