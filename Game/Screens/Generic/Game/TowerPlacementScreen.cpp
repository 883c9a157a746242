#include "Game/Screens/Generic/Game/TowerPlacementScreen.h"

#include "Game/Factories/GameRules.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Towers/TowerFootprint.h"

CTowerPlacementScreen::SPlacementResult CTowerPlacementScreen::CanPlaceTower(
    CGameSystemPointers *side, CBaseTower *tower, CMap *map, const std::vector<std::array<float, 4>> &noPlacement,
    std::int32_t cost, bool isPower)
{
    SPlacementResult result;
    if (side == nullptr || side->m_pGameProfile == nullptr)
    {
        result.placeable = true;
        return result;
    }
    if (tower == nullptr)
        return result;
    const CGameProfile &profile = *side->m_pGameProfile;
    if (!isPower && side->m_pGameRules != nullptr)
        cost = side->m_pGameRules->GetTowerCost(tower, static_cast<std::uint32_t>(cost < 0 ? 0 : cost), profile.m_round);

    const CVec2 position = tower->GetPosition();
    for (const std::array<float, 4> &rect : noPlacement)
        if (position.x > rect[0] && position.x < rect[1] && position.y > rect[2] && position.y < rect[3])
            return result;

    bool ok = true;
    if (map != nullptr)
    {
        ok = map->CanPlaceAt(FootprintOf(*tower), tower, &result.area);
    }
    // Powers are paid in energy, which the match profile does not hold: only towers are priced here.
    const bool affordable = isPower || profile.m_money >= static_cast<double>(cost);
    result.placeable = ok && affordable;
    return result;
}
