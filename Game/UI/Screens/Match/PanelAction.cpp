/*
 * Carries out one player action on the match, such as a send, a card, a placement, a sale or a
 * power play. SubmitPanelAction is the way in: it gives the action to the active game's sink when
 * there is one, and otherwise to ApplyPanelAction, which picks a handler by the action's kind. The
 * handlers look up their tower, aircraft, card or power again from the ids and names in the
 * action, test that the step is still allowed, then change the local side's profile and managers.
 * Some of them also send a record so that the other device can repeat the change. A result of
 * false means that the action was refused.
 */
#include "Game/UI/Screens/Match/PanelAction.h"

#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/ZorbSetFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Waves/ZorbWave.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponTasks/OverclockTowerTask.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Waves/ZorbSetInfo.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerFootprint.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/UI/Screens/Match/BattleCardPlacementScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/InGameTowerSelectionScreen.h"
#include "Game/UI/Screens/Match/TowerPlacementScreen.h"
#include "Game/UI/Screens/Match/TowerUpgradeScreen.h"
#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>

namespace
{
// Index of the flag table that PlayPower passes to StringToFlag to turn a power's name into its
// type.
constexpr std::uint32_t kPanelPowerTypeTable = 0;

// The card in the action's hand slot, when it is the card the action names.
const SBattleCardInfo *PanelActionCard(const CGameProfile &profile, const SPanelAction &action)
{
    // The sign is tested before the cast, because a slot of -1 would otherwise become a huge
    // unsigned index.
    if (action.slot < 0 || static_cast<std::size_t>(action.slot) >= CGameProfile::kHandSlotCount)
        return nullptr;
    const SBattleCardInfo *card = profile.GetHandCard(static_cast<std::size_t>(action.slot));
    // Slot and name must both match. If the hand has moved on since the action was made, the
    // action is refused instead of playing whichever card now sits in that slot.
    if (card == nullptr || card->name != action.name)
    {
        QX_PRINT("Card action refused: hand slot %d does not hold that card", action.slot);
        return nullptr;
    }
    return card;
}

// The type indexes the sections unchecked, so callers must pass one of the kSection constants. A
// card without that section gives null, and the callers' dynamic_cast passes that null on.
const SBattleCardSection *PanelActionSection(const SBattleCardInfo &card, std::int32_t type)
{
    return card.sections[static_cast<std::size_t>(type)].get();
}

// Builds a temporary set from the card's Zorb section and sends it by the same route as an
// ordinary set. The card leaves the hand only once the send has succeeded, so a refused send costs
// no card.
bool SendCardZorbs(const SPanelActionSides &sides, CGameProfile &profile, const SPanelAction &action)
{
    const SBattleCardInfo *card = PanelActionCard(profile, action);
    const auto *zorbs = card != nullptr ? dynamic_cast<const SBattleCardZorbSection *>(
                                              PanelActionSection(*card, CBattleCardDataList::kSection_Zorb))
                                        : nullptr;
    if (zorbs == nullptr)
        return false;
    CGameSystemPointers &local = *sides.local;
    // The opponent or its side may be absent. The unlock test below is then skipped, and the send
    // itself has to decide.
    CGameSystemPointers *target = sides.opponent != nullptr ? sides.opponent->GetSide() : nullptr;
    // The unlock round, as the card's zone showed it; money and the queue are checked by the send.
    if (local.m_pRoundManager != nullptr && target != nullptr && target->m_pRoundManager != nullptr &&
        local.m_pProfile != nullptr && local.m_pGameRules != nullptr &&
        !battle_cards::can_use_card(*local.m_pRoundManager, *target->m_pRoundManager, profile, *local.m_pProfile,
                                    *local.m_pGameRules, BattleCardPlacementType::Zorbs, *card, nullptr))
        return false;
    SZorbSetInfo set;
    set.type = 1;
    set.zorbType = static_cast<std::uint32_t>(zorbs->type);
    set.quantity = zorbs->numZorbs;
    set.interval = zorbs->interval;
    set.cost = static_cast<float>(zorbs->cost);
    set.incomeChange = static_cast<float>(zorbs->incomeChange);
    set.unlockRound = zorbs->unlockRound;
    // The features are bit flags, so one card can be camo and regen at the same time. Each flag is
    // tested on its own and handed to the send as a separate argument.
    const bool camo = (zorbs->features & SBattleCardInfo::kFeatureCamo) != 0;
    const bool regen = (zorbs->features & SBattleCardInfo::kFeatureRegen) != 0;
    if (!CZorbSpawningScreen::SendZorbs(set, &local, sides.opponent, camo, regen, card, set.cost))
        return false;
    profile.UseHandCard(static_cast<std::size_t>(action.slot));
    return true;
}

// Pays for the card's power section, fires it at the action's point and uses up the card, in that
// order. All refusals come before SpendMoney, so a refused card costs nothing.
bool FireCardPower(const SPanelActionSides &sides, CGameProfile &profile, const SPanelAction &action)
{
    const SBattleCardInfo *card = PanelActionCard(profile, action);
    const SBattleCardSection *power = card != nullptr ? PanelActionSection(*card, CBattleCardDataList::kSection_Power)
                                                      : nullptr;
    CPowerFactory *powers = sides.local->m_pPowerFactory;
    // Sides are numbered 0 and 1, and any other target is refused. Having exactly the cost is
    // enough: with 50 money a power that costs 50 still fires.
    if (power == nullptr || powers == nullptr || (action.targetSide != 0 && action.targetSide != 1) ||
        profile.m_money < static_cast<double>(power->cost))
        return false;
    profile.SpendMoney(power->cost);
    powers->FirePowerTasks(power->type, action.a, sides.localSide, action.targetSide, 0, true);
    profile.UseHandCard(static_cast<std::size_t>(action.slot));
    return true;
}

// Throws a hand card away for a fee and locks its slot for a while. Game rules are required here,
// since both the fee and the lock time come from them.
bool TrashCard(const SPanelActionSides &sides, CGameProfile &profile, const SPanelAction &action)
{
    const CGameRules *rules = sides.local->m_pGameRules;
    if (PanelActionCard(profile, action) == nullptr || rules == nullptr ||
        profile.m_money < static_cast<double>(rules->m_values.cardTrashCost))
        return false;
    const auto slot = static_cast<std::size_t>(action.slot);
    profile.SpendMoney(rules->m_values.cardTrashCost);
    // The slot gets an end time on the match clock, not a duration: at clock 100 with a lock of 5
    // seconds it is passed 105.
    profile.StartHandSlotCooldown(slot, profile.m_matchClock + rules->m_values.cardTrashLockDurationSecs);
    profile.UseHandCard(slot);
    return true;
}

// Finds the action's aircraft by id, first among the local side's managed aircraft and then
// through the pointer the action carries. That pointer is read to compare its id, so when it is
// set it must still point to a living aircraft.
CAircraft *PanelActionAircraft(const SPanelActionSides &sides, const SPanelAction &action)
{
    const std::uint32_t id = action.towerId;
    CAircraftManager *manager = sides.local->m_pAircraftManager;
    if (auto *listed = manager != nullptr ? dynamic_cast<CAircraft *>(manager->GetTowerByID(id)) : nullptr)
        return listed;
    return action.liveAircraft != nullptr && action.liveAircraft->GetId() == id ? action.liveAircraft : nullptr;
}

// The first overclock of the tower that still waits for its target, in the side's task order.
COverclockTowerTask *WaitingOverclock(const SPanelActionSides &sides, const SPanelAction &action)
{
    if (const CWeaponTaskManager *tasks = sides.local->m_pWeaponTaskManager)
        for (CWeaponTask *task : tasks->GetObjects())
        {
            // The list holds weapon tasks of all kinds, so the cast picks out the overclocks. A
            // task whose target is already chosen is passed over, which lets a later overclock of
            // the same tower take the next action.
            auto *overclock = dynamic_cast<COverclockTowerTask *>(task);
            if (overclock != nullptr && !overclock->m_targetChosen && !overclock->IsTerminated() &&
                overclock->GetTower() != nullptr && overclock->GetTower()->GetId() == action.towerId)
                return overclock;
        }
    // The task carried by the action is the fallback for one that the manager's list does not
    // yield. It has to belong to the same tower and still lack a target.
    COverclockTowerTask *live = action.liveOverclock;
    return live != nullptr && !live->m_targetChosen && live->GetTower() != nullptr &&
                   live->GetTower()->GetId() == action.towerId
               ? live
               : nullptr;
}

// Serves both overclock kinds. OverclockTarget fixes the task's target, while OverclockHold leaves
// it unchosen, so that a later action can find the same task again through WaitingOverclock.
bool ApplyOverclock(const SPanelActionSides &sides, const SPanelAction &action)
{
    COverclockTowerTask *overclock = WaitingOverclock(sides, action);
    if (overclock == nullptr)
        return false;
    if (action.kind == SPanelAction::eKind::OverclockTarget)
    {
        overclock->m_targetChosen = true;
        overclock->m_targetPosition = action.a;
    }
    // A hold restarts the weapon's cooldown every time; a chosen target does so only when the
    // action asks for it. A task without a weapon still counts as handled.
    if ((action.kind == SPanelAction::eKind::OverclockHold || action.restartCooldown) && overclock->m_pWeapon != nullptr)
        overclock->m_pWeapon->StartCooldown();
    return true;
}

// Puts the aircraft on patrol between the points a and b of the action, then reports the patrol to
// the other device relative to the aircraft's owner.
bool SetPatrol(const SPanelActionSides &sides, const SPanelAction &action)
{
    CAircraft *aircraft = PanelActionAircraft(sides, action);
    if (aircraft == nullptr)
        return false;
    aircraft->SetFlightMode(CAircraft::kPatrol, true);
    aircraft->SetPatrolPoints(action.a, action.b);
    const CBaseTower *owner = aircraft->GetOwner();
    // Without an owner there is no origin to measure the points from. The local patrol is already
    // set by now, so the action still succeeds and only the record is left out.
    if (owner == nullptr)
    {
        QX_PRINT("Patrol of aircraft %u not sent: it has no pad", aircraft->GetId());
        return true;
    }
    // Relative to the pad, so that the other device can rebuild it on its copy of the board.
    SOpponentPatrolPositionChanged record;
    record.TowerID = static_cast<std::int32_t>(aircraft->GetId());
    // With the pad at (100, 50) and the point a at (130, 90), the record holds (30, 40). The
    // receiver has to add its own pad's position to get a board point.
    record.PatrolPoint1 = action.a - owner->GetPosition();
    record.PatrolPoint2 = action.b - owner->GetPosition();
    // The sender may be empty, in which case the change stays on this device and still succeeds.
    // The other handlers treat it the same way.
    if (sides.sendRecord)
        sides.sendRecord(record);
    return true;
}

// --- Towers and aircraft of the local side ---------------------------------------------------------------------

CBaseTower *PanelActionTower(const SPanelActionSides &sides, std::uint32_t id)
{
    CTowerManager *towers = sides.local->m_pTowerManager;
    CBaseTower *tower = towers != nullptr ? towers->GetTowerByID(id) : nullptr;
    // A tower marked m_removeMe can still be in the manager's list until it is cleared out.
    // Treating it as absent keeps a sold tower from being upgraded, sold again or given orders.
    return tower != nullptr && !tower->m_removeMe ? tower : nullptr;
}

// The ready hand-fired weapon in the action's slot fires; the other device fires its copy (record 25).
bool UseAbility(const SPanelActionSides &sides, const SPanelAction &action)
{
    const bool aircraft = action.kind == SPanelAction::eKind::UseAircraftAbility;
    CBaseTower *tower = aircraft ? PanelActionAircraft(sides, action) : PanelActionTower(sides, action.towerId);
    const auto slot = static_cast<std::size_t>(action.value);
    // The checks run from left to right: the sign, then the slot count, then the slot pointer. The
    // cast above turns a negative value into a huge index, but the sign test stops it from being
    // used.
    CWeapon *weapon = tower != nullptr && action.value >= 0 && slot < tower->m_weaponSlots.size() &&
                              tower->m_weaponSlots[slot] != nullptr
                          ? tower->m_weaponSlots[slot]->GetWeapon()
                          : nullptr;
    // FireManually is both the test and the shot: when it returns true the weapon has fired. It
    // must therefore be called once only, and the record is built after it so that a refused shot
    // is not reported.
    if (weapon == nullptr || !weapon->FireManually())
    {
        QX_PRINT("Ability of tower %u slot %d refused: no ready manual weapon", action.towerId, action.value);
        return false;
    }
    SOpponentUsedAbility record;
    record.TowerID = static_cast<std::int32_t>(action.towerId);
    record.Slot = action.value;
    record.IsAircraft = aircraft ? 1 : 0;
    if (sides.sendRecord)
        sides.sendRecord(record);
    return true;
}

// Buys the next step on path 0 or 1 of a tower. GetUpgradePathState decides whether it can be
// bought, and the money is taken here without a further test, so that check must stay ahead of
// SpendMoney.
bool UpgradeTower(const SPanelActionSides &sides, CGameProfile &profile, const SPanelAction &action)
{
    CGameSystemPointers &local = *sides.local;
    CBaseTower *tower = PanelActionTower(sides, action.towerId);
    if (tower == nullptr || (action.value != 0 && action.value != 1) || local.m_pTowerFactory == nullptr)
        return false;
    const STowerInfo *definition = local.m_pTowerFactory->GetInfoForType(tower->m_properties.type);
    const auto path = static_cast<std::uint32_t>(action.value);
    if (CTowerUpgradeScreen::GetUpgradePathState(&local, tower, definition, path) != eUpgradeButtonState_Available)
    {
        QX_PRINT("Upgrade of tower %u path %u refused: the path is not buyable", action.towerId, path);
        return false;
    }
    // The price is read while the tower still has its old levels. After UpgradeTower the same call
    // would be asking about the step that follows.
    const std::uint32_t price = CTowerUpgradeScreen::GetUpgradePrice(&local, tower, definition, path);
    profile.SpendMoney(static_cast<double>(price));
    local.m_pTowerManager->UpgradeTower(tower, action.value, true, true, true);
    return true;
}

// Empties each bank weapon of the tower that holds money, and tells whether at least one did. An
// empty bank is skipped, so collecting from a tower with nothing stored returns false.
bool CollectBank(CBaseTower &tower)
{
    bool paid = false;
    for (CWeaponSlot *slot : tower.m_weaponSlots)
    {
        CWeapon *weapon = slot != nullptr ? slot->GetWeapon() : nullptr;
        if (weapon != nullptr && weapon->m_properties.typeIndex == CTowerUpgradeScreen::kBankWeaponType &&
            weapon->GetMoney() != 0)
        {
            weapon->WithdrawMoney();
            paid = true;
        }
    }
    return paid;
}

// Sells a tower: it shows the expiry effect, pays out stored bank money, marks the tower for
// removal and credits the sell price. Removal is only flagged here, so the tower is still there to
// be priced.
bool SellTower(const SPanelActionSides &sides, CGameProfile &profile, const SPanelAction &action)
{
    CGameSystemPointers &local = *sides.local;
    CBaseTower *tower = PanelActionTower(sides, action.towerId);
    // Missing rules count as permission to sell, whereas TrashCard refuses without them. The
    // tower's own flag and the profile's m_disabledTowerSelling can still block the sale.
    const bool rulesAllow = local.m_pGameRules == nullptr || local.m_pGameRules->m_values.canSellAnyTowers;
    if (tower == nullptr || !tower->m_sellable || !rulesAllow || profile.m_disabledTowerSelling > 0)
    {
        QX_PRINT("Sale of tower %u refused: no such sellable tower", action.towerId);
        return false;
    }
    if (CGame *game = local.ActiveGame())
        game->AddExpiryEffect(tower);
    // Banked money is withdrawn before the tower goes, or it would be lost with it. The result is
    // ignored because most sales have no bank to empty.
    CollectBank(*tower);
    tower->m_removeMe = true;
    const std::int32_t price = CTowerUpgradeScreen::GetSellPrice(&local, tower);
    profile.AddMoney(eMoneySource_SellTower, static_cast<double>(price));
    tower->m_sellable = false;
    return true;
}

// Changes which targets the tower prefers, if the requested mode is one it offers, and reports the
// new mode to the other device.
bool SetTargetMode(const SPanelActionSides &sides, const SPanelAction &action)
{
    CBaseTower *tower = PanelActionTower(sides, action.towerId);
    if (tower == nullptr)
        return false;
    // The tower's own list comes first, and the definition's list is used only when that one is
    // empty. If both are empty, the search below finds nothing and every mode is refused.
    std::vector<std::uint32_t> allowed = tower->GetAvailableTargetingModes();
    if (allowed.empty() && sides.local->m_pTowerFactory != nullptr)
        if (const STowerInfo *definition = sides.local->m_pTowerFactory->GetInfoForType(tower->m_properties.type))
            allowed = definition->availableTargetingModes;
    const auto mode = static_cast<std::uint32_t>(action.value);
    if (action.value < 0 || std::find(allowed.begin(), allowed.end(), mode) == allowed.end())
    {
        QX_PRINT("Targeting mode %d of tower %u refused: the tower has no such mode", action.value, action.towerId);
        return false;
    }
    tower->SetTargetingMode(mode, true);
    SOpponentTowerTargetModeChanged record;
    record.TowerID = static_cast<std::int32_t>(tower->GetId());
    record.TargetMode = action.value;
    if (sides.sendRecord)
        sides.sendRecord(record);
    return true;
}

// Handles both flight kinds, with action.value as a path number for FlightPath and as a mode for
// FlightMode. Both end in the same record, which carries that value.
bool SetFlight(const SPanelActionSides &sides, const SPanelAction &action)
{
    CAircraft *aircraft = PanelActionAircraft(sides, action);
    if (aircraft == nullptr)
        return false;
    if (action.kind == SPanelAction::eKind::FlightPath)
    {
        // A path can be chosen only while the aircraft is following one, and the valid numbers are
        // 0, 1 and 2. An aircraft on patrol is refused here.
        if (aircraft->GetFlightMode() != CAircraft::kFollowPath || action.value < 0 || action.value > 2)
            return false;
        aircraft->SetFlightPath(action.value, true);
        // Progress belongs to the path just left, so the aircraft begins the new one from zero.
        aircraft->SetPathProgress(0.0f);
    }
    else
    {
        const std::vector<std::uint32_t> &modes = aircraft->m_availableFlightModes;
        const auto mode = static_cast<std::uint32_t>(action.value);
        if (action.value < 0 || std::find(modes.begin(), modes.end(), mode) == modes.end())
        {
            QX_PRINT("Flight mode %d of aircraft %u refused: not one of its modes", action.value, action.towerId);
            return false;
        }
        const CVec2 here = aircraft->GetPosition();
        // Both patrol points are set to the aircraft's present position before the mode changes. A
        // switch into patrol then holds it around that spot rather than sending it to points left
        // from an earlier patrol.
        aircraft->SetPatrolPoints(here, here);
        aircraft->SetFlightMode(mode, true);
    }
    SOpponentFlightPathChanged record;
    record.TowerID = static_cast<std::int32_t>(aircraft->GetId());
    record.FlightPath = action.value;
    if (sides.sendRecord)
        sides.sendRecord(record);
    return true;
}

// The action names the hand it wants, 1 for mirrored and 0 for not, while SwitchHand takes no
// argument and flips. A request for the hand already in use is refused, since flipping would give
// the opposite: a mirrored tower asked for 1 stays as it is.
bool SwitchHand(const SPanelActionSides &sides, const SPanelAction &action)
{
    CBaseTower *tower = PanelActionTower(sides, action.towerId);
    if (tower == nullptr || !tower->m_properties.canSwitchHand || (action.value != 0 && action.value != 1) ||
        tower->m_mirrored == (action.value == 1))
        return false;
    tower->SwitchHand();
    SOpponentTowerSwitchedHand record;
    record.TowerID = static_cast<std::int32_t>(tower->GetId());
    // Read after the flip, so the record carries the hand the tower has now and not the one it
    // had.
    record.Hand = static_cast<std::int8_t>(tower->m_mirrored ? 1 : 0);
    if (sides.sendRecord)
        sides.sendRecord(record);
    return true;
}

// The weapon in a tower's slot, or null when the index is out of range or the slot is empty.
CWeapon *PanelActionWeapon(CBaseTower &tower, std::int32_t slot)
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= tower.m_weaponSlots.size() ||
        tower.m_weaponSlots[static_cast<std::size_t>(slot)] == nullptr)
        return nullptr;
    return tower.m_weaponSlots[static_cast<std::size_t>(slot)]->GetWeapon();
}

// An aircraft picks up another tower and moves it to the action's point. Two ids are in play:
// towerId is the carrier and otherId is the tower to be moved. RedeployHold needs just the carrier
// and its weapon, and returns that weapon to ready.
bool Redeploy(const SPanelActionSides &sides, const SPanelAction &action)
{
    CGameSystemPointers &local = *sides.local;
    CAircraft *carrier = PanelActionAircraft(sides, action);
    if (carrier == nullptr)
        return false;
    CWeapon *weapon = PanelActionWeapon(*carrier, action.value);
    if (action.kind == SPanelAction::eKind::RedeployHold)
    {
        if (weapon == nullptr)
            return false;
        weapon->EnterReady();
        return true;
    }
    CBaseTower *tower = PanelActionTower(sides, action.otherId);
    // A tower still being placed cannot be lifted, and the drop point is tested again for this
    // tower on the present board, as things may have changed since the player chose it.
    if (tower == nullptr || tower->m_beingPlaced || !CInGameTowerSelectionScreen::IsMovable(*tower) ||
        !CInGameTowerSelectionScreen::CanDropAt(&local, *tower, action.a))
    {
        QX_PRINT("Redeploy of tower %u by aircraft %u refused: not movable there", action.otherId, action.towerId);
        return false;
    }
    if (local.m_pTowerManager != nullptr)
        local.m_pTowerManager->SortTowers();
    const std::uint32_t current = carrier->GetFlightMode();
    // If the carrier is already on a redeploy, the mode saved at its start is kept. Taking the
    // current mode would record kRedeployTower as the mode before itself, and the aircraft's
    // earlier mode would be lost.
    const std::uint32_t previous = current == CAircraft::kRedeployTower ? carrier->m_previousFlightMode : current;
    carrier->StartRedeploy(tower->GetId(), action.a, previous);
    if (sides.sendRecord)
        sides.sendRecord(CInGameTowerSelectionScreen::RedeployRecord(*carrier, tower->GetId(), action.a));
    // The weapon matters only for the cooldown here, so a carrier whose slot gives none can still
    // redeploy.
    if (action.restartCooldown && weapon != nullptr)
        weapon->StartCooldown();
    return true;
}

// --- Placements --------------------------------------------------------------------------------------------------

// A new tower of the definition at the action's point, paid and spawned when it may stand there; the caller
// learns what was placed.
bool PlaceNewTower(const SPanelActionSides &sides, const SPanelAction &action, const STowerInfo *definition,
                   std::int32_t level0, std::int32_t level1, std::int32_t cost, bool pastMask)
{
    CGameSystemPointers *local = sides.local;
    // The preview is a real tower object made before any test, because footprint and type are read
    // from it. From here on it must end in one of two ways: SpawnTower puts it on the board or
    // DiscardPreview gets rid of it.
    CBaseTower *tower = CTowerPlacementScreen::CreatePreviewTower(local, definition, action.a, level0, level1);
    if (tower == nullptr)
        return false;
    const bool power = action.kind == SPanelAction::eKind::PowerTower;
    CTowerPlacementScreen::SPlacementResult here;
    if (power)
    {
        // The energy check was the device's: only the map's test and the match's own stock count here.
        here.placeable = local->m_pMap == nullptr ||
                         local->m_pMap->CanPlaceAt(FootprintOf(*tower), tower, &here.area) ||
                         (pastMask && tower->m_properties.canBePlacedOnPath);
    }
    else
    {
        // The ordinary test gets the cost as well as the map. When it fails, pastMask is set and
        // the tower may stand on the path, the second try passes no map, so the map's mask no
        // longer counts but the other conditions do.
        here = CTowerPlacementScreen::CanPlaceTower(local, tower, local->m_pMap, {}, cost, false);
        if (!here.placeable && pastMask && tower->m_properties.canBePlacedOnPath)
            here = CTowerPlacementScreen::CanPlaceTower(local, tower, nullptr, {}, cost, false);
    }
    CTowerPlacementScreen::SPaidPlacement paid;
    // Power towers and ordinary towers are paid for by different routes. A power-type tower that
    // arrives under another kind matches neither branch, so nothing is paid and the placement is
    // refused below. A negative cost is turned into a flag for PayForCheckedPower.
    if (here.placeable && power)
        paid = CTowerPlacementScreen::PayForCheckedPower(local, *tower, cost, cost < 0);
    else if (here.placeable && !CTowerPlacementScreen::IsPowerType(tower->m_properties.type))
        paid = CTowerPlacementScreen::PayForTower(local, *tower, cost, false);
    // Covers both a bad spot and a failed payment, since paid stays at its default when neither
    // branch ran.
    if (!paid.placed)
    {
        QX_PRINT("Placement of a tower of type %llu refused where it was dropped",
                 static_cast<unsigned long long>(tower->m_properties.type));
        CTowerPlacementScreen::DiscardPreview(local, tower);
        return false;
    }
    CTowerPlacementScreen::SpawnTower(local, *tower, here.area, paid.free);
    // The caller may leave placementOut null. When it is set, it is filled only on success, so
    // after a refusal it still holds whatever the caller put there.
    if (action.placementOut != nullptr)
        *action.placementOut = {tower, paid.free, paid.finalCost, paid.chargePlayer};
    return true;
}

// Checks the name, price and levels carried by a PlaceTower or PowerTower action before
// PlaceNewTower makes a preview from them.
bool PlaceTower(const SPanelActionSides &sides, const SPanelAction &action)
{
    CTowerFactory *factory = sides.local->m_pTowerFactory;
    const STowerInfo *definition = factory != nullptr && SPanelAction::IsPlainName(action.name)
                                       ? factory->GetInfo(action.name + ".tower")
                                       : nullptr;
    // For a power tower action.value may be -1, which PlaceNewTower passes on as a negative cost.
    // For an ordinary tower 0 is the lowest price accepted.
    const std::int32_t lowest = action.kind == SPanelAction::eKind::PowerTower ? -1 : 0;
    if (definition == nullptr || action.value < lowest || action.value > SPanelAction::kMaxPrice)
    {
        QX_PRINT("Placement refused: no tower '%s'", SPanelAction::IsPlainName(action.name) ? action.name.c_str() : "?");
        return false;
    }
    for (const std::int32_t level : action.levels)
        if (level < 0 || level > SPanelAction::kMaxLevel)
            return false;
    return PlaceNewTower(sides, action, definition, action.levels[0], action.levels[1], action.value, action.pastMask);
}

// Places the tower of a hand card. Type, levels and cost come from the card's section and not from
// the action, and the card is used up only after the tower stands.
bool PlaceCardTower(const SPanelActionSides &sides, CGameProfile &profile, const SPanelAction &action)
{
    const SBattleCardInfo *card = PanelActionCard(profile, action);
    const auto *part = card != nullptr ? dynamic_cast<const SBattleCardTowerSection *>(
                                             PanelActionSection(*card, CBattleCardDataList::kSection_Tower))
                                       : nullptr;
    CTowerFactory *factory = sides.local->m_pTowerFactory;
    const STowerInfo *definition = part != nullptr && factory != nullptr ? factory->GetInfoForType(part->type) : nullptr;
    if (definition == nullptr)
        return false;
    // The limit is applied while the value is still unsigned, so a very large level becomes
    // kMaxLevel instead of turning negative in the cast.
    const auto level = [](std::uint32_t value) {
        return static_cast<std::int32_t>(std::min<std::uint32_t>(value, SPanelAction::kMaxLevel));
    };
    if (!PlaceNewTower(sides, action, definition, level(part->pathLevels[0]), level(part->pathLevels[1]), part->cost,
                       false))
        return false;
    profile.UseHandCard(static_cast<std::size_t>(action.slot));
    return true;
}

// --- Powers ------------------------------------------------------------------------------------------------------

bool PlayPower(const SPanelActionSides &sides, CGameProfile &profile, const SPanelAction &action)
{
    CGameSystemPointers &local = *sides.local;
    CPowerFactory *powers = local.m_pPowerFactory;
    // Type 0 stands for no power: it is the result without a factory or a plain name, and the
    // lookup below then gives null and the play is refused.
    const std::uint64_t type = powers != nullptr && SPanelAction::IsPlainName(action.name)
                                   ? powers->StringToFlag(kPanelPowerTypeTable, action.name)
                                   : 0;
    const SPowerInfo *power = type != 0 ? powers->GetInfoForType(type) : nullptr;
    const auto tracker = profile.m_powerTrackers.find(type);
    // The power needs its own tracker ready with at least one use left, and the cooldown shared by
    // all powers must have run out. The value must be 0 for a normal play or 1 for a sandbox play.
    if (power == nullptr || tracker == profile.m_powerTrackers.end() || profile.m_powerGlobalCooldown > 0.0f ||
        !tracker->second.IsReady() || tracker->second.GetRemainingUses() <= 0 ||
        (action.targetSide != 0 && action.targetSide != 1) || (action.value != 0 && action.value != 1))
    {
        QX_PRINT("Power play refused: the power is not ready");
        return false;
    }
    const bool sandbox = action.value == 1;
    const auto side = static_cast<std::uint32_t>(sides.localSide);
    CVec2 at = action.a;
    std::int32_t target = action.targetSide;
    switch (power->placementMode)
    {
    case FlagNames::PowerUse::kInstantUse:
        if (power->category == FlagNames::PowerCategory::kZorb || power->category == FlagNames::PowerCategory::kTower)
        {
            // The two boosts are switched on through the game screen, so they cannot be played
            // without one.
            if (sides.screen == nullptr)
                return false;
            if (power->category == FlagNames::PowerCategory::kZorb)
            {
                sandbox ? sides.screen->ActivateZorbBoost(power, side) : sides.screen->ActivateZorbBoost(side);
                if (sides.sendRecord)
                    sides.sendRecord(SOpponentActivatedZorbBoost());
            }
            else
            {
                sandbox ? sides.screen->ActivateTowerBoost(power, side, 0, false)
                        : sides.screen->ActivateTowerBoost(side, 0, false);
                if (type != FlagNames::PowerName::kTowerPower_MegaBoost && sides.sendRecord)
                    sides.sendRecord(SOpponentActivatedTowerBoost());
            }
            at = CVec2();
            // A negative target tells the end of the function that the screen has already done the
            // work, so no power tasks are fired for a boost.
            target = -1;
        }
        else
        {
            // With two sides, 1 - localSide is the other one: side 0 hits 1 and side 1 hits 0.
            // Powers aimed at oneself, and all sandbox plays, stay on the local side.
            target = !sandbox && power->targetingSide != FlagNames::PowerTarget::kSelf ? 1 - sides.localSide
                                                                                       : sides.localSide;
        }
        break;
    case FlagNames::PowerUse::kTower:
        break;
    case FlagNames::PowerUse::kTargetTower:
    {
        // The tower may be on either board, so its id is looked up in the manager of the side the
        // action targets. The same id on the other side could be a different tower.
        CGameSystemPointers *targetSide =
            action.targetSide == sides.localSide ? sides.local
                                                 : (sides.opponent != nullptr ? sides.opponent->GetSide() : nullptr);
        CTowerManager *towers = targetSide != nullptr ? targetSide->m_pTowerManager : nullptr;
        const CBaseTower *tower = towers != nullptr ? towers->GetTowerByID(action.otherId) : nullptr;
        if (tower == nullptr || tower->m_removeMe)
        {
            QX_PRINT("Power play on tower %u refused: no such tower", action.otherId);
            return false;
        }
        // The power lands where the tower is now; the point in the action is ignored in this mode.
        at = tower->GetPosition();
        break;
    }
    default:
        return false;
    }
    tracker->second.Use(!sandbox);
    // The shared cooldown starts after a sandbox play too. Without game rules it is zero, which
    // blocks nothing.
    profile.m_powerGlobalCooldown = local.m_pGameRules != nullptr ? local.m_pGameRules->m_values.powerGlobalCooldown : 0.0f;
    if (target >= 0)
        powers->FirePowerTasks(type, at, sides.localSide, target, 0, true);
    return true;
}

// The card of the name in the side's piles, hand or next card; null when the deck has none.
const SBattleCardInfo *TutorialDeckCard(const CGameProfile &profile, const std::string &name)
{
    // Card pointers may be null in the piles, in an empty hand slot or as the next card, so the
    // test for null lives here once for all the searches.
    const auto named = [&name](const SBattleCardInfo *card) { return card != nullptr && card->name == name; };
    for (const tCardPile *pile : {&profile.m_drawPile, &profile.m_discardPile})
        for (const SBattleCardInfo *card : *pile)
            if (named(card))
                return card;
    for (std::size_t slot = 0; slot < CGameProfile::kHandSlotCount; ++slot)
        if (named(profile.GetHandCard(slot)))
            return profile.GetHandCard(slot);
    return named(profile.GetNextCard()) ? profile.GetNextCard() : nullptr;
}

// Raises the money to at least the amount and does not lower it. With 650 and an amount of 1000 it
// adds 350; with 1200 it adds nothing.
void RaiseTutorialMoney(CGameProfile &profile, std::uint32_t amount)
{
    if (profile.m_money < static_cast<double>(amount))
        profile.AddMoney(eMoneySource_Tutorial, static_cast<double>(amount) - profile.m_money);
}

// Handles the scripted steps of the tutorial, and refuses any kind it does not know. Some fields
// are reused here: towerId carries a sum of money, and slot carries a count, a power type or a
// number of lives, depending on the kind.
bool ApplyTutorialAction(const SPanelActionSides &sides, const SPanelAction &action)
{
    CGameProfile *profile = sides.local->m_pGameProfile;
    CGameSystemPointers *target = sides.opponent != nullptr ? sides.opponent->GetSide() : nullptr;
    switch (action.kind)
    {
    case SPanelAction::eKind::TutorialCash:
        if (profile == nullptr)
            return false;
        RaiseTutorialMoney(*profile, action.towerId);
        return true;
    case SPanelAction::eKind::TutorialFreeSends:
    {
        CRoundManager *queue = target != nullptr ? target->m_pRoundManager : nullptr;
        // The upper bound matters for the subtraction below: a slot above the limit would give a
        // negative number, and the cast would turn it into a huge size that removes nothing.
        if (queue == nullptr || action.slot < 0 || action.slot > CRoundManager::kDefaultSendQueueLimit)
            return false;
        // The slot says how many places must be free in the opponent's queue. A slot of 2 keeps at
        // most the limit less two waves, and a slot equal to the limit empties the queue.
        const auto keep = static_cast<std::size_t>(CRoundManager::kDefaultSendQueueLimit - action.slot);
        // Waves go from the back, so those at the front keep their place. The queue is read again
        // on each pass, and the loop ends only because RemoveWave shortens it.
        while (queue->GetIncomingQueue().size() > keep)
            queue->RemoveWave(queue->GetIncomingQueue().back()->GetId());
        return true;
    }
    case SPanelAction::eKind::TutorialReadyPower:
    {
        SPowerTracker *tracker =
            profile != nullptr && action.slot >= 0 ? profile->FindPowerRecord(static_cast<std::uint64_t>(action.slot))
                                                   : nullptr;
        if (tracker == nullptr)
            return false;
        CGameProfile::ResetPowerTracker(*tracker);
        return true;
    }
    case SPanelAction::eKind::TutorialOpponentLives:
    {
        CGameProfile *opponent = target != nullptr ? target->m_pGameProfile : nullptr;
        // At least one life must be given, so this step cannot itself set the opponent to zero.
        if (opponent == nullptr || action.slot < 1)
            return false;
        opponent->m_lives = action.slot;
        return true;
    }
    case SPanelAction::eKind::TutorialForceCard:
        if (profile == nullptr)
            return false;
        // An empty name clears the forced card. A name that is nowhere in the deck gives null and
        // so clears it as well, and the action still reports success.
        profile->m_forcedNextCard = action.name.empty() ? nullptr : TutorialDeckCard(*profile, action.name);
        return true;
    case SPanelAction::eKind::TutorialLoop:
        if (profile == nullptr)
            return false;
        RaiseTutorialMoney(*profile, action.towerId);
        // Towers are only flagged here, not taken out of the list, so the loop can walk it without
        // harm. Unlike a sale, this pays nothing for the tower or its bank.
        if (CTowerManager *towers = sides.local->m_pTowerManager)
            for (CBaseTower *tower : towers->GetObjects())
                if (tower != nullptr && !tower->m_removeMe)
                {
                    // Each goes in a puff of smoke, as a sold tower does.
                    if (CGame *game = sides.local->ActiveGame())
                        game->AddExpiryEffect(tower);
                    tower->m_removeMe = true;
                }
        // Only the waiting sends go: the opponent's round runs on.
        if (CRoundManager *queue = target != nullptr ? target->m_pRoundManager : nullptr)
            while (!queue->GetIncomingQueue().empty())
                queue->RemoveWave(queue->GetIncomingQueue().back()->GetId());
        return true;
    default:
        return false;
    }
}
} // namespace

// Applies an action directly to the given sides. The local side is required, while the opponent
// may be null and is tested by the handlers that need it.
bool ApplyPanelAction(const SPanelActionSides &sides, const SPanelAction &action)
{
    if (sides.local == nullptr)
        return false;
    CGameProfile *profile = sides.local->m_pGameProfile;
    using eKind = SPanelAction::eKind;
    // The kinds listed here work without a profile and are not handed one. Every other kind,
    // including a newly added one, needs it by default; a kind whose case below dereferences
    // profile must stay out of this list.
    const bool withProfile = action.kind != eKind::Patrol && action.kind != eKind::MoveAircraft &&
                             action.kind != eKind::OverclockHold && action.kind != eKind::OverclockTarget &&
                             action.kind != eKind::ManualTarget && action.kind != eKind::UseAbility &&
                             action.kind != eKind::UseAircraftAbility;
    if (withProfile && profile == nullptr)
        return false;
    switch (action.kind)
    {
    case SPanelAction::eKind::SendSet:
    {
        CZorbSetFactory *sets = sides.local->m_pZorbSetFactory;
        // The name is checked before it is joined with the extension, and the message below prints
        // a question mark in place of one that is not plain.
        const SZorbSetInfo *set =
            sets != nullptr && SPanelAction::IsPlainName(action.name) ? sets->GetInfo(action.name + ".zorbset") : nullptr;
        if (set == nullptr)
        {
            QX_PRINT("Send refused: no Zorb set '%s'", SPanelAction::IsPlainName(action.name) ? action.name.c_str() : "?");
            return false;
        }
        // The price is worked out from the rules and the Zorb manager when both exist, otherwise
        // the set's own cost is used. Take care with the flags: GetSendPrice takes regen before
        // camo, while SendZorbs takes camo before regen, and a swap would still compile.
        const float price = sides.local->m_pGameRules != nullptr && sides.local->m_pZorbManager != nullptr
                                ? CZorbSpawningScreen::GetSendPrice(*sides.local->m_pGameRules,
                                                                    *sides.local->m_pZorbManager, *set, action.regen,
                                                                    action.camo)
                                : set->cost;
        return CZorbSpawningScreen::SendZorbs(*set, sides.local, sides.opponent, action.camo, action.regen, nullptr,
                                              price);
    }
    case SPanelAction::eKind::CardZorbs:
        return SendCardZorbs(sides, *profile, action);
    case SPanelAction::eKind::CardPower:
        return FireCardPower(sides, *profile, action);
    case SPanelAction::eKind::TrashCard:
        return TrashCard(sides, *profile, action);
    case SPanelAction::eKind::Patrol:
        return SetPatrol(sides, action);
    case SPanelAction::eKind::MoveAircraft:
        if (CAircraft *aircraft = PanelActionAircraft(sides, action))
        {
            aircraft->SetMovementTarget(false, action.a.x, action.a.y);
            return true;
        }
        return false;
    case SPanelAction::eKind::OverclockHold:
    case SPanelAction::eKind::OverclockTarget:
        return ApplyOverclock(sides, action);
    case eKind::UpgradeTower:
        return UpgradeTower(sides, *profile, action);
    case eKind::SellTower:
        return SellTower(sides, *profile, action);
    case eKind::CollectBank:
    {
        // Collecting by hand returns false when there was nothing to withdraw, unlike the sale,
        // which ignores that result.
        CBaseTower *tower = PanelActionTower(sides, action.towerId);
        return tower != nullptr && CollectBank(*tower);
    }
    case eKind::TargetMode:
        return SetTargetMode(sides, action);
    case eKind::FlightPath:
    case eKind::FlightMode:
        return SetFlight(sides, action);
    case eKind::SwitchHand:
        return SwitchHand(sides, action);
    case eKind::Redeploy:
    case eKind::RedeployHold:
        return Redeploy(sides, action);
    case eKind::PlaceTower:
    case eKind::PowerTower:
        return PlaceTower(sides, action);
    case eKind::CardTower:
        return PlaceCardTower(sides, *profile, action);
    case eKind::PlayPower:
        return PlayPower(sides, *profile, action);
    case eKind::ManualTarget:
        if (CBaseTower *tower = PanelActionTower(sides, action.towerId))
        {
            tower->SetTargetPosition(false, action.a.x, action.a.y);
            return true;
        }
        return false;
    case eKind::UseAbility:
    case eKind::UseAircraftAbility:
        return UseAbility(sides, action);
    case SPanelAction::eKind::SandboxSpawn:
    case SPanelAction::eKind::SandboxRound:
    case SPanelAction::eKind::SandboxReady:
    case SPanelAction::eKind::SandboxClearTowers:
    case SPanelAction::eKind::SandboxClearZorbs:
    case SPanelAction::eKind::SandboxTopUp:
    case SPanelAction::eKind::SandboxPowers:
        return ApplySandboxAction(sides, action);
    // Whatever is not named above goes to the tutorial handler, which returns false for a kind it
    // does not know either. A new kind without a case here is therefore refused rather than half
    // applied.
    default:
        return ApplyTutorialAction(sides, action);
    }
    return false;
}

// When the active game has a sink, the action goes there alone and the fallback sides are not
// applied, so it is not carried out twice. The result is then the sink's own answer. Without a
// game or a sink, the action takes effect at once on the fallback sides.
bool SubmitPanelAction(const SPanelActionSides &fallback, const SPanelAction &action)
{
    CGame *game = fallback.local != nullptr ? fallback.local->ActiveGame() : nullptr;
    if (game != nullptr && game->GetPanelActionSink())
        return game->GetPanelActionSink()(action);
    return ApplyPanelAction(fallback, action);
}
