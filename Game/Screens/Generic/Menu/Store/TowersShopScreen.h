#pragma once

#include <cstdint>

class CPlayerProfileV1;
struct STowerInfo;

// Least form of the tower shop: only its tier operations, which need no screen state. A shop tower has four
// tiers; tiers 1 and 2 are one step (the tower itself) and share the first entry of the definition's first
// "UpgradeGateway" list, tiers 3 and 4 read entries 2 and 3 ("Rank": the battle score needed, "XP": the
// medallion price). A missing entry is an unreachable tier.
class CTowersShopScreen
{
public:
    static constexpr std::uint32_t kTierCount = 4;

    // 0 for a tier outside 1..4 or a missing entry.
    static std::int32_t GetTierRank(const STowerInfo *info, std::uint32_t tier);
    static std::uint32_t GetTierPrice(const STowerInfo *info, std::uint32_t tier);
    // The battle score reaches the tier's rank; false without a definition or the tier's entry.
    static bool IsTierReachable(const STowerInfo *info, std::uint32_t tier, const CPlayerProfileV1 &profile);
    // 0 locked, else 2, 3 or 4: the next tier to buy is level + 1.
    static std::uint32_t GetTowerTierLevel(const STowerInfo *info, std::uint64_t towerType,
                                           const CPlayerProfileV1 &profile);
    // 0 locked, else the highest level the battle score allows (2, 3 or 4).
    static std::uint32_t GetReachableTierLevel(const STowerInfo *info, std::uint64_t towerType,
                                               const CPlayerProfileV1 &profile);
};
