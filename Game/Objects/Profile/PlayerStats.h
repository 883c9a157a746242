#pragma once

#include "Events/EventManager.h"

#include <string>
#include <utility>

// Stand-in: a player's public statistics as a match carries them.
struct SPlayerStats
{
    explicit SPlayerStats(std::string id = std::string()) : userId(std::move(id)) {}

    std::string userId;
    std::string name = "Player";
};

// The answer to a request for a player's public statistics: found or not, the statistics and the player id they
// belong to.
class CPlayerStatsReceivedEvent : public IEvent
{
public:
    CPlayerStatsReceivedEvent(bool found, SPlayerStats stats, std::string playerID)
        : m_found(found), m_stats(std::move(stats)), m_playerID(std::move(playerID))
    {
    }
    bool m_found;
    SPlayerStats m_stats;
    std::string m_playerID;
};
