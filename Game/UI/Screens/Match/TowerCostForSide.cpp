/*
 * Works out what a tower costs one player: the base cost goes through the game rules for the
 * current round and then through the profile's cost multipliers. The overloads only find the
 * inputs, and -1 means there is no price because the screen, side, factory or tower info is
 * missing.
 */
#include "Game/UI/Screens/Match/TowerCostForSide.h"

#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"

std::int32_t TowerCostFor(const STowerInfo *info, const CGameRules *rules, const CGameProfile *profile)
{
    if (info == nullptr)
        return -1;
    float multiplier = 1.0f;
    std::int32_t round = 0;
    if (profile != nullptr)
    {
        // The factors compound: 0.5 and 0.5 give 0.25, and an empty list leaves 1.
        for (float factor : profile->GetTowerCostMultipliers())
            multiplier *= factor;
        round = profile->m_round;
    }
    const std::int32_t price =
        rules != nullptr ? rules->GetTowerCost(info->prototype.get(), static_cast<std::uint32_t>(info->baseCost), round)
                         : static_cast<std::int32_t>(info->baseCost);
    // The cast drops the fraction: 250 at 0.75 is 187.5 and costs 187.
    return static_cast<std::int32_t>(multiplier * static_cast<float>(price));
}

std::int32_t GetTowerCostForSide(CGameSystemPointers *side, const std::uint64_t &towerType)
{
    if (side == nullptr || side->m_pTowerFactory == nullptr)
        return -1;
    return TowerCostFor(side->m_pTowerFactory->GetInfoForType(towerType), side->m_pGameRules, side->m_pGameProfile);
}

std::int32_t GetTowerCostForSide(const CZorbsBaseScreen *screen, const std::uint64_t &towerType)
{
    return screen != nullptr ? GetTowerCostForSide(screen->GetSystemPointers(), towerType) : -1;
}
