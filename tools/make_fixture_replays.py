#!/usr/bin/env python3
"""Writes servers/FixtureReplays.cpp: the recorded matches the local servers ship, the bytes of the harness's
fixture replay files (tests/Data/Match/command_list.replay and local_actions.replay, written by the match
runner, see tools/match_runner/MatchRunnerMain.cpp). Run it after the runner remakes them. Standard library
only; the output is deterministic.
"""

import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = os.path.join(ROOT, "servers", "FixtureReplays.cpp")
REPLAYS = [("kCommandListBytes", "CommandListReplay", "tests/Data/Match/command_list.replay"),
           ("kLocalActionsBytes", "LocalActionsReplay", "tests/Data/Match/local_actions.replay")]
PER_LINE = 20


def array(name, data):
    lines = ["const unsigned char %s[] = {" % name]
    for at in range(0, len(data), PER_LINE):
        lines.append("    " + " ".join("0x%02x," % b for b in data[at:at + PER_LINE]))
    lines.append("};")
    return "\n".join(lines)


def main():
    parts = ['#include "servers/FixtureReplays.h"', "",
             "// The bytes of two recorded matches in the replay file format (a match of commands, and one of the local",
             "// player's actions), the same recordings the match tests replay (tools/make_fixture_replays.py).",
             "namespace FixtureReplays", "{", "namespace", "{"]
    for name, _, path in REPLAYS:
        with open(os.path.join(ROOT, path), "rb") as replay:
            parts.append(array(name, replay.read()))
        parts.append("")
    parts.append("} // namespace")
    parts.append("")
    for name, function, _ in REPLAYS:
        parts.append("std::string %s() { return std::string(reinterpret_cast<const char *>(%s), sizeof(%s)); }"
                     % (function, name, name))
        parts.append("")
    parts[-1] = "} // namespace FixtureReplays"
    with open(OUTPUT, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(parts) + "\n")


if __name__ == "__main__":
    main()
