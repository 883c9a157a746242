#!/usr/bin/env python3
"""Generates what the match board draws beyond the map: towers, shots and effects.

Writes
- Assets/Textures/Board.xml and, in every size class, the sheets "towers" (every frame the tower sprite
  files name, with the "FirePosition" marker) and "InGame" (sparks, smoke puffs, the card burst ring, the
  shots the weapon definitions name, harpoon, laser flare (the harpoon line), collectable frames and the
  frost and goo over frozen and glued Zorbs);
- the fire animation of every tower sprite file in Assets/JSON/TowerSprites/: the body recoils and springs
  back in 0.2 s; the "FirePosition" marker never moves, so the fire position stays the same;
- Assets/JSON/UILayout/Battle Cards/card_place_burst.json (a ring that grows and fades) and
  Assets/JSON/WeaponSprites/white_smoke.json (three puffs that rise and fade) and tower_boost.json (a ring
  under a boosted tower that pulses for the boost's 15 s, then fades).
Standard library only; deterministic, so running it again leaves the committed files unchanged.
"""

import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))
from make_screens import SIZE_CLASSES, clamp, disc, rounded, write_sheet  # noqa: E402
from make_textures import write  # noqa: E402
from make_game_font import text_cell  # noqa: E402

TOWER_SPRITES = os.path.join(ROOT, "Assets", "JSON", "TowerSprites")
BOARD_XML = """<?xml version="1.0" encoding="UTF-8"?>
<!-- The board's tower, shot and effect sheets (tools/make_board.py). -->
<SpriteInformation>
  <SpriteInfoXml name="towers"/>
  <SpriteInfoXml name="InGame"/>
</SpriteInformation>
"""
FIRE_LENGTH = 0.2  # seconds
SHOT_WIDTH = 10  # units: twice a shot's default radius
CORROSIVE_BUBBLES = ((-6.0, -6.0), (3.0, -9.0), (6.0, -3.0), (0.0, 6.0))  # units from the Zorb's centre


def tower_frame(base, accent):
    """A round body with a barrel towards -y (the marker's side), at 24 x 28 units."""
    def make(f):
        w, h = 24 * f, 28 * f

        def pixel(x, y):
            cx, cy = w / 2.0, h - w / 2.0
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            d = math.hypot(dx, dy)
            r = w / 2.0 - 0.5
            if d <= r:
                shade = 1.0 - 0.35 * d / r
                rim = d > r - 2 * f
                c = accent if rim else base
                return (clamp(c[0] * shade), clamp(c[1] * shade), clamp(c[2] * shade), 255)
            if abs(dx) <= 3 * f and y < cy:
                return (70, 70, 80, 255)
            return (0, 0, 0, 0)

        return w, h, pixel

    return make


def tower_cells():
    names = set()
    for name in sorted(os.listdir(TOWER_SPRITES)):
        with open(os.path.join(TOWER_SPRITES, name), encoding="utf-8") as source:
            document = json.load(source)
        for entry in document["stageOptions"]["SpriteInfo"]:
            if entry["Texture"] == "towers":
                names.add(entry["SpriteInfo"])
    palette = {"gold": (230, 190, 60), "neon": (60, 230, 200), "zadi": (200, 90, 60), "zozi": (90, 120, 220),
               "vede": (90, 200, 120),
               "sniper": (80, 110, 70), "disc": (220, 150, 60), "ice": (150, 210, 250), "goo": (230, 200, 60),
               "duruv": (190, 80, 160), "apprentice": (200, 90, 200), "super": (150, 70, 210), "rapid": (200, 160, 60),
               "farmer": (200, 180, 90), "davo": (120, 200, 90), "supply": (70, 150, 90), "road": (150, 150, 160),
               "melon": (90, 190, 70), "phoenix": (240, 120, 40), "sentry": (210, 150, 40)}
    cells = []
    for name in sorted(names):
        if name == "FirePosition":
            cells.append((name, lambda f: (2 * f, 2 * f, lambda x, y: (255, 255, 255, 0))))
            continue
        key = next((k for k in palette if k in name), None)
        level = sum(int(c) for c in name if c.isdigit())
        base = palette[key] if key else (120 + 25 * level, 160, 90)
        cells.append((name, marked(tower_frame(base, (40, 40, 40)), name)))
    return cells


def marked(make_frame, name):
    """The type's initials on the body (each type its own colour and letters) and, for a sprite of upgrade
    levels ("..._XY"), X pips on the left of the body and Y on the right."""
    words = [w for w in name.split("_") if w.isalpha() and w not in ("gold", "neon")]
    initials = "".join(w[0].upper() for w in words[:2])
    levels = name.rsplit("_", 1)[-1] if name[-2:].isdigit() else ""

    def make(f):
        w, h, body = make_frame(f)
        tw, th, text = text_cell(initials, 6 * f, (255, 255, 255)) if initials else (0, 0, lambda x, y: (0, 0, 0, 0))
        tx, ty = (w - tw) // 2, h - w // 2 - th // 2
        pips = []
        for column, count in enumerate(int(c) for c in levels):
            for i in range(count):
                px = 5 * f if column == 0 else w - 5 * f
                pips.append((px, h - 4 * f - i * 4 * f))

        def pixel(x, y):
            for px, py in pips:
                if (x + 0.5 - px) ** 2 + (y + 0.5 - py) ** 2 <= (1.6 * f) ** 2:
                    return (255, 220, 40, 255)
            if tx <= x < tx + tw and ty <= y < ty + th:
                r, g, b, a = text(x - tx, y - ty)
                if a > 0:
                    under = body(x, y)
                    k = a / 255.0
                    return (clamp(r * k + under[0] * (1 - k)), clamp(g * k + under[1] * (1 - k)),
                            clamp(b * k + under[2] * (1 - k)), max(a, under[3]))
            return body(x, y)

        return w, h, pixel

    return make


def ingame_cells():
    def radial(colour):
        return lambda u, v: colour

    def puff(f):
        w, h, p = disc(10 * f, 0, radial((235, 235, 235)))
        return w, h, lambda x, y: (lambda c: (c[0], c[1], c[2], clamp(c[3] * 0.8)))(p(x, y))

    def frost(colour):
        def make(f):
            w, h, p = disc(14 * f, 0, lambda u, v: (colour[0] + 40 * v, colour[1] + 20 * v, colour[2]))
            return w, h, lambda x, y: (lambda c: (c[0], c[1], c[2], clamp(c[3] * 0.6)))(p(x, y))
        return make

    def glue(colour, rim, bubbles, lift):
        """Goo over the top of a 26-unit Zorb whose centre lies `lift` units below the frame's, with three drips
        down its front; corrosive goo carries bubbles. Antialiased by 3 x 3 samples a pixel."""
        def make(f):
            size = 30 + 2 * (lift - 3)
            cx, zy, radius = size / 2.0, size / 2.0 + lift, 14.0 + (lift - 3)
            drips = ((-7.0, 6.0), (0.0, 10.0), (7.0, 5.0))  # (x from the centre, length below the cap's edge)
            edge = zy - 1.0

            def inside(u, v):
                if (u - cx) ** 2 + (v - zy) ** 2 <= radius * radius and v <= edge + 1.2 * math.sin(u * 0.9):
                    return True
                for dx, length in drips:
                    x, end = cx + dx, edge + length
                    if abs(u - x) <= 2.0 and edge - 1.0 <= v <= end or (u - x) ** 2 + (v - end) ** 2 <= 4.0:
                        return True
                return False

            def pixel(x, y):
                samples = [((x + (i + 0.5) / 3.0) / f, (y + (j + 0.5) / 3.0) / f) for i in range(3) for j in range(3)]
                cover = sum(1 for u, v in samples if inside(u, v)) / 9.0
                if cover == 0.0:
                    return (0, 0, 0, 0)
                u, v = (x + 0.5) / f, (y + 0.5) / f
                near_edge = not all(inside(u + du, v + dv) for du, dv in ((1.2, 0), (-1.2, 0), (0, 1.2), (0, -1.2)))
                c = rim if near_edge else tuple(k * (1.05 - 0.3 * v / size) for k in colour)
                if (u - (cx - 5.0)) ** 2 + (v - (zy - 9.0)) ** 2 <= 5.0:
                    c = tuple(k + (255 - k) * 0.6 for k in c)
                for bx, by in bubbles:
                    d = math.hypot(u - (cx + bx), v - (zy + by))
                    if 0.9 <= d <= 1.8:
                        c = tuple(k * 0.55 for k in c)
                return (clamp(c[0]), clamp(c[1]), clamp(c[2]), clamp(205 * cover))

            return size * f, size * f, pixel
        return make

    def line(f):
        return 2 * f, 8 * f, lambda x, y: (90, 70, 50, 255)

    # Shots without a "Radius" take half their frame's width as their radius: 10 units wide keeps the
    # default radius of 5, so the match plays the same whether the sheets are read or not.
    def dart(f):
        w, h = SHOT_WIDTH * f, 12 * f

        def pixel(x, y):
            half = abs(x + 0.5 - w / 2.0)
            if y < 4 * f:
                return (60, 60, 60, 255) if half < f else (0, 0, 0, 0)
            return (200, 60, 60, 255) if half <= (y - 4 * f) * 0.6 + f else (0, 0, 0, 0)

        return w, h, pixel

    def ball(colour):
        return lambda f: disc(SHOT_WIDTH * f // 2, 0, lambda u, v: colour)

    def harpoon(f):
        w, h = 6 * f, 16 * f

        def pixel(x, y):
            half = w / 2.0
            if y < 5 * f:
                return (170, 170, 180, 255) if abs(x + 0.5 - half) <= (y + 1) * half / (5 * f) else (0, 0, 0, 0)
            return (120, 90, 60, 255) if abs(x + 0.5 - half) <= f else (0, 0, 0, 0)

        return w, h, pixel

    def pop(f):
        """A burst of eight points where a Zorb popped."""
        size = 24 * f

        def pixel(x, y):
            dx, dy = x + 0.5 - size / 2.0, y + 0.5 - size / 2.0
            d = math.hypot(dx, dy) / (size / 2.0)
            spike = 0.55 + 0.45 * abs(math.cos(4 * math.atan2(dy, dx)))
            if d > spike:
                return (0, 0, 0, 0)
            return (255, 250, 200, 255) if d < 0.45 else (250, 210, 60, 255)

        return size, size, pixel

    # The bounty over a pop: one coin sign per step of the bounty's size.
    bounties = [("bounty_white" + ("_%d" % n if n > 1 else ""),
                 lambda f, n=n: text_cell("+" + "$" * n, 8 * f, (255, 255, 255))) for n in range(1, 5)]
    return bounties + [
        ("pop", pop),
        ("sparkle_shared", lambda f: disc(3 * f, 0, radial((255, 240, 160)))),
        ("smoke_puff", puff),
        ("card_burst_ring", lambda f: disc(16 * f, 12 * f, radial((255, 220, 120)))),
        ("boost_ring", lambda f: disc(18 * f, 14 * f, lambda u, v: (255, 200 - 40 * v, 60))),
        ("dart", dart),
        ("tack", ball((150, 150, 160))),
        ("red_hot_spike", ball((240, 110, 30))),
        ("bomb", ball((50, 50, 60))),
        ("disc", ball((230, 160, 70))),
        ("goo", ball((230, 210, 60))),
        ("shuriken", ball((180, 180, 200))),
        ("magic_bolt", ball((200, 120, 240))),
        ("harpoon", harpoon),
        ("laser_flare", line),
        ("collectable_coin", lambda f: disc(8 * f, 0, lambda u, v: (240, 200 - 40 * v, 40))),
        ("collectable_crate", lambda f: rounded(16 * f, 16 * f, 3 * f, lambda u, v: (170, 120 - 30 * v, 60))),
        # The HUD's badge of a tax taken or given.
        ("tax", lambda f: rounded(34 * f, 20 * f, 6 * f, lambda u, v: (120 + 40 * v, 90, 30))),
        # The frost shell over a frozen Zorb, and its look on a regrowing one.
        ("ice_effect", frost((170, 225, 255))),
        ("ice_effect_regen", frost((190, 255, 215))),
        # The goo over a glued Zorb (drawn 3 units above its centre), corrosive goo (green, bubbling) and both
        # on a regrowing Zorb (4 units above, a rim of the regrow pink).
        ("glue_effect_01", glue((240, 210, 70), (170, 130, 30), (), 3)),
        ("glue_effect_02", glue((150, 220, 60), (70, 120, 30), CORROSIVE_BUBBLES, 3)),
        ("glue_effect_regen_01", glue((240, 210, 70), (235, 110, 160), (), 4)),
        ("glue_effect_regen_02", glue((150, 220, 60), (235, 110, 160), CORROSIVE_BUBBLES, 4)),
    ]


def key(time, position, scale=(1, 1), alpha=1.0):
    return {"Time": round(time, 4), "Position": [round(v, 4) for v in position],
            "Scale": [round(v, 4) for v in scale], "Angle": 0.0, "Alpha": round(alpha, 4)}


def actor(uid, sprite, position=(0, 0), alpha=1.0):
    return {"type": 1, "uid": uid, "sprite": sprite, "Position": list(position), "Scale": [1, 1],
            "Alignment": [0, 0], "Angle": 0.0, "Alpha": alpha, "Shown": True}


def stage(length, sprites, actors, timelines):
    return {"stageOptions": {"Version": 1, "StageLength": length,
                             "SpriteInfo": [{"SpriteInfo": s, "Texture": "InGame"} for s in sprites]},
            "actors": actors, "timelines": timelines}


def add_fire_animation(path):
    """The body (the first actor that is not the marker) recoils away from the barrel and springs back."""
    with open(path, encoding="utf-8") as source:
        document = json.load(source)
    document["stageOptions"]["StageLength"] = FIRE_LENGTH
    body = next(a for a in document["actors"] if a["sprite"] != "FirePosition")
    x, y = body["Position"]
    recoil = [{"Time": 0.0, "Position": [x, y], "Scale": [1, 1]},
              {"Time": 0.05, "Position": [x, y + 2], "Scale": [1.06, 0.94]},
              {"Time": FIRE_LENGTH, "Position": [x, y], "Scale": [1, 1]}]
    for timeline in document["timelines"]:
        if timeline["spriteuid"] == body["uid"]:
            timeline["stage"] = recoil
    write_json(path, document)


def write_json(path, document):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        json.dump(document, out, indent=2)
        out.write("\n")


def card_place_burst():
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0), (0.3, 0.3), 1.0), key(0.35, (0, 0), (1.6, 1.6), 0.0)]}]
    return stage(0.35, ["card_burst_ring"], [actor(1, "card_burst_ring")], timelines)


def white_smoke():
    # The puffs carry no uids: each timeline names its puff by its place in the list.
    actors, timelines = [], []
    for place, (dx, delay) in enumerate(((-6, 0.0), (6, 0.1), (0, 0.2))):
        puff = actor(0, "smoke_puff", (dx, 0), alpha=0.0)
        del puff["uid"]
        actors.append(puff)
        timelines.append({"spriteuid": place, "stage": [
            key(0.0, (dx, 0), (0.5, 0.5), 0.0), key(delay + 0.05, (dx, 0), (0.6, 0.6), 0.9),
            key(0.8, (dx * 1.5, -18), (1.4, 1.4), 0.0)]})
    return stage(0.8, ["smoke_puff"], actors, timelines)


BOOST_LENGTH = 15.0  # seconds: the tower boost's duration
BOOST_PULSE = 0.5  # seconds from small to large


def tower_boost():
    frames, t, large = [], 0.0, False
    while t < BOOST_LENGTH - 0.5:
        frames.append(key(t, (0, 0), (1.1, 1.1) if large else (0.9, 0.9), 0.6 if large else 0.9))
        t += BOOST_PULSE
        large = not large
    frames.append(key(BOOST_LENGTH, (0, 0), (1.3, 1.3), 0.0))
    return stage(BOOST_LENGTH, ["boost_ring"], [actor(1, "boost_ring", alpha=0.9)],
                 [{"spriteuid": 1, "stage": frames}])


def main():
    base = os.path.join(ROOT, "Assets", "Textures")
    write(os.path.join(base, "Board.xml"), BOARD_XML.encode("utf-8"))
    towers, ingame = tower_cells(), ingame_cells()
    for size_class, factor in SIZE_CLASSES:
        write_sheet(base, size_class, factor, "towers", towers)
        write_sheet(base, size_class, factor, "InGame", ingame)
    for name in sorted(os.listdir(TOWER_SPRITES)):
        add_fire_animation(os.path.join(TOWER_SPRITES, name))
    write_json(os.path.join(ROOT, "Assets", "JSON", "UILayout", "Battle Cards", "card_place_burst.json"),
               card_place_burst())
    write_json(os.path.join(ROOT, "Assets", "JSON", "WeaponSprites", "white_smoke.json"), white_smoke())
    write_json(os.path.join(ROOT, "Assets", "JSON", "WeaponSprites", "tower_boost.json"), tower_boost())


if __name__ == "__main__":
    main()
