/*
 * Lets the player drag a preview tower over the board and drop it into the match, or take it back.
 * Init builds the preview, HandleInput moves and tests it, and ConfirmPlacement turns a drop into
 * a panel action for the match or, for power types, into an event for whoever opened the
 * placement. The helpers that price, pay and spawn take the side as a parameter and hold no screen
 * state. The screen owns m_preview until a placement ends, and clears it before the tower is
 * deleted or handed on, so that Uninit cannot remove a tower that already stands.
 */
#include "Game/UI/Screens/Match/TowerPlacementScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Platform/Shared/DebugStream.h"
#include "Events/EventManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/PanelEvents.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/Maps/Masks/MapMaskModifier.h"
#include "Game/Match/Maps/Paths/Path.h"
#include "Game/Match/Maps/Paths/PathManager.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerFootprint.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/ManualTargetScreen.h"
#include "Game/UI/Screens/Match/PanelAction.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Input/Input.h"
#include "Platform/Shared/SharedConstants.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
const CRGBA kPreviewValidTint(0, 0, 0, 64);
const CRGBA kPreviewRefusedTint(255, 0, 0, 64);
constexpr float kPreviewSubTowerAngle = 90.0f;
constexpr float kPlacementOverlayAlpha = 0.5f;
constexpr unsigned kPlacementAnalyticsBackEnds = 2;
constexpr std::int32_t kPlacementTutorialActive = 26;
constexpr std::int32_t kPlacementTutorialClosed = 27;
// Where StartAnother parks a path tower or a manually targeted one until the next touch moves it.
const CVec2 kPlacementOffBoard(-1000.0f, -1000.0f);

// The bin answers touches only over a narrow strip of its width.
class CPlacementBin : public CSpriteButton
{
public:
    CPlacementBin(CInput *input, SSpriteInfo *info) : CSpriteButton(input, CTowerPlacementScreen::kBinName, info, true, 0.0f, 0.0f)
    {
        // The height stays whole. IsOverTrash narrows its own box by the same factor, so a tap on
        // the bin and a tower dropped on it agree about the strip.
        m_hitScale = CVec2(CTowerPlacementScreen::kBinTouchWidthScale, 1.0f);
    }
};

// The board is given as minimum x, maximum x, minimum y, maximum y. A point exactly on the margin
// still counts as inside, and without a map nothing counts as outside.
bool PlacementOutsideBoard(const CMap *map, const CVec2 &p)
{
    if (map == nullptr)
        return false;
    const std::array<float, 4> &board = map->GetBoard();
    const float m = CTowerPlacementScreen::kOutsideMargin;
    return p.x < board[0] - m || p.x > board[1] + m || p.y < board[2] - m || p.y > board[3] + m;
}

CPlayerProfileV1 *PlacementPlayer(CGameSystemPointers *side)
{
    return side != nullptr ? side->m_pProfile : nullptr;
}

// Stock held in the player's own profile, apart from what the match hands out. Without a player it
// is 0, so callers can compare it without a null test.
std::int32_t PlayerOneUseCount(CGameSystemPointers *side, std::uint64_t type)
{
    const CPlayerProfileV1 *player = PlacementPlayer(side);
    return player != nullptr ? player->GetTowerInventoryCount(type) : 0;
}

// Stock held in the match profile. BuyTower uses this up before it touches the player's own.
std::int32_t MatchOneUseCount(CGameSystemPointers *side, std::uint64_t type)
{
    return side != nullptr && side->m_pGameProfile != nullptr ? side->m_pGameProfile->GetInventoryTowerCount(type) : 0;
}

bool PlacementSandbox(const CGameSystemPointers *side)
{
    return side != nullptr && side->m_pGameRules != nullptr && side->m_pGameRules->m_values.sandboxGame == 1;
}

bool PlacementUsesCards(const CGameSystemPointers *side)
{
    return side != nullptr && side->m_pGameRules != nullptr && side->m_pGameRules->m_values.useCards;
}

bool RepeatKeyHeld(const CInput *input)
{
    return input != nullptr && input->IsKeyInState(CTowerPlacementScreen::kRepeatKey, CInput::eKeyState_Held);
}
} // namespace

// --- Free-standing operations ----------------------------------------------------------------------------------

CVec2 tower_placement::find_nearest_path_pos(CPathManager *paths, const CBaseTower &tower)
{
    const CVec2 position = tower.GetPosition();
    // Without a path manager or a path the tower's own position comes back, so the caller goes on
    // with the point where the tower was dropped.
    CPath *path = paths != nullptr ? paths->FindNearestPath(position) : nullptr;
    if (path == nullptr)
    {
        QX_PRINT("Path not found for placing road spikes");
        return position;
    }
    float distance = 0.0f;
    float along = 0.0f;
    CVec2 direction;
    // The distance, the way along the path and the direction are outputs the call needs but nobody
    // here reads; just the point is returned.
    return path->GetNearestPoint(position, false, distance, along, direction);
}

// Raises each path one upgrade at a time until it reaches its level, so levels 2 and 1 on a new
// tower take three calls of UpgradeTower. A level of 0 or less leaves its path alone, and a tower
// already at or above the level is not lowered.
void tower_placement::force_upgrade_tower_during_construction(CBaseTower &tower, CTowerManager *manager,
                                                              std::int32_t level0, std::int32_t level1)
{
    if (manager == nullptr)
        return;
    const std::int32_t levels[2] = {level0, level1};
    for (int path = 0; path < 2; ++path)
    {
        while (levels[path] > 0 && tower.GetUpgradeLevel(path) < levels[path])
        {
            const std::int32_t before0 = tower.GetUpgradeLevel(0);
            const std::int32_t before1 = tower.GetUpgradeLevel(1);
            manager->UpgradeTower(&tower, path, false, false, false);
            // An upgrade that changes neither level would keep the while loop running for ever.
            // Leaving it gives up this path alone; the outer loop still tries the other one.
            if (tower.GetUpgradeLevel(0) == before0 && tower.GetUpgradeLevel(1) == before1)
            {
                QX_PRINT("Invalid force upgrade level (%d-%d) for tower specified", static_cast<int>(level0),
                         static_cast<int>(level1));
                break;
            }
        }
    }
}

// Answers three things at once: whether the spot and the price both allow the tower, whether the
// price alone does, and which mask area the map reported. It moves and charges nothing, so it can
// be asked again for each new position. A side without a match profile has no money to test and
// may place.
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
    // The cost passed in is the base cost; from here on it is the price for the current round, or
    // the unchanged energy price for a power.
    cost = GetPlacementCost(tower, side->m_pGameRules, profile.m_round, cost, isPower);

    const CVec2 position = tower->GetPosition();
    // Blocked areas are tested against the tower's position alone, so its footprint may reach into
    // one. The map test below is the one that looks at the footprint.
    for (const std::array<float, 4> &rect : noPlacement)
        if (PlacementScreen::IsInArea(rect, position.x, position.y))
            return result;

    // A null map skips the terrain test. ConfirmPlacement relies on this for a tower it has
    // snapped onto a path, where the map has already refused it.
    const bool ok = map == nullptr || map->CanPlaceAt(FootprintOf(*tower), tower, &result.area);
    bool affordable = profile.m_money >= static_cast<double>(cost);
    if (isPower)
    {
        // Paid in the player's energy; a side without a player (a test's) is not held back.
        const CPlayerProfileV1 *player = PlacementPlayer(side);
        // A cost of 0 or less has to pass before the cast, because a negative number turned into
        // an unsigned one becomes huge and no energy would cover it.
        affordable = player == nullptr || cost <= 0 || player->GetEnergy() >= static_cast<std::uint64_t>(cost);
    }
    // Kept apart from placeable so that RefusalReason can tell a lack of money or energy from a
    // bad spot.
    result.affordable = affordable;
    result.placeable = ok && affordable;
    return result;
}

// The price before the round is applied. A power's tower from kFirstTrackPower upwards costs the
// energy set in the rules; the rest take the definition's base cost. A definition without a
// prototype counts as type 0, and no definition costs 0.
std::int32_t CTowerPlacementScreen::GetBaseCost(const CGameRules *rules, const STowerInfo *info, bool isPower)
{
    if (info == nullptr)
        return 0;
    const std::uint64_t type = info->prototype != nullptr ? info->prototype->m_properties.type : 0;
    if (isPower && type >= kFirstTrackPower && rules != nullptr)
        return rules->m_values.powerEnergyCost;
    return static_cast<std::int32_t>(info->baseCost);
}

// Energy prices do not change with the round, so a power's cost comes back as given, and so does
// any cost when there are no rules.
std::int32_t CTowerPlacementScreen::GetPlacementCost(const CBaseTower *tower, const CGameRules *rules,
                                                     std::int32_t round, std::int32_t cost, bool isPower)
{
    if (isPower || rules == nullptr)
        return cost;
    // The rules take an unsigned cost, so a negative one is raised to 0 first; -5 would otherwise
    // arrive as 4294967291.
    return rules->GetTowerCost(tower, static_cast<std::uint32_t>(std::max(0, cost)), round);
}

// Builds an unpaid tower for dragging, brought to its forced levels, and returns null when the
// side, its factory or the definition is missing. The caller owns the result and gives it up
// through DiscardPreview or RemovePreview, which also clear the lists that BeginPlacement put it
// in.
CBaseTower *CTowerPlacementScreen::CreatePreviewTower(CGameSystemPointers *side, const STowerInfo *definition,
                                                      const CVec2 &position, std::int32_t level0,
                                                      std::int32_t level1)
{
    if (side == nullptr || side->m_pTowerFactory == nullptr || definition == nullptr)
        return nullptr;
    // The ids the preview and its sub-towers take go back at once; the placed tower takes its own at spawn.
    CTowerIdAllocator *ids = side->m_pTowerManager != nullptr ? &side->m_pTowerManager->GetTowerIds() : nullptr;
    const CTowerIdAllocator idsBefore = ids != nullptr ? *ids : CTowerIdAllocator();
    CBaseTower *preview = side->m_pTowerFactory->Instantiate(const_cast<STowerInfo *>(definition));
    if (preview != nullptr)
    {
        preview->m_beingPlaced = true;
        preview->SetShowRange(true);
        preview->SetSubTowersAngle(kPreviewSubTowerAngle);
        tower_placement::force_upgrade_tower_during_construction(*preview, side->m_pTowerManager, level0, level1);
        // Position and upgrades are settled before BeginPlacement, so the manager is given a
        // preview that is already complete.
        MovePreviewTower(*preview, position);
        if (side->m_pTowerManager != nullptr)
            side->m_pTowerManager->BeginPlacement(preview);
    }
    // Done last, so that ids drawn by the forced upgrades are handed back along with those of the
    // tower, and also when the factory returned nothing.
    if (ids != nullptr)
        *ids = idsBefore;
    return preview;
}

// Every move of the preview goes through here, because its sub-towers and its target point do not
// follow the tower by themselves.
void CTowerPlacementScreen::MovePreviewTower(CBaseTower &tower, const CVec2 &position)
{
    tower.SetPosition(position.x, position.y);
    tower.SetSubTowersPosition(position.x, position.y);
    // The target is set one unit away because a target on the tower itself would give no
    // direction. At (100, 200) a manually targeted tower aims at (100, 199) and a directional one
    // at (101, 200).
    if (tower.m_properties.targetingMode == kManualTargetMode)
        tower.SetTargetPosition(false, position.x, position.y - 1.0f);
    else if (tower.m_properties.targetingMode == kDirectionalMode)
        tower.SetTargetPosition(false, position.x + 1.0f, position.y);
}

void CTowerPlacementScreen::SetPreviewTint(CBaseTower &preview, bool placeable)
{
    preview.SetTint(placeable ? kPreviewValidTint : kPreviewRefusedTint);
}

// In mode 1 the tower follows a hovering pointer as well as a pressed one, so the drop comes when
// touch 0 is neither. In other modes lifting the finger is the drop.
bool CTowerPlacementScreen::IsStillDragging(const CInput &input, std::int32_t mode)
{
    return (mode == 1 && input.IsTouchInState(0, CInput::eTouchState_Hovering)) ||
           input.IsTouchInState(0, CInput::eTouchState_Down);
}

// Gives the point in board coordinates when there is a match screen to convert it, and the raw
// touch point otherwise. Mode 1 reads the hover value, since such a pointer need not be pressed.
CVec2 CTowerPlacementScreen::GetDragPosition(const CInput &input, std::int32_t mode, const CGameScreen *match)
{
    const CVec2 touch = input.GetTouchPos(0, mode == 1 ? CInput::eTouchValue_Hover : CInput::eTouchValue_Current);
    return match != nullptr ? match->ScreenToBoard(touch) : touch;
}

// One step of a drag: move, test, tint, then tell the side's listeners. With relative set, the
// tower moves by the touch's travel since the last step times the drag factor; otherwise it jumps
// to the touch. lastTouch is read in the relative case alone but written in both.
CTowerPlacementScreen::SPlacementResult CTowerPlacementScreen::DragPreview(
    CGameSystemPointers *side, const CInput &input, CMap *map, const std::vector<std::array<float, 4>> &noPlacement,
    CBaseTower &tower, std::int32_t mode, bool relative, CVec2 &lastTouch, std::int32_t cost, bool isPower,
    const CGameScreen *match)
{
    const bool began = input.IsTouchInState(0, CInput::eTouchState_Began);
    const CVec2 p = GetDragPosition(input, mode, match);
    // Makes the first step's travel zero. With an old lastTouch of (0, 0) and a new touch at (300,
    // 200) the tower would leap by that whole distance times the factor.
    if (relative && began)
        lastTouch = p;
    const CVec2 target = relative ? tower.GetPosition() + (p - lastTouch) * kRelativeDragFactor : p;
    MovePreviewTower(tower, target);
    const SPlacementResult result = CanPlaceTower(side, &tower, map, noPlacement, cost, isPower);
    SetPreviewTint(tower, result.placeable);
    lastTouch = p;
    if (side != nullptr && side->m_pEventManager != nullptr)
        side->m_pEventManager->SendEvent(new CTowerMovedEvent(&tower, false));
    return result;
}

// Payment comes first, and a refused one leaves the tower as the caller's unplaced preview.
// Nothing is spawned that was not paid for, held in stock or free.
CTowerPlacementScreen::SPaidPlacement CTowerPlacementScreen::PlaceTower(CGameSystemPointers *side, CBaseTower &tower,
                                                                        CMapMaskModifier *area, std::int32_t cost,
                                                                        bool isPower, bool chargeEnergy)
{
    SPaidPlacement paid = PayForTower(side, tower, cost, isPower, chargeEnergy);
    if (paid.placed)
        SpawnTower(side, tower, area, paid.free);
    return paid;
}

// Decides whether the side may have the tower and, if so, lets BuyTower take the payment. The
// sandbox and a held one-use tower skip the price test because neither is paid for. On a refusal
// placed stays unset, while finalCost already carries the price that was asked.
CTowerPlacementScreen::SPaidPlacement CTowerPlacementScreen::PayForTower(CGameSystemPointers *side, CBaseTower &tower,
                                                                         std::int32_t cost, bool isPower,
                                                                         bool chargeEnergy)
{
    SPaidPlacement paid;
    if (side == nullptr || side->m_pGameProfile == nullptr)
        return paid;
    const CGameProfile &profile = *side->m_pGameProfile;
    paid.finalCost = GetPlacementCost(&tower, side->m_pGameRules, profile.m_round, cost, isPower);
    const std::uint64_t type = tower.m_properties.type;
    const bool heldOneUse = MatchOneUseCount(side, type) > 0 || PlayerOneUseCount(side, type) > 0;
    // An agent has no price: outside the sandbox it stands only for one held.
    if (!PlacementSandbox(side) && !heldOneUse && tower.m_properties.isAgent)
        return paid;
    if (!PlacementSandbox(side) && !heldOneUse)
    {
        // Nothing is charged or spawned for what the side cannot pay (the money would floor at 0).
        const CPlayerProfileV1 *player = PlacementPlayer(side);
        const bool affordable =
            isPower ? player == nullptr || player->GetEnergy() >= static_cast<std::uint64_t>(std::max(0, paid.finalCost))
                    : profile.m_money >= static_cast<double>(paid.finalCost);
        if (!affordable)
            return paid;
    }
    // The result tells whether the tower was free, not whether buying worked, so placed is set
    // separately. The tests above must therefore have settled that the side can pay.
    paid.free = BuyTower(side, tower, paid.finalCost, isPower, chargeEnergy);
    paid.placed = true;
    return paid;
}

// Tries the sources in a fixed order: the sandbox, the match's stock, the player's stock, then
// money or energy. It returns true when one of the first three covered the tower. With one tower
// in each stock, the match's goes first and the player's is left alone.
bool CTowerPlacementScreen::BuyTower(CGameSystemPointers *side, CBaseTower &tower, std::int32_t finalCost, bool isPower,
                                     bool chargeEnergy)
{
    if (side == nullptr || side->m_pGameProfile == nullptr)
        return false;
    CGameProfile &profile = *side->m_pGameProfile;
    const std::uint64_t type = tower.m_properties.type;
    const std::uint32_t spent = static_cast<std::uint32_t>(std::max(0, finalCost));
    if (PlacementSandbox(side))
    {
        // The price is written on the tower although nothing is taken from the side.
        tower.m_moneySpent = spent;
        return true;
    }
    if (profile.UseInventoryTower(type))
        return true;
    CPlayerProfileV1 *player = PlacementPlayer(side);
    if (player != nullptr && player->GetTowerInventoryCount(type) > 0 && player->UseTowerFromInventory(type))
    {
        // The stock is part of the player's profile and not of the match, so its loss is saved
        // straight away.
        player->RequestUpload(CPlayerProfileV1::kUploadNone);
        player->Save(side->m_pFileIO, nullptr);
        return true;
    }
    // Reached when no stock was used; a tower taken from stock leaves by the returns above and has
    // no spending recorded here.
    tower.m_moneySpent = spent;
    // Counted before the return for a zero price, so a limited tower uses up one of its number
    // even when it costs nothing.
    if (profile.IsLimitedTowerType(type))
        profile.UseLimitedTower(type);
    if (finalCost == 0)
        return false;
    if (isPower)
    {
        // The player's stock was already tried above, so this asks for energy alone, and
        // chargeEnergy decides whether it is really taken.
        ChargePlayerForPower(side, type, finalCost, false, chargeEnergy);
        return false;
    }
    profile.SpendMoney(static_cast<double>(finalCost));
    return false;
}

// Looks without taking anything. playerStock is set before any return, so the caller can use it
// whatever the answer. With 0 in the match and 2 with the player it is true; with 1 in the match
// it is false, although the power passes in both cases without energy.
bool CTowerPlacementScreen::CheckPowerEnergy(CGameSystemPointers *side, std::uint64_t type, std::int32_t finalCost,
                                             bool &playerStock)
{
    // The match's own one-use towers come first, as BuyTower takes them.
    playerStock = MatchOneUseCount(side, type) == 0 && PlayerOneUseCount(side, type) > 0;
    if (PlacementSandbox(side) || MatchOneUseCount(side, type) > 0 || playerStock)
        return true;
    const CPlayerProfileV1 *player = PlacementPlayer(side);
    return player == nullptr || player->GetEnergy() >= static_cast<std::uint64_t>(std::max(0, finalCost));
}

// The match's half of paying for a power that CheckPowerEnergy has already passed. It changes
// match state alone and reports through chargePlayer whether the player's profile still owes
// something, which ChargePlayerForPower then takes.
CTowerPlacementScreen::SPaidPlacement CTowerPlacementScreen::PayForCheckedPower(CGameSystemPointers *side,
                                                                                CBaseTower &tower,
                                                                                std::int32_t energyPrice,
                                                                                bool playerStock)
{
    SPaidPlacement paid;
    if (side == nullptr || side->m_pGameProfile == nullptr)
        return paid;
    CGameProfile &profile = *side->m_pGameProfile;
    const std::uint64_t type = tower.m_properties.type;
    // Set without testing the energy again, so calling this without the earlier check would place
    // a power nobody can pay for.
    paid.placed = true;
    paid.finalCost = std::max(0, energyPrice);
    paid.free = true;
    if (PlacementSandbox(side))
    {
        tower.m_moneySpent = static_cast<std::uint32_t>(paid.finalCost);
        return paid;
    }
    // The match's own stock covers it, so chargePlayer stays unset and the player loses neither
    // stock nor energy.
    if (profile.UseInventoryTower(type))
        return paid;
    // From here the player pays in one form or the other: a tower from stock, which counts as
    // free, or energy, which is recorded on the tower as spent.
    paid.chargePlayer = true;
    if (playerStock)
        return paid;
    tower.m_moneySpent = static_cast<std::uint32_t>(paid.finalCost);
    if (profile.IsLimitedTowerType(type))
        profile.UseLimitedTower(type);
    paid.free = false;
    return paid;
}

// Takes either one tower from the player's stock or the energy price, then saves the profile. When
// nothing was taken it returns before the save. chargeEnergy has no say over stock, so a stock
// tower is used up even when the opener is the one to charge energy.
void CTowerPlacementScreen::ChargePlayerForPower(CGameSystemPointers *side, std::uint64_t type, std::int32_t finalCost,
                                                 bool playerStock, bool chargeEnergy)
{
    CPlayerProfileV1 *player = PlacementPlayer(side);
    if (player == nullptr)
        return;
    if (playerStock)
    {
        if (!player->UseTowerFromInventory(type))
            return;
    }
    else
    {
        // Charged once: by the power button when it opened the placement (it acts on the placement's end).
        if (!chargeEnergy || finalCost <= 0)
            return;
        const std::string name = side->m_pTowerFactory != nullptr
                                     ? side->m_pTowerFactory->FlagToString(FlagNames::kTowerTable_TowerType, type)
                                     : std::string();
        player->SpendEnergy(static_cast<std::uint64_t>(finalCost), name + " Tower");
        // Sent after the spending, so listeners receive the energy that is left.
        if (side->m_pEventManager != nullptr)
            side->m_pEventManager->SendEvent(new CEnergyUpdated(player->GetEnergy()));
    }
    player->RequestUpload(CPlayerProfileV1::kUploadNone);
    player->Save(side->m_pFileIO, nullptr);
}

// Turns a paid preview into a standing tower. The steps depend on their order: the lasting id
// comes first, because the mask area records the tower by it. The last parameter is ignored.
void CTowerPlacementScreen::SpawnTower(CGameSystemPointers *side, CBaseTower &tower, CMapMaskModifier *area, bool)
{
    if (side == nullptr || side->m_pTowerManager == nullptr)
        return;
    CTowerManager &towers = *side->m_pTowerManager;
    // The ids the preview gave back, now taken for good in the order the factory makes them.
    CTowerIdAllocator &ids = towers.GetTowerIds();
    // The tower takes the first id and its sub-towers the next ones in list order; an empty entry
    // takes none. A tower with two sub-towers and a next id of 7 becomes 7, 8 and 9, if ids go up
    // by one.
    tower.SetId(ids.Next());
    for (CBaseTower *sub : tower.m_subTowers)
        if (sub != nullptr)
            sub->SetId(ids.Next());
    // The preview may still carry the red tint of an earlier refused step.
    SetPreviewTint(tower, true);
    towers.ConfirmPlacement(tower, side->m_pAircraftManager);
    towers.ClearRangeFlags();
    towers.PlayPlaceSound();
    if (area != nullptr)
        area->AddTower(tower.GetId());
    if (CGame *game = side->ActiveGame())
        game->PlaceEffect(&tower);
}

// Asked after the tower has been paid for, so money, energy and stock are what is left for the
// next one. Card games and kDavoZovere do not repeat; other types need either their own permission
// or the repeat key held down.
bool CTowerPlacementScreen::ShouldPlaceAnother(CGameSystemPointers *side, const CInput *input, CBaseTower &tower,
                                               std::int32_t finalCost, bool isPower)
{
    if (side == nullptr || side->m_pGameProfile == nullptr)
        return false;
    const std::uint64_t type = tower.m_properties.type;
    if (PlacementUsesCards(side) || type == kDavoZovere)
        return false;
    if (!tower.m_properties.canBePlacedMultipleTimes && !RepeatKeyHeld(input))
        return false;
    const CGameProfile &profile = *side->m_pGameProfile;
    const bool held = PlayerOneUseCount(side, type) > 0 || MatchOneUseCount(side, type) > 0;
    const bool limited = profile.IsLimitedTowerType(type);
    const std::int32_t left = profile.GetLimitedTowerCount(type);
    bool affordable = false;
    if (isPower)
    {
        const CPlayerProfileV1 *player = PlacementPlayer(side);
        affordable = player != nullptr && player->GetEnergy() >= static_cast<std::uint64_t>(std::max(0, finalCost));
    }
    else
    {
        float multiplier = 1.0f;
        for (float factor : profile.GetTowerCostMultipliers())
            multiplier *= factor;
        affordable = profile.m_money >= static_cast<double>(multiplier * static_cast<float>(finalCost));
    }
    // A tower that costs nothing, is not held in stock and has no limit would have nothing to end
    // the repetition, so it is placed one at a time.
    if (finalCost == 0 && !held && !limited)
        return false;
    if (PlacementSandbox(side))
        return true;
    // A count of 0 stops a limited type alone. For a type without a limit the count has no meaning
    // and is passed over. The sandbox has returned already, so neither price nor limit stops it.
    return affordable && (left != 0 || !limited);
}

// Takes away a preview that was not placed and tells the side about it. With a null tower it still
// clears the placement lists but sends no events. The tower is deleted, so the caller must not use
// its pointer afterwards.
void CTowerPlacementScreen::RemovePreview(CGameSystemPointers *side, CBaseTower *tower)
{
    if (side != nullptr && side->m_pTowerManager != nullptr)
    {
        side->m_pTowerManager->ClearBeginPlaced();
        side->m_pTowerManager->ClearRangeFlags();
    }
    if (side != nullptr && side->m_pAircraftManager != nullptr)
        side->m_pAircraftManager->ClearBeginPlaced();
    if (tower == nullptr)
        return;
    if (side != nullptr && side->m_pEventManager != nullptr)
    {
        // Both events carry the tower's pointer, so they go out before DiscardPreview deletes it.
        side->m_pEventManager->SendEvent(new CTowerRemovedEvent(tower, true));
        side->m_pEventManager->SendEvent(new CTowerPlacementDone(tower, false, false));
    }
    DiscardPreview(side, tower);
}

// The silent part of RemovePreview, which SubmitPlacement uses by itself because there the
// placement goes on with another tower and listeners must not hear that it ended.
void CTowerPlacementScreen::DiscardPreview(CGameSystemPointers *side, CBaseTower *tower)
{
    if (side != nullptr && side->m_pTowerManager != nullptr)
    {
        side->m_pTowerManager->ClearBeginPlaced();
        side->m_pTowerManager->ClearRangeFlags();
    }
    // Whatever waits in the aircraft manager for this tower has to go while the tower still
    // exists, since the call reads it.
    if (tower != nullptr && side != nullptr && side->m_pAircraftManager != nullptr)
        side->m_pAircraftManager->DiscardWaiting(*tower);
    if (side != nullptr && side->m_pAircraftManager != nullptr)
        side->m_pAircraftManager->ClearBeginPlaced();
    delete tower;
}

// Hands the placement to the match and takes its answer in the same call. On success m_preview
// points at the match's tower, which the screen does not own, so both callers clear it at once. On
// failure it holds a new preview, or null if none could be made. A refusal by the checks before
// the action is built leaves the old preview untouched.
CTowerPlacementScreen::SPaidPlacement CTowerPlacementScreen::SubmitPlacement(CMapMaskModifier *, bool pastMask)
{
    SPaidPlacement paid;
    CGameSystemPointers *side = m_pSystemPointers;
    if (m_preview == nullptr || side == nullptr || side->m_pTowerFactory == nullptr)
        return paid;
    const std::uint64_t type = m_preview->m_properties.type;
    // A power's tower: the player's energy and stock are checked here, on the device; the match is told the
    // outcome and charges the player after it stands.
    bool playerStock = false;
    if (m_isPower && !CheckPowerEnergy(side, type, m_cost, playerStock))
        return paid;
    SPanelAction action;
    action.kind = m_isPower ? SPanelAction::eKind::PowerTower : SPanelAction::eKind::PlaceTower;
    action.name = side->m_pTowerFactory->FlagToString(FlagNames::kTowerTable_TowerType, type);
    action.a = m_preview->GetPosition();
    action.levels[0] = m_forcedLevels[0];
    action.levels[1] = m_forcedLevels[1];
    // A value of -1 marks a power taken from the player's stock; in the other cases the field
    // carries the base cost or the energy price.
    action.value = m_isPower && playerStock ? -1 : m_cost;
    action.pastMask = pastMask;
    SPanelAction::SPlacement placement;
    // The answer is written into a local, so it has to be filled in before SubmitPanelAction
    // returns; the check below reads it directly afterwards.
    action.placementOut = &placement;
    // The match makes its own tower of the type at the point, so a replay places the same one: the preview
    // leaves the placement lists first and goes once the tower stands.
    CBaseTower *preview = m_preview;
    // Type and position were copied above, because the preview is gone after the next line.
    m_preview = nullptr;
    DiscardPreview(side, preview);
    SPanelActionSides sides;
    sides.local = side;
    sides.localSide = m_gameScreen != nullptr ? m_gameScreen->GetLocalSide() : 0;
    // A refused action leaves the screen without a tower, so a new one is made at the same point
    // in the refused tint. RefusalReason and RefuseDrop need it to test the price and to place
    // their message.
    if (!SubmitPanelAction(sides, action) || placement.tower == nullptr)
    {
        m_preview = CreatePreviewTower(side, m_towerInfo, action.a, m_forcedLevels[0], m_forcedLevels[1]);
        if (m_preview != nullptr)
            SetPreviewTint(*m_preview, false);
        return paid;
    }
    // The energy is left alone when the opener takes it, which keeps one use from being charged
    // twice. A tower from the player's stock is used up here in either case.
    if (m_isPower && placement.chargePlayer)
        ChargePlayerForPower(side, type, m_cost, playerStock, !m_openerChargesEnergy);
    m_preview = placement.tower;
    paid.placed = true;
    paid.free = placement.free;
    paid.finalCost = placement.finalCost;
    return paid;
}

void CTowerPlacementScreen::OpenManualTarget(CGameSystemPointers *side, CBaseScreen *parent, CBaseTower *tower,
                                             bool opaque)
{
    if (parent == nullptr || tower == nullptr)
        return;
    CZorbsBaseScreen *screen =
        GetScreenForParadigm(CManualTargetScreen::kName, GetDeviceUserInterfaceParadigm(), side);
    if (screen == nullptr)
        return;
    SManualTargetData data;
    data.tower = tower;
    data.opaque = opaque;
    parent->AddScreen(screen, &data, 0, kManualTargetPriority);
}

// --- The screen ------------------------------------------------------------------------------------------------

CTowerPlacementScreen::CTowerPlacementScreen(CGameSystemPointers *bundle) : PlacementScreen(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
}

CTowerPlacementScreen::~CTowerPlacementScreen()
{
    // Uninit clears the pointer after deleting the bin, so after a normal close this deletes null,
    // which does nothing. It matters for a screen destroyed without Uninit.
    delete m_bin;
}

CEventManager *CTowerPlacementScreen::SideEvents() const
{
    return Events();
}

void CTowerPlacementScreen::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Texture, kBinSheet);
}

void CTowerPlacementScreen::Init(IScreenData *data)
{
    PlacementScreen::Init(data);
    // A null record or one of another kind leaves the defaults in place. The type name may then be
    // empty, in which case no tower is looked up and the screen closes at the end of Init.
    STowerPlacementData record;
    if (const auto *given = dynamic_cast<STowerPlacementData *>(data))
        record = *given;
    CGameSystemPointers *side = m_pSystemPointers;
    m_placeAtOnce = record.placeAtOnce;
    m_isPower = record.isPower;
    m_mode = record.mode;
    // While this is false HandleInput waits for a press, so a finger that is not yet down is not
    // taken for a drop.
    m_started = !record.waitForTouch;
    m_forcedLevels = record.forcedLevels;
    m_openerChargesEnergy = record.openerChargesEnergy;
    CBaseScreen *root = m_pScreenManager;
    m_gameScreen = root != nullptr ? dynamic_cast<CGameScreen *>(root->FindChildScreen("GameScreen")) : nullptr;
    m_map = side != nullptr ? side->m_pMap : nullptr;

    SSpriteInfo *binFrame = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kBinSheet, kBinFrame) : nullptr;
    m_bin = new CPlacementBin(m_pInput, binFrame);
    m_bin->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    if (m_map != nullptr)
    {
        const std::array<float, 4> &board = m_map->GetBoard();
        const float halfHeight = binFrame != nullptr ? binFrame->height / 2.0f : 0.0f;
        // The bin is drawn over the display's boards.
        const std::array<float, 4> shown = CGameScreen::BoardRectToScreen(this, board);
        // The bin stands on the right edge of the board when the record's side is below 1 and on
        // the left edge otherwise. With a lower edge at 768 and a frame 80 high its centre is at
        // 728, less the gap.
        m_bin->SetPosition(record.side < 1 ? shown[1] : shown[0], shown[3] - halfHeight - kBinBottomGap);
    }
    SButtonDelegateInfo delegate;
    delegate.touchMask = 15;
    delegate.events = eButtonEvent_Clicked;
    delegate.delegate = this;
    m_bin->AddDelegate(delegate);

    if (CEventManager *events = SideEvents())
        events->QueueEvent(new CShowRulesButton(false));

    if (side != nullptr && side->m_pTowerFactory != nullptr && !record.towerType.empty())
        m_towerInfo = side->m_pTowerFactory->GetInfo(record.towerType + ".tower");
    // The opener's finger, on the boards.
    const CVec2 start = CGameScreen::ScreenToBoard(this, record.startPosition);
    m_preview = CreatePreviewTower(side, m_towerInfo, start, m_forcedLevels[0], m_forcedLevels[1]);
    if (m_preview == nullptr)
        QX_PRINT("Tower placement of '%s' cancelled: no such tower", record.towerType.c_str());
    // With cards the record sets the cost in place of the definition. Either one is still a base
    // cost: a tower's round price is worked out each time it is tested or paid.
    m_cost = PlacementUsesCards(side) ? record.costOverride
                                      : GetBaseCost(side != nullptr ? side->m_pGameRules : nullptr, m_towerInfo, m_isPower);
    if (m_gameScreen != nullptr)
    {
        const std::int32_t other = m_gameScreen->GetLocalSide() == 1 ? 0 : 1;
        m_overlay = m_gameScreen->GetSideOverlay(other);
        const CGameSystemPointers *otherSide = m_gameScreen->GetBundle(other);
        // Just the left and right edges are kept, because the overlay reacts to x alone. Without
        // the opponent's map the overlay is dropped, and the later code treats that as having
        // none.
        if (otherSide != nullptr && otherSide->m_pMap != nullptr)
            m_overlayEdges = {otherSide->m_pMap->GetBoard()[0], otherSide->m_pMap->GetBoard()[1]};
        else
            m_overlay = nullptr;
    }
    m_overlayTimer = 0.0f;

    if (m_preview != nullptr && m_pInput != nullptr)
    {
        if (m_mode == 1)
            MovePreviewTower(*m_preview, GetDragPosition(*m_pInput, 1, m_gameScreen));
        CVec2 unused = m_preview->GetPosition();
        // Run once to give the preview its tint and to announce it before any touch arrives. The
        // drag is not relative, so the last touch is written but not read, and a throwaway
        // variable can stand in for it.
        DragPreview(side, *m_pInput, m_map, GetBlockedAreas(), *m_preview, m_mode, false, unused, m_cost, m_isPower,
                    m_gameScreen);
        // The first step stands where the record put it, not where the touch is.
        if (m_mode != 1)
            MovePreviewTower(*m_preview, start);
        m_lastTouch = GetDragPosition(*m_pInput, m_mode, m_gameScreen);
    }
    const CGameProfile *profile = side != nullptr ? side->m_pGameProfile : nullptr;
    // Left until the screen is fully set up, since cancelling goes through the normal closing
    // path. It copes with a missing preview and then just clears the lists and closes.
    if (m_preview == nullptr ||
        (profile != nullptr && profile->m_disabledPowers > 0 && IsPowerType(m_preview->m_properties.type)))
        CancelPlacement();
    CObserver<CDisableUIFeatureEvent>::Subscribe(SideEvents());
}

void CTowerPlacementScreen::Uninit()
{
    // A preview nobody placed (the screen went without finishing) is the screen's to take away.
    if (m_preview != nullptr)
    {
        CBaseTower *preview = m_preview;
        m_preview = nullptr;
        RemovePreview(m_pSystemPointers, preview);
    }
    CObserver<CDisableUIFeatureEvent>::Subscribe(nullptr);
    PlacementScreen::Uninit();
    delete m_bin;
    m_bin = nullptr;
    if (CEventManager *events = SideEvents())
    {
        events->SendEvent(new CShowRulesButton(true));
        events->SendEvent(new STutorialEvent(kPlacementTutorialClosed, 1));
    }
    // The overlay comes from the game screen, so it is made transparent and not deleted.
    if (m_overlay != nullptr)
        m_overlay->SetAlphaF(0.0f, CColouredQuad::kAllCorners);
}

// With placeAtOnce the screen pays, places and closes here without a drag. It uses the same
// SubmitPlacement as a drop, but does not look at the spot itself first.
void CTowerPlacementScreen::Activate()
{
    PlacementScreen::Activate();
    if (CEventManager *events = SideEvents())
        events->SendEvent(new STutorialEvent(kPlacementTutorialActive, 1));
    if (!m_placeAtOnce || m_preview == nullptr || m_closing)
        return;
    CGameSystemPointers *side = m_pSystemPointers;
    const std::uint64_t type = m_preview->m_properties.type;
    // Money and stock are read before SubmitPlacement uses them up, because the log reports them
    // as they were.
    const double moneyBefore = side != nullptr && side->m_pGameProfile != nullptr ? side->m_pGameProfile->m_money : 0.0;
    const std::int32_t playerBefore = PlayerOneUseCount(side, type);
    const std::int32_t gameBefore = MatchOneUseCount(side, type);
    const SPaidPlacement paid = SubmitPlacement(nullptr, false);
    if (!paid.placed)
    {
        // Unpaid: nothing stands and nothing is charged.
        CancelPlacement();
        return;
    }
    // The tower now belongs to the match. Left in m_preview, it would be taken away again by
    // Uninit.
    CBaseTower *tower = m_preview;
    m_preview = nullptr;
    LogPlacement(*tower, paid.free, paid.finalCost, moneyBefore, playerBefore, gameBefore, true);
    EndScreen();
}

// The flag takes effect at once, so HandleInput and CanPlaceHere refuse further work in the time
// before the screen is really gone.
void CTowerPlacementScreen::EndScreen()
{
    m_closing = true;
    MarkForClose(this);
}

// Called after the payment, so the money in the profile is already the amount left; the earlier
// values have to be passed in. The two special types are logged as power-ups with a running count
// of uses, the others as placed towers.
void CTowerPlacementScreen::LogPlacement(const CBaseTower &tower, bool free, std::int32_t cost, double moneyBefore,
                                         std::int32_t playerBefore, std::int32_t gameBefore, bool atOnce)
{
    QFAnalytics *analytics = QFAnalytics::Instance();
    CGameSystemPointers *side = m_pSystemPointers;
    if (analytics == nullptr || side == nullptr || side->m_pGameProfile == nullptr)
        return;
    const CGameProfile &profile = *side->m_pGameProfile;
    const std::uint64_t type = tower.m_properties.type;
    if (type == kRaziriFarmer || type == kDavoZovere)
    {
        const bool raziri = type == kRaziriFarmer;
        // Counted after the early return, so uses without analytics or a match profile do not
        // raise the number.
        const std::int32_t uses = raziri ? ++m_raziriFarmerUses : ++m_davoZovereUses;
        AnalyticsEventBuilder event("usedPowerUp");
        event.AddAnalyticsString("start_game_timestamp", profile.m_matchStartTime)
            .AddAnalyticsString("powerup", raziri ? "raziriFarmer" : "davoZovere");
        if (atOnce)
            event.AddAnalyticsString("category", "towerAbility");
        event.AddAnalyticsInt("loc_x", static_cast<int>(tower.GetPosition().x))
            .AddAnalyticsInt("loc_y", static_cast<int>(tower.GetPosition().y))
            .AddAnalyticsInt("energy_cost", 0)
            .AddAnalyticsInt("use_count", uses)
            .AddAnalyticsInt("game_time", static_cast<int>(profile.m_matchClock));
        analytics->LogEvent(event, true, eCategory_Global, kPlacementAnalyticsBackEnds);
        return;
    }
    // The type is cut to its low 32 bits for the log, so 0x100000002 would be reported as 2.
    AnalyticsEventBuilder event("towerPlaced");
    event.AddAnalyticsString("start_game_timestamp", profile.m_matchStartTime)
        .AddAnalyticsUInt64("towerID", static_cast<std::uint32_t>(type))
        .AddAnalyticsInt("free", free ? 1 : 0)
        .AddAnalyticsUInt64("cost", static_cast<std::uint32_t>(cost))
        .AddAnalyticsInt("round", profile.m_round)
        .AddAnalyticsInt("moneyBefore", static_cast<int>(moneyBefore))
        .AddAnalyticsInt("moneyAfter", static_cast<int>(profile.m_money))
        .AddAnalyticsInt("playerProfileInventoryCount", playerBefore)
        .AddAnalyticsInt("gameProfileInventoryCount", gameBefore);
    analytics->LogEvent(event, true, eCategory_Gameplay, kPlacementAnalyticsBackEnds);
}

// Tests whether two boxes overlap, the bin's narrowed strip and the tower's footprint, both in
// screen units. A round footprint counts as a square of twice its radius. If the strip factor were
// 0.5, a bin 120 wide and a tower of radius 30 at a view scale of 2 would overlap while their
// centres are less than 30 + 60 = 90 apart in x.
bool CTowerPlacementScreen::IsOverTrash() const
{
    if (m_bin == nullptr || m_preview == nullptr)
        return false;
    const CVec3 bin = m_bin->GetWorldPosition();
    const SSpriteInfo *frame = m_bin->GetSpriteInfo();
    const CVec2 scale = m_bin->GetScale();
    const float width = frame != nullptr ? frame->width * scale.x : 0.0f;
    const float height = frame != nullptr ? frame->height * scale.y : 0.0f;
    const STowerFootprint footprint = FootprintOf(*m_preview);
    float hx = footprint.useRadiusPlacement ? footprint.radius : footprint.width / 2.0f;
    float hy = footprint.useRadiusPlacement ? footprint.radius : footprint.height / 2.0f;
    // The bin is where the display shows it; the preview is on the boards.
    const float view = m_gameScreen != nullptr ? m_gameScreen->GetBoardView().scale : 1.0f;
    const CVec2 p = CGameScreen::BoardToScreen(this, m_preview->GetPosition());
    hx *= view;
    hy *= view;
    return std::abs(p.x - bin.x) < 0.5f * kBinTouchWidthScale * width + hx && std::abs(p.y - bin.y) < 0.5f * height + hy;
}

// The timer rises while the preview is between the opponent's left and right edges and falls
// outside them, so the overlay fades both ways. A timer of 0.25 gives an alpha of 0.25, and from
// 0.5 upwards it stays at 0.5. The clamp keeps a long stay from delaying the fade back.
void CTowerPlacementScreen::UpdateOverlay(float dt)
{
    if (m_overlay == nullptr || m_preview == nullptr)
        return;
    const float x = m_preview->GetPosition().x;
    const bool inside = x >= m_overlayEdges[0] && x <= m_overlayEdges[1];
    m_overlayTimer = std::clamp(m_overlayTimer + (inside ? dt : -dt), 0.0f, kOverlayTime);
    m_overlay->SetAlphaF(kPlacementOverlayAlpha * std::clamp(2.0f * m_overlayTimer, 0.0f, 1.0f), CColouredQuad::kAllCorners);
}

bool CTowerPlacementScreen::IsOverOtherBoard() const
{
    if (m_preview == nullptr || m_gameScreen == nullptr)
        return false;
    const std::int32_t other = m_gameScreen->GetLocalSide() == 1 ? 0 : 1;
    const CGameSystemPointers *otherSide = m_gameScreen->GetBundle(other);
    // The map has to be tested here: PlacementOutsideBoard answers false for a null map, and
    // turned round that would read as being over the other board.
    return otherSide != nullptr && otherSide->m_pMap != nullptr &&
           !PlacementOutsideBoard(otherSide->m_pMap, m_preview->GetPosition());
}

const char *CTowerPlacementScreen::OtherTrackText() const
{
    return kOtherTrackText[m_gameScreen != nullptr && m_gameScreen->GetLocalSide() == 1 ? 1 : 0];
}

// Repeats the placement test where the preview stands now, so it must be asked before RefuseDrop
// takes the preview away. When both the price and the map's terrain refuse the tower, the price is
// named.
const char *CTowerPlacementScreen::RefusalReason() const
{
    if (m_preview == nullptr)
        return kRefusedSpotText;
    const SPlacementResult here =
        CanPlaceTower(m_pSystemPointers, m_preview, m_map, GetBlockedAreas(), m_cost, m_isPower);
    if (here.affordable)
        return kRefusedSpotText;
    return m_isPower ? kRefusedEnergyText : kRefusedMoneyText;
}

// The message is placed at the preview's position, so it is shown before CancelPlacement deletes
// the tower. Without a HUD the placement ends with no message.
void CTowerPlacementScreen::RefuseDrop(const char *reason)
{
    if (m_preview != nullptr && m_pScreenManager != nullptr)
        if (auto *hud = dynamic_cast<CGameHudScreen *>(m_pScreenManager->FindChildScreen(CGameHudScreen::kName)))
            hud->ShowRefusal(reason, CGameScreen::BoardToScreen(this, m_preview->GetPosition()));
    CancelPlacement();
}

// One step of the drag. The bin is served first, then a touch that has ended is treated as a drop,
// and otherwise the preview follows the touch. The drop uses the position from the previous step,
// because a lifted finger has no dependable position of its own.
void CTowerPlacementScreen::HandleInput(const GameTime &time)
{
    if (m_preview == nullptr || m_closing || m_pInput == nullptr)
        return;
    if (m_bin != nullptr && !m_bin->CheckHotkey(kBinKey))
        ProcessButtons(this);
    // The bin's button may have cancelled the placement during ProcessButtons, so the preview is
    // tested again before it is used.
    if (m_preview == nullptr || m_closing)
        return;
    UpdateOverlay(time.elapsed);
    CGameSystemPointers *side = m_pSystemPointers;
    if (!m_started && !m_pInput->IsTouchInState(0, CInput::eTouchState_Down) && m_mode != 1)
        return;
    const SPlacementResult here = CanPlaceTower(side, m_preview, m_map, GetBlockedAreas(), m_cost, m_isPower);
    if (!IsStillDragging(*m_pInput, m_mode))
    {
        // The order matters. The bin wins over any board, and the opponent's board is asked about
        // before the general test, since a point there can also lie outside the side's own board
        // and would then be cancelled without a reason shown.
        if (IsOverTrash())
            CancelPlacement();
        else if (IsOverOtherBoard())
            RefuseDrop(OtherTrackText());
        else if (PlacementOutsideBoard(m_map, m_preview->GetPosition()))
            CancelPlacement();
        else
            ConfirmPlacement(here.placeable, here.area);
        return;
    }
    DragPreview(side, *m_pInput, m_map, GetBlockedAreas(), *m_preview, m_mode, false, m_lastTouch, m_cost, m_isPower,
                m_gameScreen);
    const bool out = PlacementOutsideBoard(m_map, m_preview->GetPosition());
    // A pointer that starts outside the board must first come in; otherwise the placement would be
    // cancelled on its first step.
    if (m_mode == 1 && m_beenInside && out)
    {
        // A pointer carried off the board puts the tower back; onto the opponent's, the player is told why.
        if (IsOverOtherBoard())
            RefuseDrop(OtherTrackText());
        else
            CancelPlacement();
        return;
    }
    if (!out)
        m_beenInside = true;
    m_started = true;
}

// Looks for the nearest point on a grid over the drop area where the tower may stand, and moves
// the preview there. Without a drop area, or when the tower is outside it, the result is empty and
// nothing moves.
CTowerPlacementScreen::SPlacementResult CTowerPlacementScreen::SnapIntoDropArea()
{
    const tArea *drop = GetDropArea();
    if (drop == nullptr || m_preview == nullptr)
        return {};
    const CVec2 from = m_preview->GetPosition();
    const tArea &square = *drop;
    if (from.x < square[0] || from.x > square[1] || from.y < square[2] || from.y > square[3])
        return {};
    // These are whole steps, so there is one more point than steps in each direction, hence the <=
    // in the loops. If the step were 30, a width of 100 would give 3 columns of steps and points
    // at 0, 30, 60 and 90.
    const int columns = static_cast<int>(std::floor((square[1] - square[0]) / kDropAreaStep));
    const int rows = static_cast<int>(std::floor((square[3] - square[2]) / kDropAreaStep));
    bool found = false;
    CVec2 best;
    float bestDistance = 0.0f;
    for (int row = 0; row <= rows; ++row)
        for (int column = 0; column <= columns; ++column)
        {
            const CVec2 at(square[0] + static_cast<float>(column) * kDropAreaStep,
                           square[2] + static_cast<float>(row) * kDropAreaStep);
            const CVec2 offset = at - from;
            const float distance = offset.x * offset.x + offset.y * offset.y;
            // A point no nearer than the best so far is skipped before the costly placement test.
            // Of two equally near points the first in row order stays. Squared distances are
            // enough for comparing.
            if (found && distance >= bestDistance)
                continue;
            // CanPlaceTower reads the position from the tower, so the preview itself has to visit
            // each candidate and is put back or moved to the best one after the loop.
            MovePreviewTower(*m_preview, at);
            if (CanPlaceTower(m_pSystemPointers, m_preview, m_map, GetBlockedAreas(), m_cost, m_isPower).placeable)
            {
                found = true;
                best = at;
                bestDistance = distance;
            }
        }
    MovePreviewTower(*m_preview, found ? best : from);
    // The winner is tested again because the loop kept its position but not its result, and the
    // caller needs the mask area too.
    const SPlacementResult result =
        found ? CanPlaceTower(m_pSystemPointers, m_preview, m_map, GetBlockedAreas(), m_cost, m_isPower)
              : SPlacementResult();
    SetPreviewTint(*m_preview, result.placeable);
    return result;
}

bool CTowerPlacementScreen::CanPlaceHere() const
{
    return m_preview != nullptr && !m_closing &&
           CanPlaceTower(m_pSystemPointers, m_preview, m_map, GetBlockedAreas(), m_cost, m_isPower).placeable;
}

// Carries out a drop. A refused spot gets one more chance, on the nearest path for towers allowed
// there or in the drop area for others. Types below kFirstPower then go to the match, while the
// rest are reported to their opener. Each refusal ends the placement with a message.
void CTowerPlacementScreen::ConfirmPlacement(bool placeable, CMapMaskModifier *area)
{
    CGameSystemPointers *side = m_pSystemPointers;
    if (m_preview == nullptr || side == nullptr)
        return;
    bool onPath = false;
    // A path tower that already has a valid spot stays where it was dropped.
    if (m_preview->m_properties.canBePlacedOnPath && !placeable)
    {
        onPath = true;
        // Snapped onto the path past the map's test only: the price is still checked below.
        MovePreviewTower(*m_preview, tower_placement::find_nearest_path_pos(side->m_pPathManager, *m_preview));
        const SPlacementResult snapped = CanPlaceTower(side, m_preview, nullptr, GetBlockedAreas(), m_cost, m_isPower);
        placeable = snapped.placeable;
        if (!placeable)
        {
            RefuseDrop(RefusalReason());
            return;
        }
    }
    else if (!placeable)
    {
        const SPlacementResult snapped = SnapIntoDropArea();
        if (!snapped.placeable)
        {
            RefuseDrop(RefusalReason());
            return;
        }
        area = snapped.area;
    }
    const std::uint64_t type = m_preview->m_properties.type;
    const double moneyBefore = side->m_pGameProfile != nullptr ? side->m_pGameProfile->m_money : 0.0;
    const std::int32_t playerBefore = PlayerOneUseCount(side, type);
    const std::int32_t gameBefore = MatchOneUseCount(side, type);
    SPaidPlacement paid;
    if (type < kFirstPower)
    {
        paid = SubmitPlacement(area, onPath);
        if (!paid.placed)
        {
            RefuseDrop(RefusalReason());
            return;
        }
    }
    else
    {
        // A power: the power button that opened the placement charges and fires it when told it is done.
        if (side->m_pTowerManager != nullptr)
        {
            side->m_pTowerManager->ClearBeginPlaced();
            side->m_pTowerManager->ClearRangeFlags();
        }
        if (side->m_pAircraftManager != nullptr)
            side->m_pAircraftManager->ClearBeginPlaced();
        paid.finalCost = 1;
    }
    CBaseTower *placed = m_preview;
    LogPlacement(*placed, paid.free, paid.finalCost, moneyBefore, playerBefore, gameBefore, false);
    // Decided while m_preview is still set, since ShouldPlaceAnotherPower reads the tower's type
    // from it. The answer also travels in the event sent below.
    const bool another = type < kFirstPower ? ShouldPlaceAnother(side, m_pInput, *placed, paid.finalCost, m_isPower)
                                            : ShouldPlaceAnotherPower(paid.finalCost);
    if (type >= kFirstPower)
    {
        // The power's preview is no tower of the side: whoever acts on the event reads it before it goes.
        m_preview = nullptr;
        if (CEventManager *events = SideEvents())
            events->SendEvent(new CTowerPlacementDone(placed, true, another));
        if (side->m_pAircraftManager != nullptr)
            side->m_pAircraftManager->DiscardWaiting(*placed);
        // Copied because the preview is deleted before the next one starts from the same place.
        const CVec2 at = placed->GetPosition();
        delete placed;
        if (another)
            StartAnother(at);
        else
            EndScreen();
        return;
    }
    // Cleared before the event goes out, so a listener that cancels the placement cannot remove
    // the tower that was just placed.
    m_preview = nullptr;
    if (CEventManager *events = SideEvents())
        events->SendEvent(new CTowerPlacementDone(placed, true, another));
    if (another)
        StartAnother(placed->GetPosition());
    else
        EndScreen();
    // The tower is still there to be aimed, because powers, whose preview is deleted, have
    // returned above. The targeting screen hangs from the game screen, or from the screen manager
    // without one, and so does not close along with this screen.
    if (placed->m_properties.targetingMode == kManualTargetMode)
        OpenManualTarget(side, m_gameScreen != nullptr ? static_cast<CBaseScreen *>(m_gameScreen) : m_pScreenManager,
                         placed, false);
}

// The power's version of ShouldPlaceAnother. It is asked before the opener has charged the present
// use, so its tests have to leave room for that one as well.
bool CTowerPlacementScreen::ShouldPlaceAnotherPower(std::int32_t finalCost) const
{
    CGameSystemPointers *side = m_pSystemPointers;
    if (side == nullptr || m_preview == nullptr || PlacementUsesCards(side) || m_preview->m_properties.type == kDavoZovere)
        return false;
    // With a shared cooldown the next power could not be fired straight away, so no new preview is
    // offered.
    if (side->m_pGameRules != nullptr && side->m_pGameRules->m_values.powerGlobalCooldown > 0.0f)
        return false;
    if (!m_preview->m_properties.canBePlacedMultipleTimes && !RepeatKeyHeld(m_pInput))
        return false;
    const CPlayerProfileV1 *player = PlacementPlayer(side);
    // Strictly more than the cost is needed: at a cost of 1, an energy of 1 says no and 2 says
    // yes.
    if (player == nullptr || player->GetEnergy() <= static_cast<std::uint64_t>(std::max(0, finalCost)))
        return false;
    if (side->m_pPowerFactory != nullptr && side->m_pGameProfile != nullptr)
        for (const auto &[name, power] : side->m_pPowerFactory->GetCachedPowers())
        {
            if (power == nullptr || power->towerType != m_preview->m_properties.type)
                continue;
            const auto tracker = side->m_pGameProfile->m_powerTrackers.find(power->typeName);
            // A remaining count of 1 is the use now being made, so it leaves nothing for another.
            // A power without a tracker has no such limit.
            if (tracker != side->m_pGameProfile->m_powerTrackers.end() && tracker->second.GetRemainingUses() <= 1)
                return false;
            // The first power found for this tower type decides; later ones of the same type are
            // not looked at.
            break;
        }
    return true;
}

// Puts up a fresh preview with the same definition and forced levels where the last one stood, and
// closes the screen if none can be made.
void CTowerPlacementScreen::StartAnother(const CVec2 &position)
{
    CGameSystemPointers *side = m_pSystemPointers;
    m_preview = CreatePreviewTower(side, m_towerInfo, position, m_forcedLevels[0], m_forcedLevels[1]);
    if (m_preview == nullptr)
    {
        EndScreen();
        return;
    }
    // The finger that placed the last tower has just been lifted. Without this the next step would
    // take that for a second drop.
    m_started = false;
    // With the repeat key held the new preview follows the hovering pointer, so no press is needed
    // to pick it up.
    if (RepeatKeyHeld(m_pInput))
        m_mode = 1;
    if (m_preview->m_properties.canBePlacedOnPath || m_preview->m_properties.targetingMode == kManualTargetMode)
        MovePreviewTower(*m_preview, kPlacementOffBoard);
}

void CTowerPlacementScreen::Draw()
{
    if (m_bin != nullptr)
        m_bin->Render(true);
}

void CTowerPlacementScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button != nullptr && button == m_bin)
        CancelPlacement();
}

void CTowerPlacementScreen::CancelPlacement()
{
    // The member is cleared before RemovePreview sends its events, so a listener that leads back
    // here finds no preview and the tower is not deleted twice.
    CBaseTower *preview = m_preview;
    m_preview = nullptr;
    RemovePreview(m_pSystemPointers, preview);
    m_started = false;
    EndScreen();
}

void CTowerPlacementScreen::HandleEvent(CDisableUIFeatureEvent *event, bool &)
{
    // When powers are switched off in mid-drag, a power's preview is taken back; ordinary towers
    // are left to the player.
    if (event != nullptr && event->m_powers && m_preview != nullptr && IsPowerType(m_preview->m_properties.type))
        CancelPlacement();
}
