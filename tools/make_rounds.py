#!/usr/bin/env python3
"""Authors the rounds of a match: Assets/JSON/GameModeDefinitions/Rounds/Default.rounds.

Every round a match plays from its start round up to the first generated one (43) is defined here, each at
its explicit index ("Round"), so no round before 43 is left to the generator (whose rounds are the late
game's: Rainbow, Ceramic, VARO, VUZ and VUVO waves). A match starts at round 1; round 0 is there for a lobby
that starts earlier.

The rounds teach the Zorbs one at a time: Reds, then Blues, Pinks, regrowing Zorbs, Blacks, camouflaged Zorbs,
Leads (darts do not pop them), Rainbows and Ceramics, and a VARO from round 32 on, a VUZ at round 42. A wave is
(Zorb, count, start second, spawn seconds, camo, regrowing); a round's Zorbs are worth its lives if they leak.
Standard library only; the output is deterministic.
"""

import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = "Assets/JSON/GameModeDefinitions/Rounds/Default.rounds"
FIRST_GENERATED = 43


def wave(zorb, count, start, duration, camo=False, regen=False):
    return {"Zorb": zorb, "IsCamo": camo, "IsRegen": regen, "Count": count, "StartTime": float(start),
            "Duration": float(duration)}


# Index: (hint, waves).
ROUNDS = {
    0: ("A few Reds", [wave("Red", 8, 0, 10)]),
    1: ("Reds first", [wave("Red", 12, 0, 12)]),
    2: ("More Reds", [wave("Red", 18, 0, 14)]),
    3: ("Blues join in", [wave("Red", 14, 0, 10), wave("Blue", 4, 8, 6)]),
    4: ("Blues take two pops", [wave("Red", 12, 0, 8), wave("Blue", 8, 4, 10)]),
    5: ("A line of Blues", [wave("Red", 10, 0, 6), wave("Blue", 12, 3, 12)]),
    6: ("Reds and Blues", [wave("Red", 20, 0, 10), wave("Blue", 14, 6, 12)]),
    7: ("Pinks are fast", [wave("Blue", 16, 0, 12), wave("Pink", 4, 10, 6)]),
    8: ("Pinks in pairs", [wave("Red", 16, 0, 8), wave("Blue", 14, 4, 10), wave("Pink", 6, 12, 8)]),
    9: ("A Blue crowd", [wave("Blue", 28, 0, 14), wave("Pink", 6, 10, 6)]),
    10: ("Regrowth", [wave("Red", 20, 0, 10), wave("Blue", 10, 4, 10, regen=True)]),
    11: ("Pink rush", [wave("Pink", 12, 0, 10), wave("Blue", 16, 6, 10)]),
    12: ("Blacks hold Pinks", [wave("Blue", 20, 0, 12), wave("Black", 3, 10, 6)]),
    13: ("Blacks shrug off blasts", [wave("Pink", 12, 0, 10), wave("Black", 5, 6, 8)]),
    14: ("Regrowing Pinks", [wave("Pink", 10, 0, 10, regen=True), wave("Blue", 24, 4, 12)]),
    15: ("Camo Reds: who sees them?", [wave("Red", 16, 0, 10, camo=True), wave("Blue", 20, 6, 12)]),
    16: ("Blacks in a row", [wave("Black", 8, 0, 12), wave("Pink", 14, 8, 10)]),
    17: ("Camo Blues", [wave("Blue", 14, 0, 10, camo=True), wave("Pink", 16, 6, 10)]),
    18: ("Leads: no dart pops them", [wave("Black", 6, 0, 8), wave("Lead", 2, 10, 6)]),
    19: ("A Pink wall", [wave("Pink", 30, 0, 14), wave("Black", 6, 10, 8)]),
    20: ("Rainbows", [wave("Rainbow", 4, 0, 8), wave("Pink", 16, 6, 10)]),
    21: ("Leads and Blacks", [wave("Lead", 4, 0, 8), wave("Black", 10, 4, 10)]),
    22: ("Camo Pinks", [wave("Pink", 16, 0, 10, camo=True), wave("Rainbow", 4, 8, 6)]),
    23: ("Rainbow line", [wave("Rainbow", 8, 0, 12), wave("Black", 8, 8, 8)]),
    24: ("Regrowing Blacks", [wave("Black", 10, 0, 12, regen=True), wave("Lead", 3, 10, 6)]),
    25: ("Everything so far", [wave("Pink", 20, 0, 10), wave("Black", 8, 4, 8), wave("Lead", 4, 10, 6),
                               wave("Rainbow", 6, 12, 8)]),
    26: ("Ceramic shells", [wave("Ceramic", 2, 0, 6), wave("Rainbow", 8, 4, 10)]),
    27: ("Camo Rainbows", [wave("Rainbow", 6, 0, 10, camo=True), wave("Lead", 4, 6, 8)]),
    28: ("Ceramics in a row", [wave("Ceramic", 4, 0, 10), wave("Black", 12, 6, 10)]),
    29: ("Rainbow rush", [wave("Rainbow", 14, 0, 12), wave("Lead", 6, 8, 10)]),
    30: ("Regrowing Ceramics", [wave("Ceramic", 4, 0, 10, regen=True), wave("Rainbow", 10, 6, 10)]),
    31: ("Ceramic crowd", [wave("Ceramic", 8, 0, 14), wave("Pink", 30, 4, 12)]),
    32: ("A VARO", [wave("Rainbow", 12, 0, 10), wave("VARO", 1, 10, 0.1)]),
    33: ("Camo Ceramics", [wave("Ceramic", 6, 0, 12, camo=True), wave("Lead", 8, 6, 10)]),
    34: ("Ceramics and Leads", [wave("Ceramic", 10, 0, 14), wave("Lead", 10, 6, 12)]),
    35: ("VARO escort", [wave("Ceramic", 6, 0, 10), wave("VARO", 1, 8, 0.1), wave("Rainbow", 16, 10, 12)]),
    36: ("Two VAROs", [wave("VARO", 2, 0, 8), wave("Ceramic", 8, 6, 12)]),
    37: ("Rainbow storm", [wave("Rainbow", 30, 0, 14), wave("Ceramic", 10, 8, 12)]),
    38: ("Camo and regrowth", [wave("Ceramic", 10, 0, 14, camo=True, regen=True), wave("VARO", 1, 12, 0.1)]),
    39: ("Three VAROs", [wave("VARO", 3, 0, 12), wave("Ceramic", 12, 4, 14)]),
    40: ("Ceramic wall", [wave("Ceramic", 20, 0, 16), wave("VARO", 2, 10, 6)]),
    41: ("VARO train", [wave("VARO", 4, 0, 14), wave("Rainbow", 30, 4, 14)]),
    42: ("A VUZ", [wave("VARO", 3, 0, 10), wave("VUZ", 1, 12, 0.1)]),
}


def rounds_document():
    assert sorted(ROUNDS) == list(range(FIRST_GENERATED)), "every round before the generated ones is defined"
    rounds = []
    for index in range(FIRST_GENERATED):
        hint, waves = ROUNDS[index]
        rounds.append({"Round": index, "Hint": hint, "Waves": waves})
    return {"Rounds": rounds}


def main():
    path = os.path.join(ROOT, OUTPUT)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("{\n  \"Rounds\": [\n")
        rounds = rounds_document()["Rounds"]
        for number, entry in enumerate(rounds):
            out.write("    {\"Round\": %d, \"Hint\": %s, \"Waves\": [\n" % (entry["Round"], json.dumps(entry["Hint"])))
            lines = ["      " + json.dumps(w) for w in entry["Waves"]]
            out.write(",\n".join(lines))
            out.write("\n    ]}%s\n" % ("," if number + 1 < len(rounds) else ""))
        out.write("  ]\n}\n")


if __name__ == "__main__":
    main()
