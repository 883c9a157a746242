#pragma once

#include <cstdint>
#include <string>

// Stand-in: the record of a joined match as the match screen's packet carries it.
class CMatchData
{
public:
    std::string matchId;
    std::string matchName;
    // The local player's id in the match ("SPECTATOR" for a spectator).
    std::string playerGlobalId;
    bool isHost = false;
    std::string mapName;
    std::string relayAddress;
    std::uint16_t relayPort = 0;
    std::string relayProtocol;
    std::int32_t gameMode = 0;
    std::int32_t roomIndex = 0;
    std::uint32_t roomCheck = 0;
    bool isPrivate = false;
    std::int32_t matchmakingVersion = 0;
};
