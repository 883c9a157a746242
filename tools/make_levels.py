#!/usr/bin/env python3
"""Authors the level files of the maps described below, both sides of each.

For every map and side it writes, under Assets/JSON/LevelDefinitions/<map>/,
the four files <map>_<left|right> plus:
  .path   the path graph: nodes of points (flag 1 marks a spawn node) and links;
  .mask   the placement grid, one cell per board unit: 8 bytes of width and
          height (uint32, little-endian), then (count, value) byte runs over
          the packed grid, two cells a byte (even cell in the low half);
  .props  a stage file of decorations with the variables the game reads
          ("Layers", "AnimationRoundSteps", ...), its first part the side's
          board picture (tools/make_maps.py draws it);
  .map    the level definition ("ZorbSendPath", "Music", "Effects",
          "Modifiers", "OnNewGame" "Towers"), on the left side also the
          track list's keys from make_tracklist.py.
A map is described once for its left board; the right board mirrors it
across the board's width. Level coordinates are board units from the lower
left corner of the side's mask, which the game centres on the side's board
(240 x 320, bottom 0: x from 0 on the left board, from 240 on the right);
preset tower positions alone are world coordinates. Standard library only; the output is deterministic.
"""

import json
import os
import struct

import make_tracklist

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVELS = "Assets/JSON/LevelDefinitions/"
WIDTH, HEIGHT = 240, 320
# The left edge of each side's board in world coordinates; preset tower positions are world coordinates.
BOARD_LEFT = {False: 0, True: 240}

# Mask cell flags.
BLOCK_TOWER, PATH_TOWER, WATER = 1, 2, 4
# Cells this close to a path segment are path: only path towers stand there.
PATH_HALF_WIDTH = 10

PROP_TEXTURE = "props"
# The board picture (its ground, water and the track along the path) is the props' first part, drawn under
# everything in layer 1: sprite "board_left" or "board_right" of the sheet named after the map
# (tools/make_maps.py draws it from these descriptions).
BOARD_UID = 100

MAPS = {
    "Meadow": {
        # (points, flags); node 0 spawns, node 3 starts the path of sent Zorbs.
        "nodes": [
            ([(20, 300), (20, 240), (120, 240)], 1),
            ([(130, 240), (190, 240), (190, 150), (40, 150)], 0),
            ([(40, 140), (40, 60), (200, 60), (200, 0)], 0),
            ([(210, 300), (210, 270), (130, 270)], 0),
        ],
        # (start, end, flags, draw layer or None)
        "links": [(0, 1, 1, None), (1, 2, 1, 2), (3, 1, 1, None)],
        "send": 3,
        "music": "meadow.mp3",
        "effects": [],
        "blocked": [(100, 90, 140, 120)],
        "water": [],
        "modifiers": [],
        "towers": [],
        # (uid, sprite, x, y, layers); the mill's sails turn a quarter each round.
        "props": [(1, "tree", 70, 200, 1), (2, "tree", 160, 110, 2), (3, "mill", 120, 105, 6)],
        "round_steps": [0.0, 1.0, 1.0, 2.0],
        "animated": {3: [(0.0, 0.0), (1.0, 90.0), (2.0, 180.0)]},
    },
    # The tutorial's map: one winding path past a bandstand towers keep clear of, and a pond. Both lie away
    # from the tutorials' build spots (board centre + (35, 60), (30, 40), (-38, 0), (20, -110)), which the
    # card tutorial's finger and the guided placements need free.
    "park": {
        "nodes": [
            ([(40, 300), (40, 250), (190, 250)], 1),
            ([(200, 250), (200, 130), (50, 130)], 0),
            ([(40, 130), (40, 0)], 0),
            ([(210, 310), (210, 260)], 0),
        ],
        "links": [(0, 1, 1, None), (1, 2, 1, None), (3, 1, 1, None)],
        "send": 3,
        "music": "meadow.mp3",
        "effects": [],
        "blocked": [(70, 268, 130, 305)],
        "water": [(165, 15, 235, 95)],
        "modifiers": [],
        "towers": [],
        "props": [(1, "tree", 100, 286, 1), (2, "tree", 90, 60, 2), (3, "boat", 200, 55, 8)],
        "round_steps": [0.0, 1.0],
        "animated": {},
    },
    "Harbour": {
        "nodes": [
            ([(30, 310), (30, 200), (110, 200)], 1),
            ([(210, 310), (210, 200), (130, 200)], 1),
            ([(120, 190), (120, 40), (120, 0)], 0),
            ([(120, 310), (120, 210)], 0),
        ],
        "links": [(0, 2, 1, None), (1, 2, 1, None), (3, 2, 1, None)],
        "send": 3,
        "music": "harbour.mp3",
        "effects": ["Rainfall"],
        "blocked": [],
        "water": [(0, 0, 90, 120), (150, 0, 240, 120)],
        # Rounds alternate between the two spawn nodes.
        "modifiers": [{"type": "pattern", "pattern": [0, 1]}],
        # (type, position, upgrades on path 0 and 1): a tower guards the quay from the start.
        "towers": [("ZadiDaviv", (60, 160), (2, 1))],
        "props": [(1, "crane", 40, 150, 1), (2, "boat", 60, 60, 8), (3, "pier", 190, 140, 16)],
        "round_steps": [0.0, 1.5],
        "start_round_steps": [1.5, 2.0],
        # (key time, left edge from the props' position, width)
        "scissor": [0.0, -120.0, 240.0, 2.0, -60.0, 120.0],
        "animated": {2: [(0.0, 0.0), (1.5, 0.0), (2.0, 0.0)]},
    },
    # Two spawns that join before a long bend across the board, past rocks towers may not stand on.
    "Canyon": {
        "nodes": [
            ([(30, 310), (30, 230), (110, 230)], 1),
            ([(120, 230), (210, 230), (210, 120), (40, 120), (40, 40), (120, 40), (120, 0)], 0),
            ([(210, 310), (210, 270), (120, 270)], 0),
        ],
        "links": [(0, 1, 1, None), (2, 1, 1, None)],
        "send": 2,
        "music": "canyon.mp3",
        "effects": ["Snowfall"],
        "blocked": [(150, 150, 185, 185)],
        "water": [],
        "modifiers": [],
        "towers": [],
        "props": [(1, "rock", 167, 167, 1), (2, "cactus", 90, 180, 2), (3, "cactus", 180, 60, 2), (4, "rock", 70, 280, 1)],
        "round_steps": [0.0, 1.0],
        "animated": {},
    },
    # A track round a lagoon in the middle of the board: water towers go in the middle.
    "Lagoon": {
        "nodes": [
            ([(120, 310), (120, 270), (40, 270)], 1),
            ([(30, 270), (30, 50), (210, 50), (210, 0)], 0),
            ([(210, 310), (210, 285), (40, 285)], 0),
        ],
        "links": [(0, 1, 1, None), (2, 1, 1, None)],
        "send": 2,
        "music": "lagoon.mp3",
        "effects": [],
        "blocked": [],
        "water": [(70, 90, 190, 210)],
        "modifiers": [],
        "towers": [],
        "props": [(1, "palm", 60, 225, 2), (2, "palm", 200, 100, 2), (3, "boat", 130, 150, 8)],
        "round_steps": [0.0, 1.0],
        "animated": {},
    },
}


def mirror_x(x, right):
    return WIDTH - x if right else x


def mirror_rect(rect, right):
    x0, y0, x1, y1 = rect
    if right:
        x0, x1 = WIDTH - x1, WIDTH - x0
    return x0, y0, x1, y1


def path_document(desc, right):
    nodes = [{"Points": [[mirror_x(x, right), y] for x, y in points], "Flags": flags}
             for points, flags in desc["nodes"]]
    links = []
    for start, end, flags, layer in desc["links"]:
        link = {"Start": start, "End": end, "Flags": flags}
        if layer is not None:
            link["DrawLayer"] = layer
        links.append(link)
    return {"Nodes": nodes, "Links": links}


def near_segment(px, py, a, b, distance):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    cx, cy = ax + t * dx, ay + t * dy
    return (px - cx) ** 2 + (py - cy) ** 2 <= distance * distance


def mask_cells(desc, right):
    cells = [0] * (WIDTH * HEIGHT)

    def paint(rect, flags):
        x0, y0, x1, y1 = mirror_rect(rect, right)
        for y in range(max(0, y0), min(HEIGHT, y1)):
            for x in range(max(0, x0), min(WIDTH, x1)):
                cells[x + y * WIDTH] |= flags

    for rect in desc["water"]:
        paint(rect, WATER)
    for rect in desc["blocked"]:
        paint(rect, BLOCK_TOWER)
    segments = []
    for node in path_document(desc, right)["Nodes"]:
        segments += list(zip(node["Points"], node["Points"][1:]))
    for y in range(HEIGHT):
        for x in range(WIDTH):
            # The cell's middle decides.
            if any(near_segment(x + 0.5, y + 0.5, a, b, PATH_HALF_WIDTH) for a, b in segments):
                cells[x + y * WIDTH] |= BLOCK_TOWER | PATH_TOWER
    return cells


def mask_bytes(cells):
    packed = bytearray((len(cells) + 1) // 2)
    for i, flags in enumerate(cells):
        packed[i // 2] |= (flags & 0x0F) << (4 * (i % 2))
    out = bytearray(struct.pack("<II", WIDTH, HEIGHT))
    i = 0
    while i < len(packed):
        count = 1
        while count < 255 and i + count < len(packed) and packed[i + count] == packed[i]:
            count += 1
        out += bytes((count, packed[i]))
        i += count
    return bytes(out)


def board_sprite(right):
    return "board_right" if right else "board_left"


def props_document(name, desc, right):
    sprites = [{"SpriteInfo": board_sprite(right), "Texture": name}] + \
        [{"SpriteInfo": s, "Texture": PROP_TEXTURE} for s in sorted({sprite for _, sprite, _, _, _ in desc["props"]})]
    # The board first, so that it lies under every other part.
    actors = [{"type": 1, "uid": BOARD_UID, "sprite": board_sprite(right), "Position": [0, 0], "Scale": [1, 1],
               "Alignment": [0, 0], "Angle": 0.0, "Alpha": 1.0, "Shown": True}]
    timelines = [{"spriteuid": BOARD_UID, "stage": [
        {"Time": 0.0, "Position": [0, 0], "Scale": [1, 1], "Angle": 0.0, "Alpha": 1.0}]}]
    layers = [BOARD_UID, 1]
    for uid, sprite, x, y, layer in desc["props"]:
        # Part positions are relative to the props' position, the board's centre.
        position = [mirror_x(x, right) - WIDTH // 2, y - HEIGHT // 2]
        actors.append({"type": 1, "uid": uid, "sprite": sprite, "Position": position, "Scale": [1, 1],
                       "Alignment": [0, 0], "Angle": 0.0, "Alpha": 1.0, "Shown": True})
        keys = desc["animated"].get(uid, [(0.0, 0.0)])
        timelines.append({"spriteuid": uid, "stage": [
            {"Time": t, "Position": position, "Scale": [1, 1], "Angle": -angle if right else angle, "Alpha": 1.0}
            for t, angle in keys]})
        layers += [uid, layer]
    variables = [{"Name": "Layers", "Type": 5, "Value": layers}]
    for key, variable in (("round_steps", "AnimationRoundSteps"), ("start_round_steps", "AnimationStartRoundSteps"),
                          ("scissor", "ScissorArea")):
        if key in desc:
            variables.append({"Name": variable, "Type": 6, "Value": desc[key]})
    length = max(t for keys in desc["animated"].values() for t, _ in keys) if desc["animated"] else 1.0
    return {
        "stageOptions": {"Version": 1, "StageLength": length, "SpriteInfo": sprites},
        "actors": actors,
        "timelines": timelines,
        "events": [],
        "customvariables": variables,
    }


def map_document(name, desc, right):
    document = {"ZorbSendPath": desc["send"], "Music": desc["music"]}
    if desc["effects"]:
        document["Effects"] = desc["effects"]
    if desc["modifiers"]:
        document["Modifiers"] = desc["modifiers"]
    if desc["towers"]:
        document["OnNewGame"] = {"Towers": [
            {"Type": kind, "Position": [BOARD_LEFT[right] + mirror_x(x, right), y], "Upgrades": list(upgrades)}
            for kind, (x, y), upgrades in desc["towers"]]}
    if not right:
        document.update(track_keys(name))
    return document


def track_keys(name):
    for track in make_tracklist.TRACKS:
        if track[0] == name:
            return track[5]
    return {}


def write(relative, data):
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def write_json(relative, value):
    write(relative, (json.dumps(value, indent=2, sort_keys=True) + "\n").encode("utf-8"))


def main():
    for name, desc in MAPS.items():
        for right in (False, True):
            base = f"{LEVELS}{name}/{name}_{'right' if right else 'left'}"
            write_json(base + ".path", path_document(desc, right))
            write(base + ".mask", mask_bytes(mask_cells(desc, right)))
            write_json(base + ".props", props_document(name, desc, right))
            write_json(base + ".map", map_document(name, desc, right))


if __name__ == "__main__":
    main()
