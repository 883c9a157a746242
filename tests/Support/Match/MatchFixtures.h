#pragma once

#include "Support/Match/MatchRecording.h"

#include <string>
#include <vector>

// The named matches the golden hash files are kept for (tests/Data/Match/<name>.hashes):
//   "command_list": Meadow, the default mode with lives draining (5 each second) once Zorbs have been on the
//   track for 16 s, rounds starting from the host's schedule, the opponent
//   building and upgrading two towers from tests/Data/Match/Opponent.json, both loadouts ZadiDaviv; runs
//   until the local side has lost.
//   "local_actions": as "command_list", with the local player building two towers, upgrading both, sending two
//   waves, playing a power and a Zorb card (the commands, queued before the first step), then, with RodaReraru
//   and ZoziRavud in its loadout and a cash power, the panels' actions: two paid placements, an upgrade, a
//   targeting change, a manual aim, the power button's play, the aircraft's path, mode and tower move, a
//   power's tower, and two sales. Its golden file is its recording, with hashes every 30 steps
//   (tests/Data/Match/local_actions.zgrec).
//   "card_tower": as "command_list", a card match dealt the program's default deck in order, RodaReraru in the
//   loadout too, where the local player's battle cards place two towers (one with upgrades), then send Zorbs.
//   Its golden file is its recording (tests/Data/Match/card_tower.zgrec).
// False for an unknown name.
bool MatchFixture(const std::string &name, SMatchStart &start, std::vector<SLocalCommand> *commands = nullptr);
// The fixtures with a golden hash file.
std::vector<std::string> MatchFixtureNames();
