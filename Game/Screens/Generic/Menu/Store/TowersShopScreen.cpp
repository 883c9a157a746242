/*
 * Answers what a tower's tiers cost, which rank they need and how far a player has come, from the
 * tower definition and the profile. It changes neither. The rank, price and reachability questions
 * all go through GateOf, so they agree on which gateway entry belongs to a tier.
 */
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"

#include "Game/Factories/TowerInfo.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

namespace
{
// The gateway entry a tier reads; null when the definition lacks it.
const STowerUpgradeGate *GateOf(const STowerInfo *info, std::uint32_t tier)
{
    if (info == nullptr || tier < 1 || tier > CTowersShopScreen::kTierCount)
        return nullptr;
    const std::vector<STowerUpgradeGate> &gateway = info->upgradeGateway[0];
    // Tiers 1 and 2 share entry 0, tier 3 reads entry 2 and tier 4 entry 3; entry 1 is never
    // picked.
    const std::size_t entry = tier <= 2 ? 0 : tier - 1;
    return entry < gateway.size() ? &gateway[entry] : nullptr;
}
} // namespace

std::int32_t CTowersShopScreen::GetTierRank(const STowerInfo *info, std::uint32_t tier)
{
    const STowerUpgradeGate *gate = GateOf(info, tier);
    return gate != nullptr ? gate->rank : 0;
}

std::uint32_t CTowersShopScreen::GetTierPrice(const STowerInfo *info, std::uint32_t tier)
{
    const STowerUpgradeGate *gate = GateOf(info, tier);
    return gate != nullptr ? gate->xp : 0;
}

// A missing entry makes the tier unreachable, whereas GetTierRank and GetTierPrice answer 0 for
// it.
bool CTowersShopScreen::IsTierReachable(const STowerInfo *info, std::uint32_t tier, const CPlayerProfileV1 &profile)
{
    const STowerUpgradeGate *gate = GateOf(info, tier);
    if (gate == nullptr)
        return false;
    return gate->rank <= 0 || profile.GetBattleScore() >= static_cast<std::uint64_t>(gate->rank);
}

// Never 1: an unlocked tower starts at level 2.
std::uint32_t CTowersShopScreen::GetTowerTierLevel(const STowerInfo *info, std::uint64_t towerType,
                                                   const CPlayerProfileV1 &profile)
{
    if (info == nullptr || profile.IsTowerLocked(towerType))
        return 0;
    if (profile.IsTowerUpgradeLocked(towerType, 3))
        return 2;
    return profile.IsTowerUpgradeLocked(towerType, 4) ? 3 : 4;
}

// Goes by battle score instead of bought upgrades, yet a locked tower still gives 0.
std::uint32_t CTowersShopScreen::GetReachableTierLevel(const STowerInfo *info, std::uint64_t towerType,
                                                       const CPlayerProfileV1 &profile)
{
    if (info == nullptr || profile.IsTowerLocked(towerType))
        return 0;
    if (!IsTierReachable(info, 3, profile))
        return 2;
    return IsTierReachable(info, 4, profile) ? 4 : 3;
}
