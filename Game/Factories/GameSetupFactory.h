#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Stand-in: no game-mode files are read yet. The starting state of one match side: the fields its match
// profile starts from, at their defaults.
struct SGameSetup
{
    struct STypeAmount
    {
        std::uint64_t type = 0; // tower type bit
        std::int32_t amount = 0;
    };

    std::int32_t health = 150;
    float money = 650.0f;
    float moneyModifier = 1.0f;
    std::int32_t startRound = 10;
    std::vector<STypeAmount> inventory; // one-use towers
    std::vector<STypeAmount> limitedTowers;
    std::vector<STypeAmount> unlockedRanks; // the highest level allowed for each tower type
    std::vector<std::string> towerLoadout;
    std::vector<std::string> powerLoadout;
};
