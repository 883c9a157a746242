#!/usr/bin/env python3
"""Writes the recorded opponent of a new player's first matches: Assets/JSON/NewPlayerData/1F4U2RBN6.

The file is a JSON object {"metadata": {"metadata": {...}}, "replay": Base64 of the zlib-packed recording}.
The recording is the game's replay layout, little-endian:
  uint32 header length, the header (JSON text), uint32 0, uint32 record count, then per record
  double time (s), uint32 side (0 or 1), uint32 length, the network message ("GE" record: uint32 2, "GE",
  uint32 payload length, payload). A payload is the network-event record: int32 type, then its fields
  (texts as uint32 length and bytes, numbers little-endian).
Each side's stream opens with the records that make it ready: player information (type 1), lobby loaded (41),
opponent loaded (8) and farmer declaration (57). The recorded guest's plays are the records
that side sent in a match the headless harness ran and recorded (tests/Data/Match/new_player_opponent.zgrec,
written by `zg_match_runner --source . --fixture new_player_opponent --record FILE --step-limit 2400`): each
"sent STEP 1 HEX" line becomes a record of side 1 at STEP / 60 seconds. Standard library only; deterministic.
"""

import base64
import json
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = os.path.join(ROOT, "Assets", "JSON", "NewPlayerData", "1F4U2RBN6")
HARNESS_RECORDING = os.path.join(ROOT, "tests", "Data", "Match", "new_player_opponent.zgrec")
RECORDED_SIDE = 1
STEP_SECONDS = 1.0 / 60.0

SENDING_PLAYER_INFO = 1
OPPONENT_LOADED = 8
OPPONENT_LOBBY_LOADED = 41
OPPONENT_DECLARED_FARMERS = 57

METADATA = {
    "map": "Meadow",
    "match_game_mode_string": "Assault",
    "starting_round": 1,
    "players": {
        "host": {"name": "Player", "loadout": ["DuruvRaziri", "VedeVorir", "IceTower", "GooSprayer"],
                 "powers": ["TowerPower_Boost"]},
        "guest": {"name": "Player", "loadout": ["ZadiDaviv", "RodaReraru", "MortarTower", "RapidDarter"],
                  "powers": ["TowerPower_Boost", "ZorbPower_Boost", "SabotagePower_Slow"]},
    },
}


def text(value):
    data = value.encode("utf-8")
    return struct.pack("<I", len(data)) + data


def player_info(name, map_name, avatar):
    """The player-information record, field by field in the order the game reads them."""
    out = struct.pack("<i", SENDING_PLAYER_INFO)
    for value in (name, map_name, "", "", "", ""):  # name, map, decal, profile skin, projectile skin, clan
        out += text(value)
    out += struct.pack("<i", 0)  # reserved
    out += struct.pack("<7Q", 0, 0, 0, 0, 0, 0, 0)  # wins, card win streak, win streak, losses, two streaks, score
    out += struct.pack("<B", 0)  # request flag
    out += struct.pack("<B", 0)  # reserved
    out += struct.pack("<3i", 0, 0, 0)  # reserved
    out += struct.pack("<i", 0)  # request value
    out += struct.pack("<i", avatar)
    out += text("")  # session user id
    out += struct.pack("<Q", 0)  # medallions
    out += text("")  # user id
    out += text("")  # match info text
    out += struct.pack("<I", 0)  # active tower skins
    return out


def ready_records(time, side, name, map_name, avatar):
    """The hand-shake and lobby records a device sends before its match starts."""
    lobby = struct.pack("<ii", OPPONENT_LOBBY_LOADED, 0) + text("") + text("")  # room 0, user id, room name
    loaded = struct.pack("<iB", OPPONENT_LOADED, 0)
    farmers = struct.pack("<iii", OPPONENT_DECLARED_FARMERS, 0, 0)
    return [record(time, side, game_event(payload))
            for payload in (player_info(name, map_name, avatar), lobby, loaded, farmers)]


def game_event(payload):
    return text("GE") + text_bytes(payload)


def text_bytes(data):
    return struct.pack("<I", len(data)) + data


def record(time, side, message):
    return struct.pack("<dII", time, side, len(message)) + message


def harness_plays():
    """The recorded side's sent records of the harness recording, as (seconds, payload) in step order."""
    plays = []
    with open(HARNESS_RECORDING, encoding="utf-8") as source:
        for line in source:
            parts = line.split()
            if len(parts) == 4 and parts[0] == "sent" and int(parts[2]) == RECORDED_SIDE and parts[3] != "-":
                plays.append((int(parts[1]) * STEP_SECONDS, bytes.fromhex(parts[3])))
    return plays


def recording():
    header = json.dumps({"version": 1}, separators=(",", ":")).encode("utf-8")
    # At 0 s: the base time of playback, so a record plays at its step / 60 s.
    records = ready_records(0.0, 0, "Player", METADATA["map"], 0) + ready_records(0.0, 1, "Player", METADATA["map"], 1)
    records += [record(seconds, RECORDED_SIDE, game_event(payload)) for seconds, payload in harness_plays()]
    return (struct.pack("<I", len(header)) + header + struct.pack("<II", 0, len(records)) + b"".join(records))


def main():
    packed = zlib.compress(recording(), 9)
    document = {"metadata": {"metadata": METADATA}, "replay": base64.b64encode(packed).decode("ascii")}
    os.makedirs(os.path.dirname(OUTPUT), exist_ok=True)
    with open(OUTPUT, "w", encoding="utf-8", newline="\n") as out:
        out.write(json.dumps(document, indent=2, sort_keys=True) + "\n")


if __name__ == "__main__":
    main()
