#pragma once

#include "servers/Relay/LoopbackRelay.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <string>
#include <vector>

// A finished match's replay file made from what its two players sent through the relay: a header (its length,
// then {"metadata": the match's metadata} as JSON), a reserved zero, the message count and each message as
// {float64 seconds since the room opened, uint32 player, uint32 size, bytes}, all little-endian. Messages of a
// player other than 0 and 1 and empty ones are left out.
std::string RelayReplayFile(const json_spirit::mObject &metadata, const std::vector<CLoopbackRelay::SReplayed> &backlog);
