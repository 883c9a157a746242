#pragma once

#include "Support/Match/MatchRecording.h"

#include <string>

// The replay file of a harness recording, in the game's replay data layout: the header text is the match
// document's metadata ({"metadata": {...}}), then each side's sent records as that side's stream: the records a
// device sends before its match (player info, lobby loaded, opponent loaded and farmer declaration) at 0 s, then
// every record the side sent, as a "GE" message stamped at its step / 60 s.
std::string WriteReplayFile(const SMatchRecording &recording);
// The metadata object text a recording's replay file carries: its map, the "Assault" mode and both players'
// towers and powers.
std::string ReplayFileMetadata(const SMatchStart &start);
// The header text of replay data; false when the data is shorter than its header length says.
bool ReadReplayFileHeader(const std::string &data, std::string &header);
