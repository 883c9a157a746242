/*
 * Plays the remote player's side of a match on this device. Network records arrive as events, one
 * HandleEvent overload takes each type, and it either changes the side's own objects (towers,
 * aircraft, weapons, profile) or passes the record to the delegate together with m_side. Records
 * that change those objects are mostly checked against local state first, and what fails is
 * dropped, often with a log line or an analytics event. SetGame supplies the bundle through which
 * the managers are reached, while Subscribe or SubscribeHandlers chooses the event types. Between
 * records StepUpdate pays income, and TakeEscapedZorbLives and ReportRoundComplete feed in results
 * worked out locally.
 */
#include "Game/Match/Side/NetworkGameController.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Events/OpponentEvents.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerFootprint.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/Match/Weapons/WeaponTasks/OverclockTowerTask.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <set>

namespace
{
constexpr int kGameplayGroup = 2;
constexpr unsigned kBackEndFlags = 2;
// A target point one unit off the tower, for the manual targeting modes.
constexpr float kTargetPointOffset = 1.0f;
// How near a mode-128 tower's point must be to count as hitting it.
constexpr float kManualAimScale = 1.0f;
constexpr float kManualAimSlop = 20.0f;
// Both factories are asked for type names in table 0; FlagToString takes the table first and the
// type flag second.
constexpr std::uint32_t kTowerTypeTable = 0;
constexpr std::uint32_t kPowerTypeTable = 0;

// Tested before a received point is used in arithmetic or board tests: a NaN coordinate compares
// false with every bound, so a check written as comparisons could let it through.
bool IsFinite(const CVec2 &point) { return std::isfinite(point.x) && std::isfinite(point.y); }

// An id a player's placement can carry: not negative, and below the range of towers that weapon tasks create
// on both devices (those are never sent).
bool IsPlacedTowerId(std::int32_t id)
{
    // The sign is tested before the cast, since -1 would turn into 4294967295 as an unsigned
    // number.
    return id >= 0 && static_cast<std::uint32_t>(id) < CBaseTower::kCreatedIdBase;
}

// Gives the reports of the handlers below the same group and back-end flags, so that they are
// filed alike.
void LogGameplay(const AnalyticsEventBuilder &event)
{
    QFAnalytics::Instance()->LogEvent(event, true, kGameplayGroup, kBackEndFlags);
}

// Calls forward with references once both pointers are known to be set, so the lambdas below need
// no null tests. Without a delegate, or for an event that carries no record, nothing happens and
// nothing is logged.
template <class TRecord, class TForward>
void Forward(INetworkEventDelegate *delegate, const TRecord *record, TForward forward)
{
    if (delegate != nullptr && record != nullptr)
        forward(*delegate, *record);
}
} // namespace

// Sets the side and the delegate. The bundle comes with SetGame and the event manager with
// Subscribe, so code that can run earlier has to test for both.
CNetworkGameController::CNetworkGameController(std::int32_t side, INetworkEventDelegate *delegate)
      : m_pDelegate(delegate), m_side(side)
{
}

CNetworkGameController::~CNetworkGameController() = default;

// Null before SetGame as well as for a bundle without a profile; callers treat the two cases
// alike. A profile that is not null also proves that m_pBundle is set, which several methods rely
// on.
CGameProfile *CNetworkGameController::GetGameProfile() const
{
    return m_pBundle != nullptr ? m_pBundle->m_pGameProfile : nullptr;
}

// The game decides when there is one. The profile's flag covers a controller without a game, where
// TakeEscapedZorbLives sets m_matchEnded itself.
bool CNetworkGameController::IsMatchOver() const
{
    if (m_pGame != nullptr && m_pGame->IsMatchOver())
        return true;
    const CGameProfile *profile = GetGameProfile();
    return profile != nullptr && profile->m_matchEnded;
}

void CNetworkGameController::SetGame(CGame *game)
{
    CGameController::SetGame(game);
    // A null game detaches the game but leaves the bundle as it was, so the handlers keep working
    // on the side they had.
    if (game != nullptr)
        m_pBundle = game->GetSide();
    // Done here as well as on subscribing: the bundle and the subscription may be set in either
    // order, and the later of the two calls finds both in place.
    MarkPlayedOnPeer();
}

// Pays the side's income from local time, so its cash grows between the economy records that later
// overwrite it with the peer's figures.
void CNetworkGameController::StepUpdate(const GameTime &time)
{
    CGameProfile *profile = GetGameProfile();
    // A controller without a game counts as earning as long as its profile does not say the match
    // has ended. While this is false the timer stands still, so the pause is not paid for
    // afterwards.
    const bool earning = (m_pGame == nullptr || CIncomeTimer::IsEarning(m_pGame)) && !IsMatchOver();
    // The profile is tested before the rules on purpose: a profile implies a bundle, so m_pBundle
    // can be followed in the last condition.
    if (!earning || profile == nullptr || m_pBundle->m_pGameRules == nullptr)
        return;
    // Pays at most once per step, however long the elapsed time was.
    if (m_incomeTimer.Advance(time.elapsed, m_pBundle->m_pGameRules->m_values.giveCashTimer))
        CIncomeTimer::PayIncome(*profile, m_pBundle->m_pEventManager);
}

namespace
{
// Every handler base of the controller, in the order of its bases.
template <eNetworkEventType... kTypes> struct SHandlerTypes
{
    // Goes through kTypes in the order listed. A null list stands for every type, while an empty
    // list stands for none.
    static void Subscribe(CNetworkGameController &controller, CEventManager *manager,
                          const std::vector<eNetworkEventType> *only)
    {
        (SubscribeOne<kTypes>(controller, manager, only), ...);
    }

    // Handles one type. A type that is not wanted is subscribed to null, which ends an earlier
    // subscription, so a second call replaces the previous choice instead of adding to it.
    template <eNetworkEventType kType>
    static void SubscribeOne(CNetworkGameController &controller, CEventManager *manager,
                             const std::vector<eNetworkEventType> *only)
    {
        const bool wanted = only == nullptr || std::find(only->begin(), only->end(), kType) != only->end();
        // The cast picks the one base that handles kType. A plain call on the controller would
        // find its own Subscribe, which registers the whole list.
        static_cast<CObserver<CGameNetworkEvent<kType>> &>(controller).Subscribe(wanted ? manager : nullptr);
    }
};

using tHandlerTypes =
    SHandlerTypes<eNET_OpponentBuiltATower, eNET_OpponentSoldATower, eNET_OpponentUpgradedATower,
                  eNET_OpponentTowerTargetModeChanged, eNET_OpponentTowerSwitchedHand, eNET_OpponentFlightPathChanged,
                  eNET_OpponentSyncRetrieved, eNET_OpponentUsedAbility, eNET_OpponentTargetPositionChanged,
                  eNET_OpponentMovementPositionChanged, eNET_OpponentPatrolPositionChanged, eNET_OpponentRedeploy,
                  eNET_OpponentOverclock, eNET_OpponentCollectedCollectable, eNET_GameNetTick,
                  eNET_OpponentSentZorbWave, eNET_OpponentSentCardZorbWave, eNET_OpponentRemovedZorbWave,
                  eNET_OpponentPlayedAPower, eNET_OpponentDied, eNET_OpponentDisconnected,
                  eNET_OpponentDisconnectGone, eNET_OpponentSurrendered, eNET_HostStartingARound,
                  eNET_OpponentRoundComplete, eNET_OpponentActivatedTowerBoost, eNET_OpponentActivatedZorbBoost,
                  eNET_OpponentActivatedTowerMegaBoost, eNET_DisconnectHostResume, eNET_OpponentLoaded,
                  eNET_OpponentCardsChanged, eNET_OpponentDeclaredEmptyRegions, eNET_CannedChatMessage,
                  eNET_SpectatorStats, eNET_OpponentDeclaredLoadout, eNET_OpponentRoundLimitHit,
                  eNET_OpponentEcoData, eNET_OpponentPlayerDamage>;
} // namespace

// Takes on all handler types. Passing null ends them all, after which MarkPlayedOnPeer clears the
// mark on the task side, if there is a bundle.
void CNetworkGameController::Subscribe(CEventManager *eventManager)
{
    // Kept because the controller also sends through this manager: live stats and the lives left
    // after a leak.
    m_pEventManager = eventManager;
    tHandlerTypes::Subscribe(*this, eventManager, nullptr);
    MarkPlayedOnPeer();
}

// Takes on just the listed types and drops the others. A list without eNET_OpponentPlayerDamage,
// for example just eNET_GameNetTick and eNET_OpponentLoaded, makes IsPlayedOnPeer false. The
// manager is remembered even when the list is empty.
void CNetworkGameController::SubscribeHandlers(CEventManager *eventManager,
                                               const std::vector<eNetworkEventType> &types)
{
    m_pEventManager = eventManager;
    tHandlerTypes::Subscribe(*this, eventManager, &types);
    MarkPlayedOnPeer();
}

// Whether the peer decides this side's outcome is read from the subscription to its damage
// records. There is no separate flag that could fall out of step when the subscriptions change.
bool CNetworkGameController::IsPlayedOnPeer() const
{
    return CObserver<CGameNetworkEvent<eNET_OpponentPlayerDamage>>::GetSubscribedManager() != nullptr;
}

// Copies the answer into the bundle's task side, where it stays as it is until the next call. Code
// that changes the bundle or the subscription of the damage handler therefore has to call this
// again. Before there is a bundle it does nothing.
void CNetworkGameController::MarkPlayedOnPeer()
{
    if (m_pBundle != nullptr)
        m_pBundle->m_taskSide.decidedOnPeer = IsPlayedOnPeer();
}

// Turns the type flag into a definition name: a type whose table entry reads X is instantiated
// from X.tower. The caller makes sure that the bundle is set and has to cope with a null result,
// as the factory may be absent.
CBaseTower *CNetworkGameController::CreateTower(std::uint64_t type)
{
    CTowerFactory *factory = m_pBundle->m_pTowerFactory;
    if (factory == nullptr)
        return nullptr;
    return factory->InstantiateByName(factory->FlagToString(kTowerTypeTable, type) + ".tower");
}

// Returns null for a negative id and as long as bundle or tower manager is absent. A tower found
// here thus proves that both exist, and the handlers follow m_pBundle after it without a further
// test.
CBaseTower *CNetworkGameController::FindTower(std::int32_t id) const
{
    if (m_pBundle == nullptr || m_pBundle->m_pTowerManager == nullptr || id < 0)
        return nullptr;
    return m_pBundle->m_pTowerManager->GetTowerByID(static_cast<std::uint32_t>(id));
}

// Looks beyond the tower manager because aircraft are addressed by id too, and two objects with
// one id would make later records ambiguous. It needs a bundle and an id that is not negative;
// CheckBuiltTower sees to both before it calls.
bool CNetworkGameController::IsTowerIdInUse(std::int32_t id) const
{
    if (FindTower(id) != nullptr)
        return true;
    const CAircraftManager *aircraft = m_pBundle->m_pAircraftManager;
    if (aircraft == nullptr)
        return false;
    // Aircraft flying, being placed, or handed over and waiting to be added.
    for (const std::vector<CBaseTower *> *list :
         {&aircraft->GetObjects(), &aircraft->GetBeginPlaced(), &aircraft->m_queuedTowers})
    {
        for (const CBaseTower *plane : *list)
        {
            if (plane != nullptr && plane->GetId() == static_cast<std::uint32_t>(id))
                return true;
        }
    }
    return false;
}

// A declared loadout replaces the profile's lists completely, the two are not merged. The result
// is a reference into the declaration, the profile or a static empty list; the static one is
// needed so that the reference outlives the call.
const std::vector<std::string> &CNetworkGameController::GetLoadout(bool powers) const
{
    if (m_declaredLoadout.has_value())
        return powers ? m_declaredLoadout->PowerLoadout : m_declaredLoadout->TowerLoadout;
    static const std::vector<std::string> kNone;
    const CGameProfile *profile = GetGameProfile();
    if (profile == nullptr)
        return kNone;
    return powers ? profile->m_loadoutPowerNames : profile->m_loadoutTowerNames;
}

// Returns a short reason for refusal, or an empty string when the record may be built. It changes
// nothing, so a refused record leaves no trace in the side. The caller must have checked the
// bundle and the tower manager.
std::string CNetworkGameController::CheckBuiltTower(const SOpponentBuiltATower &record,
                                                    const std::string &typeName) const
{
    // A tower type is one bit: 8 (binary 1000) passes, while 0 and 12 (binary 1100) are refused.
    if (!std::has_single_bit(record.TowerType))
        return "type";
    // Outside the loadout only a one-use tower the side holds (its declared farmers).
    const std::vector<std::string> &loadout = GetLoadout(false);
    const CGameProfile *profile = GetGameProfile();
    if (std::find(loadout.begin(), loadout.end(), typeName) == loadout.end() &&
        (profile == nullptr || profile->GetInventoryTowerCount(record.TowerType) <= 0))
        return "loadout";
    // The range test stands first because the lookup casts the id to unsigned and expects it not
    // to be negative.
    if (!IsPlacedTowerId(record.TowerID) || IsTowerIdInUse(record.TowerID))
        return "id";
    // Sub-towers the record does not name keep their own ids; those it names must be new and distinct.
    std::set<std::int32_t> subTowerIds;
    // The set catches repeats within the record, which the lookup cannot see because none of these
    // ids is in use yet. With TowerID 7 and sub-tower ids 8, 9, 8 the second 8 fails to insert and
    // the record is refused.
    for (const std::int32_t id : record.SubTowerIDs)
    {
        if (!IsPlacedTowerId(id) || id == record.TowerID || !subTowerIds.insert(id).second || IsTowerIdInUse(id))
            return "id";
    }
    // The amount is stored as an unsigned number later on, where -1 would become 4294967295.
    if (record.MoneySpent < 0)
        return "money";
    if (!IsFinite(record.Position))
        return "position";
    // The build handler uses the map without testing it again, so this refusal is what keeps it
    // from following a null pointer.
    if (m_pBundle->m_pMap == nullptr)
        return "map";
    return {};
}

// For a tower that was created but not yet confirmed. The aircraft manager has to let go of what
// waits for it before the delete, or its lists could keep a pointer to freed memory.
void CNetworkGameController::DiscardTower(CBaseTower *tower)
{
    if (CAircraftManager *aircraft = m_pBundle->m_pAircraftManager)
        aircraft->DiscardWaiting(*tower);
    delete tower;
}

// Reports the refusal on this device and sends the peer no answer. The peer may go on naming the
// tower; FindTower then returns null and those records have no effect.
void CNetworkGameController::RefuseTower(const SOpponentBuiltATower &record, const std::string &typeName,
                                         const std::string &reason)
{
    QX_PRINT("Opponent tower %d of type '%s' refused: %s", record.TowerID, typeName.c_str(), reason.c_str());
    AnalyticsEventBuilder event("opponentTowerRefused");
    event.AddAnalyticsString("towerType", typeName)
        .AddAnalyticsInt("towerID", record.TowerID)
        .AddAnalyticsString("reason", reason);
    LogGameplay(event);
}

// Raises one path step by step until it reaches the level: from 1 to 3 takes two calls of
// UpgradeTower. A level at or below the current one needs no step and counts as success, so a
// repeated record does no harm and nothing is ever downgraded.
bool CNetworkGameController::UpgradeTo(CBaseTower &tower, int path, std::int32_t level, bool addPrice)
{
    // Each upgrade raises the level by one, so the loop ends by the last level at the latest.
    for (std::int32_t step = 0; tower.GetUpgradeLevel(path) < level && step <= CBaseTower::kMaxUpgradeLevel; ++step)
    {
        // When a step is refused, the steps before it stay in force. A level far beyond the last
        // one thus still brings the tower as high as the manager allows.
        if (!m_pBundle->m_pTowerManager->UpgradeTower(&tower, path, addPrice, true, true))
            return false;
    }
    return true;
}

// Builds the peer's tower in a fixed order: check the record, create the tower, test the spot,
// confirm the placement, give it a first target and raise its levels. The first three stages can
// refuse and leave the side without the tower; after ConfirmPlacement it stays.
void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentBuiltATower> *event, bool &)
{
    const SOpponentBuiltATower *record = event->GetRecord();
    if (record == nullptr || m_pBundle == nullptr || m_pBundle->m_pTowerManager == nullptr)
        return;
    const CTowerFactory *factory = m_pBundle->m_pTowerFactory;
    // Without a factory the name stays empty. Should the checks pass even so, CreateTower returns
    // null and the record is refused with the reason definition.
    const std::string typeName =
        factory != nullptr ? factory->FlagToString(kTowerTypeTable, record->TowerType) : std::string();
    const std::string problem = CheckBuiltTower(*record, typeName);
    if (!problem.empty())
    {
        RefuseTower(*record, typeName, problem);
        return;
    }
    // From here until ConfirmPlacement the handler is responsible for the tower, so a return in
    // between has to go through DiscardTower.
    CBaseTower *tower = CreateTower(record->TowerType);
    if (tower == nullptr)
    {
        RefuseTower(*record, typeName, "definition");
        return;
    }
    // The sent position is an offset from the centre of the board: with the centre at (100, 200),
    // an offset of (-30, 10) puts the tower at (70, 210).
    const CVec2 position = m_pBundle->m_pMap->GetBoardCentre() + record->Position;
    // Must come before the placement test, because the footprint is taken from the tower itself.
    tower->SetPosition(position.x, position.y);
    if (!m_pBundle->m_pMap->CanPlaceAt(FootprintOf(*tower), tower))
    {
        DiscardTower(tower);
        RefuseTower(*record, typeName, "placement");
        return;
    }
    // Starts from the peer's seed, so that random choices of the tower follow the same sequence on
    // both devices.
    const std::uint32_t seed = CGame::NormaliseSeed(static_cast<std::uint32_t>(record->RandSeed));
    // Id, seed and money are set before the tower is confirmed, so that the managers receive it
    // under the id that later records will name.
    tower->SetId(static_cast<std::uint32_t>(record->TowerID));
    tower->SetSeed(seed);
    tower->m_moneySpent = static_cast<std::uint32_t>(record->MoneySpent);

    CTowerManager &towers = *m_pBundle->m_pTowerManager;
    // The callback refers to the tower, the record and the seed by reference, so it may run only
    // while this handler is still active.
    towers.ConfirmPlacement(*tower, m_pBundle->m_pAircraftManager, [&] {
        // The tower is charged to the peer's limited and inventory counts here, not in the checks
        // above, so a refused tower uses up nothing.
        if (CGameProfile *profile = GetGameProfile())
        {
            profile->UseLimitedTower(record->TowerType);
            profile->UseInventoryTower(record->TowerType);
        }
        // Sub-towers the record names take its ids; the rest keep their own.
        const std::size_t named = std::min(tower->m_subTowers.size(), record->SubTowerIDs.size());
        // With three sub-towers and two sent ids, the first two take the ids and the seed; the
        // third keeps its own id and its own seed.
        for (std::size_t i = 0; i < named; ++i)
        {
            tower->m_subTowers[i]->SetSeed(seed);
            tower->m_subTowers[i]->SetId(static_cast<std::uint32_t>(record->SubTowerIDs[i]));
        }
    });

    // Gives the tower something to aim at until the peer sends a target point. A tower at (70,
    // 210) starts with (70, 209) in the active manual mode and with (71, 210) in the passive one;
    // other modes pick their own targets.
    if (tower->m_properties.targetingMode == CBaseTower::kTargetManualActive)
        tower->SetTargetPosition(true, position.x, position.y - kTargetPointOffset);
    else if (tower->m_properties.targetingMode == CBaseTower::kTargetManualPassive)
        tower->SetTargetPosition(true, position.x + kTargetPointOffset, position.y);

    // The sent money already holds the upgrades' prices.
    for (int path = 0; path < CBaseTower::kPathCount; ++path)
        UpgradeTo(*tower, path, record->Levels[path], false);
    // Sound and effect come last, so a refused tower causes neither.
    towers.PlayPlaceSound();
    if (m_pGame != nullptr)
        m_pGame->PlaceEffect(tower);
}

// Removes a tower that the peer sold. No refund is worked out here; the side's cash is set by the
// economy records.
void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentSoldATower> *event, bool &)
{
    if (event->GetRecord() == nullptr)
        return;
    if (CBaseTower *tower = FindTower(event->GetRecord()->TowerID))
    {
        if (m_pGame != nullptr)
            m_pGame->AddExpiryEffect(tower);
        // Marks the tower instead of deleting it, so the object still exists when the handler
        // returns and the expiry effect was given a living tower.
        tower->m_removeMe = true;
    }
}

// Brings an existing tower up to the sent levels. Levels holds the levels to reach, not the number
// of steps, so receiving the same record twice raises nothing the second time.
void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentUpgradedATower> *event, bool &)
{
    if (event->GetRecord() == nullptr)
        return;
    const SOpponentUpgradedATower &record = *event->GetRecord();
    // Recorded before the tower is looked up, so the value is also there when the id turns out to
    // be unknown.
    QFAnalytics::Instance()->SetCustomValue("OpponentUpgradedATower.Levels",
                                            StringHelper::Format("[%d][%d]", record.Levels[0], record.Levels[1]));
    CBaseTower *tower = FindTower(record.TowerID);
    if (tower == nullptr)
        return;
    if (const CTowerFactory *factory = m_pBundle->m_pTowerFactory)
        QFAnalytics::Instance()->SetCustomValue("OpponentUpgradedATower.FoundTowerType",
                                                factory->FlagToString(kTowerTypeTable, tower->m_properties.type));
    // The paths are handled independently: a refusal on path 0 is reported and path 1 is still
    // tried.
    for (int path = 0; path < CBaseTower::kPathCount; ++path)
    {
        // Here the price of each step is added to the tower's spent money. The build record
        // differs in that its amount already contains the upgrades.
        if (UpgradeTo(*tower, path, record.Levels[path], true))
            continue;
        // Reports the levels the tower has reached after the failure, not those the record asked
        // for.
        AnalyticsEventBuilder failed("opponentTowerUpgradeFailed");
        const CGameProfile *profile = GetGameProfile();
        failed.AddAnalyticsString("start_game_timestamp", profile != nullptr ? profile->m_matchStartTime : "")
            .AddAnalyticsInt("towerID", record.TowerID)
            .AddAnalyticsInt("pathIndex", path)
            .AddAnalyticsInt("firstUpgradePath", tower->GetUpgradeLevel(0))
            .AddAnalyticsInt("secondUpgradePath", tower->GetUpgradeLevel(1));
        LogGameplay(failed);
    }
    // Set after the upgrades, so that tower and sub-towers go on from the sent seed whatever the
    // upgrades did before. The sub-towers are taken from the tower as it is now.
    const std::uint32_t seed = CGame::NormaliseSeed(static_cast<std::uint32_t>(record.RandSeed));
    tower->SetSeed(seed);
    for (CBaseTower *subTower : tower->m_subTowers)
        subTower->SetSeed(seed);
}

void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentTowerTargetModeChanged> *event, bool &)
{
    if (event->GetRecord() == nullptr)
        return;
    const SOpponentTowerTargetModeChanged &record = *event->GetRecord();
    CBaseTower *tower = FindTower(record.TowerID);
    // Only a mode the tower offers: anything else would leave it without a way to pick targets.
    if (tower == nullptr || record.TargetMode < 0)
        return;
    const std::vector<std::uint32_t> &modes = tower->GetAvailableTargetingModes();
    const auto mode = static_cast<std::uint32_t>(record.TargetMode);
    // A mode is one bit no higher than kNoTargetingMode: 4 can pass, while 6 has two bits and is
    // refused. The tower's own list narrows this further; an empty list sets no further limit.
    if (!std::has_single_bit(mode) || mode > STowerProperties::kNoTargetingMode ||
        (!modes.empty() && std::find(modes.begin(), modes.end(), mode) == modes.end()))
        return;
    tower->SetTargetingMode(mode, true);
}

void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentTowerSwitchedHand> *event, bool &)
{
    if (event->GetRecord() == nullptr)
        return;
    const SOpponentTowerSwitchedHand &record = *event->GetRecord();
    CBaseTower *tower = FindTower(record.TowerID);
    // SwitchHand toggles, whereas the record carries the wanted state. Comparing first keeps a
    // repeated record from turning the tower back.
    if (tower != nullptr && tower->m_properties.canSwitchHand && tower->m_mirrored != (record.Hand != 0))
        tower->SwitchHand();
}

// FlightPath has two meanings, chosen by the aircraft's current mode. While it follows a path the
// number is an index into the flight patterns; otherwise it is the flag of the flight mode to
// change to.
void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentFlightPathChanged> *event, bool &)
{
    if (event->GetRecord() == nullptr)
        return;
    const SOpponentFlightPathChanged &record = *event->GetRecord();
    CAircraft *plane = FindAircraft(record.TowerID);
    if (plane == nullptr)
        return;
    if (plane->GetFlightMode() == CAircraft::kFollowPath)
    {
        const CAircraftManager *aircraft = m_pBundle->m_pAircraftManager;
        // With three patterns the indices 0 to 2 pass. The aircraft manager needs no null test,
        // because FindAircraft found the plane in it.
        if (record.FlightPath < 0 || record.FlightPath >= aircraft->GetFlightPatterns().GetNodeCount())
        {
            QX_PRINT("Opponent flight path %d of aircraft %d refused: no such path", record.FlightPath,
                     record.TowerID);
            return;
        }
        plane->SetFlightPath(record.FlightPath, true);
        // Progress along the old path means nothing on the new one, so the plane starts the new
        // path at its beginning.
        plane->SetPathProgress(0.0f);
        return;
    }
    const auto mode = static_cast<std::uint32_t>(record.FlightPath);
    // Modes are single bits up to kPursuit. A value of 3 is refused for its two bits, and 0 or a
    // negative number by the sign test.
    if (record.FlightPath <= 0 || !std::has_single_bit(mode) || mode > CAircraft::kPursuit)
    {
        QX_PRINT("Opponent flight mode %d of aircraft %d refused: no such mode", record.FlightPath, record.TowerID);
        return;
    }
    const CVec2 here = plane->GetPosition();
    // Both patrol points are moved to where the plane is now before the mode changes, so that it
    // does not head for points left over from an earlier patrol. A patrol record can spread them
    // out again.
    plane->SetPatrolPoints(here, here);
    plane->SetFlightMode(mode, true);
}

// Replaces the lives with the sent total, it is not a difference. TakeEscapedZorbLives sends the
// same event type with the profile's own value, so a handler subscribed there simply writes back
// the number already stored.
void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentSyncRetrieved> *event, bool &)
{
    if (event->GetRecord() == nullptr)
        return;
    if (CGameProfile *profile = GetGameProfile())
        profile->m_lives = event->GetRecord()->Lives;
}

// Passes on how much a firing drained from the peer. The drain belongs to the side that fired, so
// it goes to the weapon tasks of the opposite side and the lives are not touched here.
void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentPlayerDamage> *event, bool &)
{
    const SOpponentPlayerDamage *record = event->GetRecord();
    if (record == nullptr || m_pBundle == nullptr)
        return;
    // Firing 0 is refused as no firing at all. A drain of 0 is valid: it tells the waiting side
    // that the firing took nothing.
    if (record->DamageID == 0 || record->Drain < 0)
    {
        QX_PRINT("Dropped a player-damage record: firing %u, drain %d", record->DamageID, record->Drain);
        return;
    }
    const SWeaponTaskSide &side = m_pBundle->m_taskSide;
    const SWeaponTaskSide *firing = side.match != nullptr ? side.match->Opposite(side) : nullptr;
    // AddPlayerDamageDrain returns false for a firing it already knows, so a repeated record is
    // not counted a second time.
    if (firing == nullptr || firing->weaponTaskManager == nullptr ||
        !firing->weaponTaskManager->AddPlayerDamageDrain(record->DamageID, record->Drain))
        QX_PRINT("Dropped a player-damage record: firing %u has no side to wait on it or is already known",
                 record->DamageID);
}

void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentEcoData> *event, bool &)
{
    if (event->GetRecord() == nullptr)
    {
        QX_PRINT("Opponent economy event refused: it carries no record");
        return;
    }
    CGameProfile *profile = GetGameProfile();
    const SOpponentEcoData &record = *event->GetRecord();
    // Cash must lie between 0 and kMaxSyncedAmount, while income may also be negative down to the
    // same amount: cash 0 with income -50 passes, cash -1 does not. Both values are judged before
    // either is stored, so a refused record leaves the profile unchanged.
    const bool sane = std::isfinite(record.Cash) && std::isfinite(record.Income) && record.Cash >= 0.0 &&
                      record.Cash <= kMaxSyncedAmount && std::fabs(record.Income) <= kMaxSyncedAmount;
    if (!sane)
    {
        QX_PRINT("Opponent economy record refused: cash %g, income %g", record.Cash, record.Income);
        return;
    }
    if (profile == nullptr)
        return;
    profile->SetMoney(record.Cash);
    // The sent income already includes the multiplier, while the profile stores the base. An
    // income of 300 at a multiplier of 1.5 is stored as 200.
    const float multiplier = profile->GetIncomeMultiplier();
    // At a multiplier of 0 there is no base to work out and the division would fail. The cash is
    // still taken over and the income stays as it was.
    if (multiplier > 0.0f)
    {
        profile->SetIncome(record.Income / static_cast<double>(multiplier));
        // Keeps the base income within the rules' bounds.
        profile->AddIncome(0.0);
    }
}

// Fires one weapon slot of a tower or aircraft. The record names a slot but no target point, so
// the weapons that need one are left to the redeploy and overclock handlers.
void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentUsedAbility> *event, bool &)
{
    if (event->GetRecord() == nullptr)
        return;
    const SOpponentUsedAbility &record = *event->GetRecord();
    // Towers and aircraft are kept by different managers, and the flag in the record tells which
    // one to search.
    CBaseTower *tower = record.IsAircraft != 0 ? FindAircraft(record.TowerID) : FindTower(record.TowerID);
    if (tower == nullptr || record.Slot < 0 || static_cast<std::size_t>(record.Slot) >= tower->m_weaponSlots.size())
        return;
    const CWeaponSlot *slot = tower->m_weaponSlots[static_cast<std::size_t>(record.Slot)];
    CWeapon *weapon = slot != nullptr ? slot->GetWeapon() : nullptr;
    if (weapon == nullptr)
        return;
    // Redeploy and overclock come with records of their own.
    const std::uint32_t type = weapon->m_properties.typeIndex;
    if (type == FlagNames::WeaponName::kRedeploy || type == FlagNames::WeaponName::kOverclock)
        return;
    // Only a weapon its player fires by hand, and only when it is ready.
    if (!weapon->m_properties.manuallyFired || weapon->m_state != CWeapon::kReady)
    {
        QX_PRINT("Opponent ability of tower %d refused: slot %d holds no ready manual weapon", record.TowerID,
                 record.Slot);
        return;
    }
    weapon->TryFire();
}

// Sets the aim of manually targeted towers. The sent point is an offset from the named tower, so
// the tower has to be found before the point can be placed on the board.
void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentTargetPositionChanged> *event, bool &)
{
    if (event->GetRecord() == nullptr)
        return;
    const SOpponentTargetPositionChanged &record = *event->GetRecord();
    CBaseTower *tower = FindTower(record.TowerID);
    if (tower == nullptr || !IsFinite(record.Position))
        return;
    const CVec2 point = tower->GetPosition() + record.Position;
    if (m_pBundle->m_pMap == nullptr || m_pBundle->m_pMap->IsOutsideBoard(point, 0.0f))
    {
        QX_PRINT("Opponent target point of tower %d refused: the point is off the board", record.TowerID);
        return;
    }
    // In the active mode the point concerns this tower alone. In the passive mode the named tower
    // serves as the origin of a point shared by all passive towers of the side, and for other
    // modes the record has no effect.
    if (tower->m_properties.targetingMode == CBaseTower::kTargetManualActive)
    {
        tower->SetTargetPosition(true, point.x, point.y);
        return;
    }
    if (tower->m_properties.targetingMode != CBaseTower::kTargetManualPassive)
        return;
    // Every mode-128 tower of the side that the point does not hit aims at it.
    const std::vector<CBaseTower *> &all = m_pBundle->m_pTowerManager->GetObjects();
    // Uses an index and a count taken beforehand: a tower added while the loop runs is not
    // visited, and growth of the list would not upset the loop.
    for (std::size_t i = 0, count = all.size(); i < count; ++i)
    {
        CBaseTower *other = all[i];
        if (other != nullptr && other->m_properties.targetingMode == CBaseTower::kTargetManualPassive &&
            !CTowerManager::IsPointOnTower(other, point.x, point.y, kManualAimScale, kManualAimSlop, nullptr))
            other->SetTargetPosition(false, point.x, point.y);
    }
}

// Sends an aircraft to a point. An offset that is not finite or leads off the board leaves its
// present target in force.
void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentMovementPositionChanged> *event, bool &)
{
    if (event->GetRecord() == nullptr)
        return;
    const SOpponentMovementPositionChanged &record = *event->GetRecord();
    CAircraft *plane = FindAircraft(record.TowerID);
    CVec2 point;
    if (plane == nullptr || !PointFromOwner(*plane, record.Position, point))
        return;
    plane->SetMovementTarget(true, point.x, point.y);
}

// Both points have to pass before either is set, so one bad point keeps the old pair instead of
// mixing old and new.
void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentPatrolPositionChanged> *event, bool &)
{
    if (event->GetRecord() == nullptr)
        return;
    const SOpponentPatrolPositionChanged &record = *event->GetRecord();
    CAircraft *plane = FindAircraft(record.TowerID);
    CVec2 first;
    CVec2 second;
    if (plane == nullptr || !PointFromOwner(*plane, record.PatrolPoint1, first) ||
        !PointFromOwner(*plane, record.PatrolPoint2, second))
        return;
    plane->SetPatrolPoints(first, second);
}

// Turns a sent offset into a board point. It is measured from the tower that owns the aircraft,
// because the aircraft's own position changes in flight and gives no fixed origin. When the result
// is false, point may already have been written and must not be used.
bool CNetworkGameController::PointFromOwner(const CAircraft &plane, CVec2 offset, CVec2 &point) const
{
    const CBaseTower *owner = plane.GetOwner();
    if (owner == nullptr || !IsFinite(offset))
    {
        QX_PRINT("Opponent point of aircraft %u refused: no pad or no finite offset", plane.GetId());
        return false;
    }
    point = owner->GetPosition() + offset;
    if (m_pBundle->m_pMap == nullptr || m_pBundle->m_pMap->IsOutsideBoard(point, 0.0f))
    {
        QX_PRINT("Opponent point of aircraft %u refused: the point is off the board", plane.GetId());
        return false;
    }
    return true;
}

// Finds aircraft that are flying; those still being placed or queued are not found, although
// IsTowerIdInUse counts their ids as taken. A result that is not null proves that the bundle and
// its aircraft manager exist.
CAircraft *CNetworkGameController::FindAircraft(std::int32_t id) const
{
    if (m_pBundle == nullptr || m_pBundle->m_pAircraftManager == nullptr || id < 0)
        return nullptr;
    for (CBaseTower *tower : m_pBundle->m_pAircraftManager->GetObjects())
    {
        auto *plane = dynamic_cast<CAircraft *>(tower);
        if (plane != nullptr && plane->GetId() == static_cast<std::uint32_t>(id))
            return plane;
    }
    return nullptr;
}

// Lets an aircraft carry a tower to a new place. The id of the carried tower is only tested for
// its sign here and then handed to StartRedeploy along with the target point.
void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentRedeploy> *event, bool &)
{
    if (event->GetRecord() == nullptr)
        return;
    const SOpponentRedeploy &record = *event->GetRecord();
    CAircraft *plane = FindAircraft(record.TowerID);
    CVec2 target;
    if (plane == nullptr || record.TargetTowerID < 0 || !PointFromOwner(*plane, record.Position, target))
        return;
    // Only an aircraft that carries towers; of its redeploy weapons, the first not already cooling down.
    bool carrier = false;
    for (const CWeaponSlot *slot : plane->m_weaponSlots)
    {
        CWeapon *weapon = slot != nullptr ? slot->GetWeapon() : nullptr;
        if (weapon == nullptr || weapon->m_properties.typeIndex != FlagNames::WeaponName::kRedeploy)
            continue;
        // Set before the cooldown is looked at, so one redeploy weapon is enough to make the
        // aircraft a carrier. With two of them and the first cooling down, the second starts its
        // cooldown; with both cooling down the record is still carried out.
        carrier = true;
        if (weapon->m_state != CWeapon::kCoolingDown)
        {
            weapon->StartCooldown();
            break;
        }
    }
    if (!carrier)
    {
        QX_PRINT("Opponent redeploy of aircraft %d refused: it holds no redeploy weapon", record.TowerID);
        return;
    }
    // A redeployment that replaces one under way returns to the mode that one would have returned to: taking
    // the redeploy mode itself as the one to return to would carry the tower again and again.
    const std::uint32_t current = plane->GetFlightMode();
    // A plane on patrol that starts a redeployment remembers patrol. If a second record arrives on
    // the way, its current mode is the redeploy mode, so the remembered patrol is passed on again.
    const std::uint32_t previous = current == CAircraft::kRedeployTower ? plane->m_previousFlightMode : current;
    plane->StartRedeploy(static_cast<std::uint32_t>(record.TargetTowerID), target, previous);
}

// Fires an overclock weapon at a point given as an offset from the firing tower. What lies at the
// point is not looked up here; that is left to the task.
void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentOverclock> *event, bool &)
{
    if (event->GetRecord() == nullptr)
        return;
    const SOpponentOverclock &record = *event->GetRecord();
    CBaseTower *tower = FindTower(record.TowerID);
    if (tower == nullptr || !IsFinite(record.Position))
    {
        QX_PRINT("Opponent overclock of tower %d refused: no such tower or no finite offset", record.TowerID);
        return;
    }
    const CVec2 point = tower->GetPosition() + record.Position;
    if (m_pBundle->m_pMap == nullptr || m_pBundle->m_pMap->IsOutsideBoard(point, 0.0f))
    {
        QX_PRINT("Opponent overclock of tower %d refused: the point is off the board", record.TowerID);
        return;
    }
    // The first overclock weapon of the tower that is ready fires its tasks at the point.
    for (const CWeaponSlot *slot : tower->m_weaponSlots)
    {
        CWeapon *weapon = slot != nullptr ? slot->GetWeapon() : nullptr;
        if (weapon == nullptr || weapon->m_properties.typeIndex != FlagNames::WeaponName::kOverclock ||
            weapon->m_state != CWeapon::kReady)
            continue;
        // Fires through StartTasks instead of TryFire because the target must be written into the
        // tasks. The point is captured by value, so the callback does not depend on this handler's
        // variables. Tasks of other kinds started by the same weapon are left as they are.
        weapon->StartTasks([point](CWeaponTask &task) {
            if (auto *overclock = dynamic_cast<COverclockTowerTask *>(&task))
            {
                overclock->m_targetChosen = true;
                overclock->m_targetPosition = point;
            }
        });
        // Nothing above starts the cooldown, so it is done here. Because a weapon must be ready to
        // be chosen, this also keeps a repeated record from firing the same one again at once.
        weapon->StartCooldown();
        return;
    }
    QX_PRINT("Opponent overclock of tower %d refused: it holds no ready overclock weapon", record.TowerID);
}

// Collects items the peer has picked up. An id that matches a collectable task is collected now,
// and a recent id without a task is remembered for later.
void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentCollectedCollectable> *event, bool &)
{
    const SOpponentCollectedCollectable *record = event->GetRecord();
    if (record == nullptr || m_pBundle == nullptr || m_pBundle->m_pWeaponTaskManager == nullptr)
        return;
    CWeaponTaskManager &tasks = *m_pBundle->m_pWeaponTaskManager;
    const CGameProfile *profile = GetGameProfile();
    const std::int32_t round = profile != nullptr ? profile->m_round : 0;
    // At most one message's worth of ids, each of this round or the two before (16-bit round field).
    const std::size_t count = std::min<std::size_t>(record->CollectableIDs.size(), NetworkEventLimits::kCollectables);
    std::vector<CWeaponTask *> collectables;
    // Gathered once before the loop and searched for each id. Asking for kCollectable is also what
    // makes the static casts below valid.
    tasks.GetTasksOfType(FlagNames::TaskType::kCollectable, collectables);
    for (std::size_t n = 0; n < count; ++n)
    {
        const std::uint64_t id = record->CollectableIDs[n];
        if (!CCollectableTask::IsRecentRound(id, round))
            continue;
        const auto found = std::find_if(collectables.begin(), collectables.end(), [id](const CWeaponTask *task)
                                        { return static_cast<const CCollectableTask *>(task)->m_collectableId == id; });
        if (found == collectables.end())
        {
            // The peer's pick-up may arrive before the collectable has appeared on this device, so
            // the id is kept instead of being lost.
            tasks.AddPendingCollectable(id);
            continue;
        }
        auto *collectable = static_cast<CCollectableTask *>(*found);
        // An item already collected is no longer available, so an id that comes twice is not paid
        // out twice.
        if (collectable->m_available)
            collectable->Collect();
    }
}

// Passes the peer's game time on after CNetTickGuard has judged it against the local match clock.
// The guard keeps its findings between ticks, so each tick must be judged once and in the order it
// arrives.
void CNetworkGameController::HandleEvent(tEvent<eNET_GameNetTick> *event, bool &)
{
    const SGameNetTick *record = event->GetRecord();
    const CGameProfile *profile = GetGameProfile();
    // Without a profile there is no local clock to judge by, and the tick is passed on as sent. A
    // null record also comes this way, and Forward ignores it.
    if (record == nullptr || profile == nullptr)
    {
        Forward(m_pDelegate, record, [this](INetworkEventDelegate &delegate, const SGameNetTick &tick)
                { delegate.HandleGameNetTick(m_side, tick.Tick); });
        return;
    }
    // Works on a copy, because Judge may move the game time, while the log line below needs the
    // time that was sent.
    LegacyNet::CGameNetTickMessage tick(record->Tick);
    // By Judge's contract, with the local clock at 100 a first tick of 97 is passed on as 99,
    // since at most one second of lag is let through, and a tick of 105 is dropped because it
    // leads by more than 4.
    switch (m_tickGuard.Judge(tick.GameTime, profile->m_matchClock))
    {
    case CNetTickGuard::eVerdict_Apply:
        if (m_pDelegate != nullptr)
            m_pDelegate->HandleGameNetTick(m_side, tick);
        return;
    case CNetTickGuard::eVerdict_Drop:
        QX_PRINT("Opponent tick dropped: its game time %f is not finite, goes back or leads the local %f by more "
                 "than %.0f s",
                 record->Tick.GameTime, profile->m_matchClock, CNetTickGuard::kImplausibleLag);
        return;
    case CNetTickGuard::eVerdict_Desync:
        QX_PRINT("Opponent ticks implausible for %.0f s: the match ends as a desync", CNetTickGuard::kDesyncAfter);
        AnalyticsEventBuilder desync("opponentTickDesync");
        desync.AddAnalyticsInt("selfSide", m_side);
        LogGameplay(desync);
        // Ending the match is left to the delegate. The handler then stops listening to ticks, so
        // one desync is reported once and not again with the next tick.
        if (m_pDelegate != nullptr)
            m_pDelegate->HandleMatchDesync(m_side);
        // Unsubscribing while delivering is deferred by the event manager.
        CObserver<CGameNetworkEvent<eNET_GameNetTick>>::Subscribe(nullptr);
        return;
    }
}

// The wave records pass through without changing the side's objects here. The delegate receives
// m_side as well, so one delegate can serve controllers of both sides.
void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentSentZorbWave> *event, bool &)
{
    Forward(m_pDelegate, event->GetRecord(), [this](INetworkEventDelegate &delegate, const auto &record)
            { delegate.HandleSentZorbWave(m_side, record); });
}

void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentSentCardZorbWave> *event, bool &)
{
    Forward(m_pDelegate, event->GetRecord(), [this](INetworkEventDelegate &delegate, const auto &record)
            { delegate.HandleSentCardZorbWave(m_side, record); });
}

void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentRemovedZorbWave> *event, bool &)
{
    Forward(m_pDelegate, event->GetRecord(), [this](INetworkEventDelegate &delegate, const auto &record)
            { delegate.HandleRemovedZorbWave(m_side, record); });
}

// Plays a power for the peer after three checks: the power is known, it aims at the kind of side
// the record names, and without cards it belongs to the loadout. Towers and trackers are touched
// only after the power has really been made.
void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentPlayedAPower> *event, bool &)
{
    if (event->GetRecord() == nullptr)
        return;
    const SOpponentPlayedAPower &record = *event->GetRecord();
    if (m_pBundle == nullptr || m_pBundle->m_pPowerFactory == nullptr)
        return;
    CPowerFactory &powers = *m_pBundle->m_pPowerFactory;
    const std::string name = powers.FlagToString(kPowerTypeTable, record.PowerType);
    const SPowerInfo *info = powers.GetInfoForType(record.PowerType);
    if (info == nullptr)
    {
        QX_PRINT("Opponent playing an unknown power: '%s'.", name.c_str());
        return;
    }
    // The needed kind is relative to the player of the power. For the controller of side 1,
    // TargetSide 1 needs a power that targets its own side, and TargetSide 0 one that targets the
    // opponent.
    const std::uint32_t neededSide =
        record.TargetSide == m_side ? FlagNames::PowerTarget::kSelf : FlagNames::PowerTarget::kOpponent;
    if (info->targetingSide != neededSide)
    {
        QX_PRINT("Opponent playing a power targeting incorrect side: '%s'.", name.c_str());
        AnalyticsEventBuilder wrongSide("opponentPlayedPowerWrongSide");
        wrongSide.AddAnalyticsString("powerType", name)
            .AddAnalyticsInt("powerTargetMode", static_cast<int>(info->targetingSide))
            .AddAnalyticsInt("selfSide", m_side)
            .AddAnalyticsInt("targetSide", record.TargetSide);
        LogGameplay(wrongSide);
        return;
    }
    const CGameRules *rules = m_pBundle->m_pGameRules;
    // Absent rules count as a match without cards, so the stricter path with the loadout check
    // applies.
    if (rules == nullptr || !rules->m_values.useCards)
    {
        const std::vector<std::string> &loadout = GetLoadout(true);
        // The loadout holds names, so each is turned into its flag and compared with the type of
        // the power, not with its text.
        const bool held = std::any_of(loadout.begin(), loadout.end(), [&](const std::string &power)
                                      { return powers.StringToFlag(kPowerTypeTable, power) == info->typeName; });
        if (!held)
        {
            QX_PRINT("Opponent playing a power they do not have in loadout: '%s'.", name.c_str());
            AnalyticsEventBuilder notHeld("opponentPlayedPowerNotInLoadout");
            notHeld.AddAnalyticsString("powerType", name);
            LogGameplay(notHeld);
            return;
        }
    }
    // Sides, the definition and a point inside the target playfield are checked where the power is made.
    if (!powers.FireReceivedPower(record.PowerType, record.Position, m_side, record.TargetSide,
                                  static_cast<std::uint32_t>(record.RandSeed)))
        return;
    // Reached only when FireReceivedPower succeeded. The placement state of the tower manager is
    // cleared then, while a refused power leaves a placement under way alone.
    if (m_pBundle->m_pTowerManager != nullptr)
    {
        m_pBundle->m_pTowerManager->ClearBeginPlaced();
        m_pBundle->m_pTowerManager->ClearPlacementFlags();
    }
    if (CGameProfile *profile = GetGameProfile())
    {
        // Looked up without creating an entry, as a power may have no tracker. It is then played
        // without being counted.
        const auto tracker = profile->m_powerTrackers.find(record.PowerType);
        if (tracker != profile->m_powerTrackers.end())
            tracker->second.Use(true);
    }
}

void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentDied> *, bool &)
{
    if (m_pDelegate != nullptr)
        m_pDelegate->HandleOpponentDied(m_side);
}

// No match state changes here. What a lost connection means for the match is up to the delegate.
void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentDisconnected> *, bool &)
{
    if (m_pDelegate != nullptr)
        m_pDelegate->HandleOpponentDisconnected(m_side);
}

void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentDisconnectGone> *, bool &)
{
    if (m_pDelegate != nullptr)
        m_pDelegate->HandleOpponentDisconnectGone(m_side);
}

void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentSurrendered> *event, bool &)
{
    Forward(m_pDelegate, event->GetRecord(), [this](INetworkEventDelegate &delegate, const auto &record)
            { delegate.HandleOpponentSurrendered(m_side, record); });
}

void CNetworkGameController::HandleEvent(tEvent<eNET_HostStartingARound> *event, bool &)
{
    Forward(m_pDelegate, event->GetRecord(), [this](INetworkEventDelegate &delegate, const auto &record)
            { delegate.HandleHostStartingARound(m_side, record); });
}

// Ends in the same delegate call as ReportRoundComplete, so the delegate treats a round reported
// by the peer and one finished locally alike.
void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentRoundComplete> *event, bool &)
{
    Forward(m_pDelegate, event->GetRecord(), [this](INetworkEventDelegate &delegate, const auto &record)
            { delegate.HandleOpponentRoundComplete(m_side, record); });
}

// Counts a boost as used by its category, unlike played powers, which are looked up by their exact
// type. Without a profile or a tracker it does nothing.
void CNetworkGameController::UsePowerTracker(std::uint64_t category)
{
    if (CGameProfile *profile = GetGameProfile())
    {
        if (SPowerTracker *tracker = profile->FindPowerRecord(category))
            tracker->Use(true);
    }
}

// The boost itself is left to the delegate; this side just counts its use. The counting does not
// depend on a delegate being set.
void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentActivatedTowerBoost> *event, bool &)
{
    Forward(m_pDelegate, event->GetRecord(), [this](INetworkEventDelegate &delegate, const auto &record)
            { delegate.HandleActivatedTowerBoost(m_side, record); });
    UsePowerTracker(FlagNames::PowerCategory::kTower);
}

void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentActivatedZorbBoost> *event, bool &)
{
    Forward(m_pDelegate, event->GetRecord(), [this](INetworkEventDelegate &delegate, const auto &record)
            { delegate.HandleActivatedZorbBoost(m_side, record); });
    UsePowerTracker(FlagNames::PowerCategory::kZorb);
}

void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentActivatedTowerMegaBoost> *event, bool &)
{
    Forward(m_pDelegate, event->GetRecord(), [this](INetworkEventDelegate &delegate, const auto &record)
            { delegate.HandleActivatedTowerMegaBoost(m_side, record); });
    // The mega boost is counted on the same category as the ordinary tower boost.
    UsePowerTracker(FlagNames::PowerCategory::kTower);
}

void CNetworkGameController::HandleEvent(tEvent<eNET_DisconnectHostResume> *event, bool &)
{
    Forward(m_pDelegate, event->GetRecord(), [this](INetworkEventDelegate &delegate, const auto &record)
            { delegate.HandleDisconnectHostResume(m_side, record); });
}

void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentLoaded> *event, bool &)
{
    Forward(m_pDelegate, event->GetRecord(), [this](INetworkEventDelegate &delegate, const auto &record)
            { delegate.HandleOpponentLoaded(m_side, record); });
}

void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentCardsChanged> *event, bool &)
{
    if (event->GetRecord() == nullptr)
        return;
    const SOpponentCardsChanged &record = *event->GetRecord();
    CEventManager *events = m_pBundle != nullptr ? m_pBundle->m_pEventManager : nullptr;
    if (events == nullptr)
        return;
    // The side is part of the event type, so listeners for side 0 and side 1 get separate events.
    // For other side numbers nothing is sent.
    if (m_side == 0)
        events->SendEvent(new CCardHandChangedEvent0(record.CardNames, record.SlotUnlocked));
    else if (m_side == 1)
        events->SendEvent(new CCardHandChangedEvent1(record.CardNames, record.SlotUnlocked));
}

void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentDeclaredEmptyRegions> *event, bool &)
{
    Forward(m_pDelegate, event->GetRecord(), [this](INetworkEventDelegate &delegate, const auto &record)
            { delegate.HandleDeclaredEmptyRegions(m_side, record); });
}

// Goes out on the bundle's event manager, so without a bundle the message is dropped.
void CNetworkGameController::HandleEvent(tEvent<eNET_CannedChatMessage> *event, bool &)
{
    if (event->GetRecord() == nullptr)
        return;
    const SCannedChatMessage &record = *event->GetRecord();
    if (m_pBundle != nullptr && m_pBundle->m_pEventManager != nullptr)
        m_pBundle->m_pEventManager->SendEvent(new CCannedChatMessageEvent(record.PackIndex, record.MessageIndex));
}

void CNetworkGameController::HandleEvent(tEvent<eNET_SpectatorStats> *event, bool &)
{
    if (event->GetRecord() == nullptr)
        return;
    const SSpectatorStats &record = *event->GetRecord();
    // Sent on the manager the controller is subscribed to, not on the bundle's, so live stats also
    // work before SetGame.
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CLiveStatsChangedEvent(record.Views, record.Likes));
}

void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentDeclaredLoadout> *event, bool &)
{
    if (event->GetRecord() == nullptr)
        return;
    // Kept: later tower and power records are checked against it. Only the first declaration counts.
    if (m_declaredLoadout.has_value())
    {
        QX_PRINT("Opponent loadout refused: it was already declared");
        return;
    }
    // Stored before it is forwarded, so GetLoadout already answers from the declaration if the
    // delegate's reaction leads back here. From now on the profile's own lists no longer count.
    m_declaredLoadout = *event->GetRecord();
    Forward(m_pDelegate, event->GetRecord(), [this](INetworkEventDelegate &delegate, const auto &record)
            { delegate.HandleDeclaredLoadout(m_side, record); });
}

void CNetworkGameController::HandleEvent(tEvent<eNET_OpponentRoundLimitHit> *event, bool &)
{
    Forward(m_pDelegate, event->GetRecord(), [this](INetworkEventDelegate &delegate, const auto &record)
            { delegate.HandleRoundLimitHit(m_side, record); });
}

// Takes lives for leaks counted on this device. With 5 lives a leak of 3 leaves 2 and just sends
// the new total; a leak of 8 gives -3, which is raised to 0, ends the match and informs the
// delegate.
void CNetworkGameController::TakeEscapedZorbLives(std::int32_t leakDamage)
{
    CGameProfile *profile = GetGameProfile();
    // Once the match is over, further leaks change nothing, which keeps the defeat below from
    // being reported twice.
    if (profile == nullptr || IsMatchOver())
        return;
    profile->m_lives -= leakDamage;
    if (profile->m_lives <= 0)
    {
        profile->m_lives = 0;
        // Once: later leaks find the match over.
        if (m_pGame != nullptr)
            m_pGame->EndMatch();
        else
            profile->m_matchEnded = true;
        // The same call as for a death reported by the peer, so the delegate handles both in one
        // place.
        if (m_pDelegate != nullptr)
            m_pDelegate->HandleOpponentDied(m_side);
        // The bundle needs no test here, because the profile was reached through it.
        if (m_pBundle->m_pEventManager != nullptr)
            m_pBundle->m_pEventManager->SendEvent(new CLostGameEvent(0, 0, 0, std::string(), false));
    }
    // This is the manager of the network events, not the bundle's. Without a subscription the
    // lives have still been taken, they are just not announced.
    if (m_pEventManager == nullptr)
        return;
    SOpponentSyncRetrieved lives;
    // Read after the clamp above, so listeners are told 0 and not a negative number.
    lives.Lives = profile->m_lives;
    m_pEventManager->SendEvent(new CGameNetworkEvent<eNET_OpponentSyncRetrieved>(&lives));
}

// Reports a round finished locally in the form of a received record. It sends the round manager's
// present number as it is, so it has to be called while that number still names the finished
// round.
void CNetworkGameController::ReportRoundComplete()
{
    if (m_pDelegate == nullptr || m_pBundle == nullptr || m_pBundle->m_pRoundManager == nullptr)
        return;
    SOpponentRoundComplete record;
    record.Round = m_pBundle->m_pRoundManager->m_roundNumber;
    m_pDelegate->HandleOpponentRoundComplete(m_side, record);
}
