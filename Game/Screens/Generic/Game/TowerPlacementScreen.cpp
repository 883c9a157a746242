/*
 * Static steps that take a tower from preview to placed tower, with all state held in the side's
 * managers, its profile and the tower itself. A caller creates the preview, tests its spot with
 * CanPlaceTower, passes the answer to SetPlacementValid, and ends with either ConfirmPlacement or
 * RemovePreviewTower. ConfirmPlacement checks only the payment, so the spot must have been tested
 * before it is called.
 */
#include "Game/Screens/Generic/Game/TowerPlacementScreen.h"

#include "Events/EventManager.h"
#include "Game/Events/PanelEvents.h"
#include "Game/Factories/GameRules.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Towers/TowerFootprint.h"
#include "Input/Input.h"

#include <algorithm>

namespace
{
const CRGBA kPreviewValidTint(0, 0, 0, 64);
const CRGBA kPreviewRefusedTint(255, 0, 0, 64);
constexpr float kPreviewSubTowerAngle = 90.0f;
} // namespace

CBaseTower *CTowerPlacementScreen::CreatePreviewTower(CGameSystemPointers *side, const STowerInfo *definition,
                                                      const CVec2 &position, std::uint32_t level0,
                                                      std::uint32_t level1)
{
    if (side == nullptr || side->m_pTowerFactory == nullptr || definition == nullptr)
        return nullptr;
    CBaseTower *preview = side->m_pTowerFactory->Instantiate(const_cast<STowerInfo *>(definition));
    if (preview == nullptr)
        return nullptr;
    preview->SetPosition(position.x, position.y);
    preview->m_beingPlaced = true;
    preview->SetSubTowersAngle(kPreviewSubTowerAngle);
    const std::uint32_t levels[2] = {level0, level1};
    // UpgradeTower does the work inside the loop condition, one level per call, so the body stays
    // empty. From level 0 with level0 = 2, path 0 takes two calls. A refused upgrade ends that
    // path early, which keeps the loop from running forever, and without a tower manager the
    // preview keeps its starting levels.
    for (int path = 0; side->m_pTowerManager != nullptr && path < 2; ++path)
        while (preview->GetUpgradeLevel(path) < static_cast<std::int32_t>(levels[path]) &&
               side->m_pTowerManager->UpgradeTower(preview, path, false, false, false))
        {
        }
    return preview;
}

void CTowerPlacementScreen::SetPlacementValid(CBaseTower &preview, bool valid)
{
    preview.SetTint(valid ? kPreviewValidTint : kPreviewRefusedTint);
}

bool CTowerPlacementScreen::ConfirmPlacement(CGameSystemPointers *side, CBaseTower &preview, std::int32_t cost,
                                             bool free)
{
    if (side == nullptr || side->m_pTowerManager == nullptr || side->m_pGameProfile == nullptr)
        return false;
    CGameProfile &profile = *side->m_pGameProfile;
    const std::uint64_t type = preview.m_properties.type;
    // The inventory is asked first, so an owned one-use tower is spent even when the placement is
    // free.
    if (!profile.UseInventoryTower(type) && !free)
    {
        // A negative cost is raised to 0 before the unsigned cast, since -1 would otherwise become
        // 4294967295.
        const std::int32_t price =
            side->m_pGameRules != nullptr
                ? side->m_pGameRules->GetTowerCost(&preview, static_cast<std::uint32_t>(std::max(0, cost)), profile.m_round)
                : cost;
        // Nothing has been changed up to here, so a refusal leaves the preview usable for another
        // try. Money equal to the price is enough.
        if (profile.m_money < static_cast<double>(price))
            return false;
        profile.SpendMoney(price);
    }
    preview.SetTint(CRGBA(255, 255, 255, 0));
    side->m_pTowerManager->ConfirmPlacement(preview, side->m_pAircraftManager);
    return true;
}

void CTowerPlacementScreen::RemovePreviewTower(CGameSystemPointers *side, CBaseTower *&preview)
{
    if (preview == nullptr)
        return;
    // The caller's pointer is cleared first, but the object must outlive the event and
    // DiscardWaiting, which both receive it, so the delete comes last.
    CBaseTower *gone = preview;
    preview = nullptr;
    if (side != nullptr && side->m_pEventManager != nullptr)
        side->m_pEventManager->SendEvent(new CTowerPlacementDone(gone, false));
    if (side != nullptr && side->m_pAircraftManager != nullptr)
        side->m_pAircraftManager->DiscardWaiting(*gone);
    delete gone;
}

bool CTowerPlacementScreen::IsTouchActive(const CInput &input, std::int32_t inputMode)
{
    // Only touch 0 is followed, and every mode other than 1 counts as a touch that is down.
    return input.IsTouchInState(0, inputMode == 1 ? CInput::eTouchState_Hovering : CInput::eTouchState_Down);
}

CVec2 CTowerPlacementScreen::GetTouchPosition(const CInput &input, std::int32_t inputMode)
{
    return input.GetTouchPos(0, inputMode == 1 ? CInput::eTouchValue_Hover : CInput::eTouchValue_Current);
}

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
    // Only the tower's centre position is tested, and edges are outside: with {0, 100, 0, 50}, x =
    // 99, y = 10 is refused while x = 100 passes. A refusal here leaves the area null, as the map
    // is not asked.
    for (const std::array<float, 4> &rect : noPlacement)
        if (position.x > rect[0] && position.x < rect[1] && position.y > rect[2] && position.y < rect[3])
            return result;

    bool ok = true;
    if (map != nullptr)
    {
        // The area is filled in whatever the price check says, so a tower refused for money can
        // still carry one.
        ok = map->CanPlaceAt(FootprintOf(*tower), tower, &result.area);
    }
    // Powers are paid in energy, which the match profile does not hold: only towers are priced here.
    const bool affordable = isPower || profile.m_money >= static_cast<double>(cost);
    result.placeable = ok && affordable;
    return result;
}
