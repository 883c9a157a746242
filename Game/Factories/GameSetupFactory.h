#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Stand-in: no game-mode files are read yet; holds the fields a side's match profile starts from, at their
// defaults.
struct SGameSetup
{
    std::int32_t health = 150;
    float money = 650.0f;
    float moneyModifier = 1.0f;
    std::int32_t startRound = 10;
    std::vector<std::pair<std::uint64_t, std::int32_t>> inventory;     // {tower type, amount}
    std::vector<std::pair<std::uint64_t, std::int32_t>> limitedTowers; // {tower type, count}
    std::vector<std::pair<std::uint64_t, std::int32_t>> unlockedRanks; // {tower type, highest level}
    std::vector<std::string> towerLoadout;
    std::vector<std::string> powerLoadout;
};
