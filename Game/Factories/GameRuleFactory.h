#pragma once

#include <cstdint>

// Stand-in: no game-mode files are read yet; holds the rule values a side's match profile reads, at their
// defaults.
class CGameRules
{
public:
    double minGiveCashAmount = 0.0;  // the income never falls below this
    double maxGiveCashAmount = -1.0; // above 0: the income never rises above this
    std::int32_t sandboxGame = 0;    // 1 for a sandbox game
};
