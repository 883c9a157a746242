#pragma once

#include "Game/Profile/PlayerStats.h"

#include <cstdint>
#include <set>
#include <string>

// A player's ids at the login services, account id first; any of them may be empty.
struct SServiceIDs
{
    std::string QXID;
    std::string SNID;
    std::string GCID;
    std::string AMID;
    std::string DKID;

    bool operator==(const SServiceIDs &) const = default;
};

// An invitation to a private match: received from the matchmaker, or being sent to other players.
class CPrivateMatchInvite
{
public:
    std::string matchID;
    std::uint32_t roomCRC = 0;
    SServiceIDs inviterIDs;
    // Received: the local ids it was delivered under. Sent: the invited players' ids.
    std::set<std::string> providerIDs;
    // Default until the inviter's public statistics arrive.
    SPlayerStats inviterStats;
    // The inviter's statistics could not be downloaded; inviterStats is an empty record under the inviter's id.
    bool inviterStatsMissing = false;
    std::string matchmakingVersion;
    // As the matchmaker reports it; 0 for an invitation being sent.
    std::uint64_t createdAt = 0;
};
