#!/usr/bin/env python3
"""Generates the engine's own stage files (animated compound sprites).

Writes Assets/JSON/UILayout/Common/: a loading spinner, a pulsing badge, a
waving flag and an idle tower that carries the flag as a nested compound.
Their frames come from the "ui" sheet. Standard library only; the output is
deterministic, so running it again leaves the committed files unchanged.
"""

import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDER = "Assets/JSON/UILayout/Common/"
TEXTURE = "ui"


def actor(uid, sprite, position, scale=(1, 1), angle=0.0, alpha=1.0, kind=1, alignment=(0, 0)):
    return {"type": kind, "uid": uid, "sprite": sprite, "Position": list(position), "Scale": list(scale),
            "Alignment": list(alignment), "Angle": angle, "Alpha": alpha, "Shown": True}


def key(time, position, scale=(1, 1), angle=0.0, alpha=1.0):
    return {"Time": round(time, 4), "Position": [round(v, 4) for v in position],
            "Scale": [round(v, 4) for v in scale], "Angle": round(angle, 4), "Alpha": round(alpha, 4)}


def stage(length, sprites, actors, timelines, events=(), variables=(), alignment=None):
    # Every actor gets a timeline, a single still keyframe for the static ones,
    # so that the reader finds as many timelines as actors.
    animated = {t["spriteuid"] for t in timelines}
    still = [{"spriteuid": a["uid"], "stage": [key(0.0, a["Position"], a["Scale"], a["Angle"], a["Alpha"])]}
             for a in actors if a["uid"] not in animated]
    timelines = sorted(list(timelines) + still, key=lambda t: t["spriteuid"])
    document = {
        "stageOptions": {"Version": 1, "StageLength": length,
                         "SpriteInfo": [{"SpriteInfo": s, "Texture": TEXTURE} for s in sprites]},
        "actors": actors,
        "timelines": timelines,
        "events": list(events),
        "customvariables": list(variables),
    }
    if alignment is not None:
        document["Alignment"] = list(alignment)
    return document


def spinner():
    # Eight dots on a ring; a bright spot runs round once a second.
    count, radius, length = 8, 24.0, 1.0
    actors, timelines = [], []
    for i in range(count):
        a = 2.0 * math.pi * i / count
        position = (radius * math.cos(a), radius * math.sin(a))
        actors.append(actor(i + 1, "spinner_dot", position, alpha=0.3))
        peak = length * i / count

        def brightness(t, peak=peak):
            return 0.3 + 0.7 * max(0.0, 1.0 - ((t - peak) % length) / 0.25)

        times = sorted({0.0, peak, min(length, peak + 0.25), length})
        keys = [key(t, position, alpha=brightness(t)) for t in times]
        timelines.append({"spriteuid": i + 1, "stage": keys})
    return stage(length, ["spinner_dot"], actors, timelines)


def pulse_badge():
    actors = [actor(1, "badge_glow", (0, 0), scale=(1.2, 1.2), alpha=0.5), actor(2, "badge", (0, 0))]
    timelines = [
        {"spriteuid": 1, "stage": [key(0.0, (0, 0), (1.0, 1.0), alpha=0.2), key(0.6, (0, 0), (1.3, 1.3), alpha=0.7),
                                   key(1.2, (0, 0), (1.0, 1.0), alpha=0.2)]},
        {"spriteuid": 2, "stage": [key(0.0, (0, 0), (1.0, 1.0)), key(0.6, (0, 0), (1.08, 1.08)),
                                   key(1.2, (0, 0), (1.0, 1.0))]},
    ]
    events = [{"Time": 0.6, "Key": "TimedEvent", "String": "pulse"}]
    return stage(1.2, ["badge_glow", "badge"], actors, timelines, events)


def flag():
    actors = [actor(1, "flag_pole", (0, 0)), actor(2, "flag_cloth", (14, -18), alignment=(1, 0))]
    cloth = [key(t, (14, -18), (1.0, 0.92 + 0.08 * math.cos(2 * math.pi * t / 1.6)),
                 angle=4.0 * math.sin(2 * math.pi * t / 1.6)) for t in (0.0, 0.4, 0.8, 1.2, 1.6)]
    timelines = [{"spriteuid": 2, "stage": cloth}]
    return stage(1.6, ["flag_pole", "flag_cloth"], actors, timelines)


def tower_idle():
    actors = [actor(1, "tower_base", (0, 20)), actor(2, "tower_turret", (0, 0)),
              actor(3, FOLDER + "Flag.json", (18, -30), kind=2)]
    turret = [key(0.0, (0, 0), angle=-12.0), key(1.5, (0, 0), angle=12.0), key(3.0, (0, 0), angle=-12.0)]
    timelines = [{"spriteuid": 2, "stage": turret}]
    events = [{"Time": 1.5, "Key": "TimedEvent", "String": "turret_turned"}]
    variables = [{"VariableName": "muzzle", "ValueType": 4, "Value": [0, -26]}]
    return stage(3.0, ["tower_base", "tower_turret"], actors, timelines, events, variables, alignment=(0, 4))


def main():
    for name, document in (("Spinner.json", spinner()), ("PulseBadge.json", pulse_badge()), ("Flag.json", flag()),
                           ("TowerIdle.json", tower_idle())):
        path = os.path.join(ROOT, FOLDER, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            json.dump(document, out, indent=2)
            out.write("\n")


if __name__ == "__main__":
    main()
