#!/usr/bin/env python3
"""Generates the catalogue of maps and each map's left-side level file.

Writes Assets/JSON/tracklist.json ({"Tracks": [record, ...]}, each record an
array read by position: 1 name, 2 display name, 5 water; positions 0, 3 and 4
carry the map's number, its unlock rank and its theme, which the game does not
read) and Assets/JSON/LevelDefinitions/<name>/<name>_left.map holding the
path-point distances that a map sets (maps that make_levels.py describes get
their whole level from it). Standard library only; the output
is deterministic, so running it again leaves the committed files unchanged.
"""

import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIST = "Assets/JSON/tracklist.json"
LEVELS = "Assets/JSON/LevelDefinitions/"

# name, display name, water, unlock rank, theme, level keys (absent keys keep the game's default of 80)
TRACKS = [
    ("Meadow", "Meadow Loop", False, 0, "grass", {"PathPointDistanceFromEnd": 40}),
    ("Harbour", "Harbour Docks", True, 2, "water",
     {"PathPointDistanceFromEnd": 120.5, "SentPathPointDistanceFromEnd": 60}),
    ("Canyon", "Red Canyon", False, 4, "desert", {}),
    ("Lagoon", "Blue Lagoon", True, 6, "water", {"SentPathPointDistanceFromEnd": 95}),
    ("park", "City Park", False, 0, "grass", {"PathPointDistanceFromEnd": 40}),
]


def write_json(relative, value):
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        json.dump(value, out, indent=2, sort_keys=True)
        out.write("\n")


def main():
    records = [[number, name, display, rank, theme, water]
               for number, (name, display, water, rank, theme, _) in enumerate(TRACKS)]
    write_json(LIST, {"Tracks": records})
    # make_levels.py authors the whole level of the maps it describes, these keys included.
    import make_levels
    for name, _, _, _, _, keys in TRACKS:
        if name not in make_levels.MAPS:
            write_json(f"{LEVELS}{name}/{name}_left.map", keys)


if __name__ == "__main__":
    main()
