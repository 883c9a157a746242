#pragma once

#include "Game/Online/Spectate/MatchMetadata.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Replays
{
// One match document found by search or read from a challenge document, with its replay bytes once
// downloaded (see CSpectateClient::DigestReplay).
struct CReplay
{
    std::string matchID;
    std::string state; // "running" while the match is played
    SMatchMetadata metadata;
    std::uint64_t createdAt = 0; // server milliseconds
    std::uint64_t updatedAt = 0;
    std::int32_t viewers = 0;
    std::vector<std::string> players; // the players' user ids
    std::string replayData;
};
using tSharedReplay = std::shared_ptr<CReplay>;
} // namespace Replays
