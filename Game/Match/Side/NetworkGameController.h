#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Match/Side/GameController.h"
#include "Game/Match/Side/IncomeTimer.h"
#include "Game/Match/Side/NetTickGuard.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CAircraft;
class CBaseTower;
class CGameProfile;
class CGameSystemPointers;
namespace LegacyNet
{
class CGameNetTickMessage;
}

// What the match screen does with the events of a controller that concern the whole match. Every call takes
// the controller's side first.
class INetworkEventDelegate
{
public:
    virtual ~INetworkEventDelegate() = default;

    virtual void HandleActivatedTowerBoost(std::int32_t side, const SOpponentActivatedTowerBoost &record) = 0;
    virtual void HandleActivatedTowerMegaBoost(std::int32_t side, const SOpponentActivatedTowerMegaBoost &record) = 0;
    virtual void HandleActivatedZorbBoost(std::int32_t side, const SOpponentActivatedZorbBoost &record) = 0;
    virtual void HandleOpponentDied(std::int32_t side) = 0;
    virtual void HandleOpponentDisconnected(std::int32_t side) = 0;
    virtual void HandleOpponentDisconnectGone(std::int32_t side) = 0;
    virtual void HandleOpponentSurrendered(std::int32_t side, const SOpponentSurrendered &record) = 0;
    virtual void HandleHostStartingARound(std::int32_t side, const SHostStartingARound &record) = 0;
    virtual void HandleOpponentRoundComplete(std::int32_t side, const SOpponentRoundComplete &record) = 0;
    virtual void HandleGameNetTick(std::int32_t side, const LegacyNet::CGameNetTickMessage &tick) = 0;
    virtual void HandleDisconnectHostResume(std::int32_t side, const SDisconnectHostResume &record) = 0;
    virtual void HandleOpponentLoaded(std::int32_t side, const SOpponentLoaded &record) = 0;
    virtual void HandleSentZorbWave(std::int32_t side, const SOpponentSentZorbWave &record) = 0;
    virtual void HandleSentCardZorbWave(std::int32_t side, const SOpponentSentCardZorbWave &record) = 0;
    virtual void HandleRemovedZorbWave(std::int32_t side, const SOpponentRemovedZorbWave &record) = 0;
    virtual void HandleDeclaredEmptyRegions(std::int32_t side, const SOpponentDeclaredEmptyRegions &record) = 0;
    virtual void HandleDeclaredLoadout(std::int32_t side, const SOpponentDeclaredLoadout &record) = 0;
    virtual void HandleRoundLimitHit(std::int32_t side, const SOpponentRoundLimitHit &record) = 0;
    // The other device's ticks stayed implausible for too long (CNetTickGuard): the match ends as a desync.
    virtual void HandleMatchDesync(std::int32_t side) = 0;
};

// Drives a side whose decisions are made on another device (or in a recording): it applies the records of the
// other player's actions to its side's copy of the match, with the same tower ids, seeds and levels, hands
// the events about the whole match to its delegate, and pays the side's income on the rules' timer. Records
// are peer input: each is checked against the side (ids, loadout, placement, ranges) before anything is made
// or changed, and a refused one is logged and reported to analytics. Main thread only.
class CNetworkGameController : public CGameController,
                               public CObserver<CGameNetworkEvent<eNET_OpponentBuiltATower>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentSoldATower>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentUpgradedATower>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentTowerTargetModeChanged>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentTowerSwitchedHand>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentFlightPathChanged>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentSyncRetrieved>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentUsedAbility>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentTargetPositionChanged>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentMovementPositionChanged>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentPatrolPositionChanged>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentRedeploy>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentOverclock>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentCollectedCollectable>>,
                               public CObserver<CGameNetworkEvent<eNET_GameNetTick>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentSentZorbWave>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentSentCardZorbWave>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentRemovedZorbWave>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentPlayedAPower>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentDied>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentDisconnected>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentDisconnectGone>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentSurrendered>>,
                               public CObserver<CGameNetworkEvent<eNET_HostStartingARound>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentRoundComplete>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentActivatedTowerBoost>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentActivatedZorbBoost>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentActivatedTowerMegaBoost>>,
                               public CObserver<CGameNetworkEvent<eNET_DisconnectHostResume>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentLoaded>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentCardsChanged>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentDeclaredEmptyRegions>>,
                               public CObserver<CGameNetworkEvent<eNET_CannedChatMessage>>,
                               public CObserver<CGameNetworkEvent<eNET_SpectatorStats>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentDeclaredLoadout>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentRoundLimitHit>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentEcoData>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentPlayerDamage>>
{
public:
    template <eNetworkEventType kType> using tEvent = CGameNetworkEvent<kType>;

    CNetworkGameController(std::int32_t side, INetworkEventDelegate *delegate);
    ~CNetworkGameController() override;

    // Pays the side's income on the rules' "GiveCashTimer", unless the side is stopped or its match is over
    // (the rule of the local player's controller, so that both devices pay a side in the same step).
    void StepUpdate(const GameTime &time) override;
    // The side's model; its bundle becomes the controller's.
    void SetGame(CGame *game) override;
    // Subscribes every handler with the manager (null: none) and keeps it as the controller's event manager.
    void Subscribe(CEventManager *eventManager) override;

    // The side's bundle, through which every system of the side is reached; not owned. SetGame takes the
    // model's; a side without a model (a test, a tool) hands it in here before SetGame.
    void SetSystemPointers(CGameSystemPointers *bundle) { m_pBundle = bundle; }

    std::int32_t GetSide() const { return m_side; }
    CEventManager *GetEventManager() const { return m_pEventManager; }
    double GetIncomeTimer() const { return m_incomeTimer.GetSeconds(); }

    void HandleEvent(tEvent<eNET_OpponentBuiltATower> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentSoldATower> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentUpgradedATower> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentTowerTargetModeChanged> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentTowerSwitchedHand> *event, bool &stop) override;
    // A path index for an aircraft following its path (a pattern of the aircraft manager), else a flight mode.
    void HandleEvent(tEvent<eNET_OpponentFlightPathChanged> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentSyncRetrieved> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentUsedAbility> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentTargetPositionChanged> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentMovementPositionChanged> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentPatrolPositionChanged> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentRedeploy> *event, bool &stop) override;
    // Stand-in: the overclock task's firing is not built yet; only the weapon's cooldown starts.
    void HandleEvent(tEvent<eNET_OpponentOverclock> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentCollectedCollectable> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_GameNetTick> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentSentZorbWave> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentSentCardZorbWave> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentRemovedZorbWave> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentPlayedAPower> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentDied> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentDisconnected> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentDisconnectGone> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentSurrendered> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_HostStartingARound> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentRoundComplete> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentActivatedTowerBoost> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentActivatedZorbBoost> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentActivatedTowerMegaBoost> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_DisconnectHostResume> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentLoaded> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentCardsChanged> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentDeclaredEmptyRegions> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_CannedChatMessage> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_SpectatorStats> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentDeclaredLoadout> *event, bool &stop) override;
    void HandleEvent(tEvent<eNET_OpponentRoundLimitHit> *event, bool &stop) override;
    // The side's money and income (base income times its multiplier) as the other device has them; a record
    // with a value that is not finite or lies outside kMaxSyncedAmount (money below 0) is dropped.
    void HandleEvent(tEvent<eNET_OpponentEcoData> *event, bool &stop) override;
    // The drain the side took from a player-damage firing of the other side, kept for that firing; a record
    // with no firing id or a negative drain is dropped.
    void HandleEvent(tEvent<eNET_OpponentPlayerDamage> *event, bool &stop) override;

    // The largest money or income, either way, that an economy record may set.
    static constexpr double kMaxSyncedAmount = 1.0e12;

protected:
    // Makes a tower of the type, owned by the caller; null when the type has no definition. The side's tower
    // factory by default.
    virtual CBaseTower *CreateTower(std::uint64_t type);
    // Whether what befalls the side is decided on the other device and arrives in its records: true when the
    // player-damage records are heard; a side this device plays out itself overrides it with false.
    virtual bool IsPlayedOnPeer() const;

    // Subscribes only the handlers of these types; the others stay unsubscribed.
    void SubscribeHandlers(CEventManager *eventManager, const std::vector<eNetworkEventType> &types);

    CGameSystemPointers *GetBundle() const { return m_pBundle; }
    CGameProfile *GetGameProfile() const;
    // The side's match is over (its model's flag, or its profile's match-ended flag).
    bool IsMatchOver() const;
    // The side loses the Zorb's leak damage; at 0 lives the delegate hears of the death and the side's
    // event manager of the loss (once); then every observer of the controller's stream gets the side's lives
    // as if the opponent's device had reported them. For a side no opponent device reports on.
    void TakeEscapedZorbLives(std::int32_t leakDamage);
    // Tells the delegate the side's current round is complete.
    void ReportRoundComplete();

    INetworkEventDelegate *m_pDelegate;

private:
    // The names of the tower (category 0) or power (category 1) loadout the sender declared, else the
    // side's own loadout from the match setup.
    const std::vector<std::string> &GetLoadout(bool powers) const;
    // Why the tower record may not be applied; empty when it may.
    std::string CheckBuiltTower(const SOpponentBuiltATower &record, const std::string &typeName) const;
    bool IsTowerIdInUse(std::int32_t id) const;
    void RefuseTower(const SOpponentBuiltATower &record, const std::string &typeName, const std::string &reason);
    // Deletes a tower that was made but not placed, with the sub-tower aircraft it queued.
    void DiscardTower(CBaseTower *tower);
    CBaseTower *FindTower(std::int32_t id) const;
    CAircraft *FindAircraft(std::int32_t id) const;
    // The aircraft's pad position plus the offset; false (logged) without a pad, for an offset that is not
    // finite or a point off the side's board.
    bool PointFromOwner(const CAircraft &plane, CVec2 offset, CVec2 &point) const;
    // Upgrades the path until it reaches the level or an upgrade is refused; false when one was refused.
    bool UpgradeTo(CBaseTower &tower, int path, std::int32_t level, bool addPrice);
    void UsePowerTracker(std::uint64_t category);
    // Tells the side's tasks whether the side is played on the other device.
    void MarkPlayedOnPeer();

    std::int32_t m_side;
    CGameSystemPointers *m_pBundle = nullptr;
    CEventManager *m_pEventManager = nullptr;
    CIncomeTimer m_incomeTimer;
    CNetTickGuard m_tickGuard;
    std::optional<SOpponentDeclaredLoadout> m_declaredLoadout;
};
