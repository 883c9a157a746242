#pragma once

#include <cstdint>

// Stand-in: no game-mode files are read yet. The values of one rules layer that a side's match profile reads,
// at their defaults.
struct SGameRulesInfo
{
    double minGiveCashAmount = 0.0;  // the income never falls below this
    double maxGiveCashAmount = -1.0; // above 0: the income never rises above this
    std::int32_t sandboxGame = 0;    // 1 for a sandbox game
};

// Stand-in: the rules of one side for one match; holds the values and computes nothing yet.
class CGameRules
{
public:
    explicit CGameRules(const SGameRulesInfo &info) : m_values(info) {}

    SGameRulesInfo m_values;
};
