#pragma once

#include <string>
#include <utility>

// Stand-in: a player's public statistics as a match carries them.
struct SPlayerStats
{
    explicit SPlayerStats(std::string id = std::string()) : userId(std::move(id)) {}

    std::string userId;
    std::string name = "Player";
};
