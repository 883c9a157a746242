#pragma once

#include <cstdint>
#include <string>

// The record of one joined match: what the join, the create state or a spectator's entry learnt of it. Every
// matchmaking state after the join, the match-ready event, the lobby and the match screen's packet carry a copy.
class CMatchData
{
public:
    std::string matchId;
    std::string matchName;
    // The local player's id in the match ("SPECTATOR" for a spectator).
    std::string playerGlobalId;
    // The local player created the match (its local id is 1).
    bool isHost = false;
    // Empty when built; the handshake fills in the host's map.
    std::string mapName;
    std::string relayAddress;
    std::int32_t relayPort = 0;
    // "UDP" selects UDP; anything else, the empty text included, TCP.
    std::string relayProtocol;
    std::int32_t gameMode = -1;
    std::int32_t roomIndex = -1;
    std::uint32_t roomCheck = 0;
    bool isPrivate = false;
    std::int32_t matchmakingVersion = 0;
};
