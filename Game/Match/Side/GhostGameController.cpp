/*
 * Plays a recorded opponent through the handlers of the network controller, while the side's lives
 * follow from its own simulation. Three event managers feed it: SetGame listens to the side's own,
 * Subscribe to the stream's, and SubscribeLifeVampire to the local side's. The life handlers
 * change the side's profile directly and stop once the match is over. StepUpdate adds a timed
 * collection of the collectables after the base class's step.
 */
#include "Game/Match/Side/GhostGameController.h"

#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Events/OpponentEvents.h"
#include "Game/Match/Events/RoundEvents.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Maps/SimulationMetrics.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Platform/Shared/GameTime.h"

#include <algorithm>
#include <vector>

CGhostGameController::CGhostGameController(std::int32_t side, INetworkEventDelegate *delegate)
      : CNetworkGameController(side, delegate)
{
}

CGhostGameController::~CGhostGameController() = default;

void CGhostGameController::SetGame(CGame *game)
{
    CNetworkGameController::SetGame(game);
    CEventManager *sideEvents = GetBundle() != nullptr ? GetBundle()->m_pEventManager : nullptr;
    CObserver<CZorbEscapedEvent>::Subscribe(sideEvents);
    CObserver<CRoundEndedEvent>::Subscribe(sideEvents);
    CObserver<CGiveLivesEvent>::Subscribe(sideEvents);
}

void CGhostGameController::Subscribe(CEventManager *eventManager)
{
    // A record type left out of this list gets no handler here. Lives and round ends are left out
    // because the handlers below derive them from the simulation; taking them from the stream too
    // would count them twice.
    SubscribeHandlers(eventManager,
                      {eNET_OpponentBuiltATower, eNET_OpponentSoldATower, eNET_OpponentUpgradedATower,
                       eNET_OpponentTowerTargetModeChanged, eNET_OpponentTowerSwitchedHand,
                       eNET_OpponentFlightPathChanged, eNET_OpponentUsedAbility, eNET_OpponentTargetPositionChanged,
                       eNET_OpponentMovementPositionChanged, eNET_OpponentPatrolPositionChanged,
                       eNET_OpponentRedeploy, eNET_OpponentOverclock, eNET_OpponentCollectedCollectable,
                       eNET_OpponentSentZorbWave, eNET_OpponentRemovedZorbWave, eNET_OpponentPlayedAPower,
                       eNET_CannedChatMessage, eNET_OpponentActivatedTowerBoost, eNET_OpponentActivatedZorbBoost,
                       eNET_OpponentActivatedTowerMegaBoost});
}

void CGhostGameController::SubscribeLifeVampire(CEventManager *localSideEvents)
{
    CObserver<CAddLifeVampireEffect>::Subscribe(localSideEvents);
}

void CGhostGameController::StepUpdate(const GameTime &time)
{
    CNetworkGameController::StepUpdate(time);
    m_collectTimer += time.elapsed;
    // The test is strict, so a timer at exactly 2 s waits for one more step. The reset then drops
    // the excess instead of carrying it over.
    if (m_collectTimer <= kCollectInterval)
        return;
    m_collectTimer = 0.0f;
    if (GetBundle() == nullptr || GetBundle()->m_pWeaponTaskManager == nullptr)
        return;
    std::vector<CWeaponTask *> collectables;
    const CVec2 centre(static_cast<float>(SimulationMetrics::kLogicalWidth) / 2.0f,
                       static_cast<float>(SimulationMetrics::kLogicalHeight) / 2.0f);
    GetBundle()->m_pWeaponTaskManager->GetTasksNear(FlagNames::TaskType::kCollectable, centre, collectables,
                                                    kCollectRadius);
    // The query has filled its own list before the first Collect runs, and each task is tested on
    // its turn, so a change made by an earlier Collect is seen.
    for (CWeaponTask *task : collectables)
    {
        // The cast is unchecked and relies on the query asking for collectable tasks only.
        auto *collectable = static_cast<CCollectableTask *>(task);
        if (!collectable->IsTerminated() && collectable->m_available)
            collectable->Collect();
    }
}

void CGhostGameController::HandleEvent(CZorbEscapedEvent *event, bool &)
{
    if (event->m_zorb != nullptr)
        TakeEscapedZorbLives(static_cast<std::int32_t>(event->m_zorb->GetLeakDamage()));
}

void CGhostGameController::HandleEvent(CRoundEndedEvent *, bool &)
{
    ReportRoundComplete();
}

void CGhostGameController::HandleEvent(CAddLifeVampireEffect *event, bool &)
{
    CGameProfile *profile = GetGameProfile();
    // The event arrives through the local side's manager, so it must name this controller's side
    // before lives are taken here.
    if (event->m_side != GetSide() || profile == nullptr || IsMatchOver() || profile->m_lives < 2)
        return;
    // A vampire never takes the last life.
    const std::int32_t taken = std::min(event->m_amount, profile->m_lives - 1);
    // With 5 lives, an amount of 10 takes 4 and leaves 1. Zero or a negative amount changes
    // nothing, so the effect cannot add lives.
    if (taken >= 1)
        profile->m_lives -= taken;
}

void CGhostGameController::HandleEvent(CGiveLivesEvent *event, bool &)
{
    CGameProfile *profile = GetGameProfile();
    if (profile == nullptr || IsMatchOver())
        return;
    std::int64_t amount = event->m_amount;
    const CGameRules *rules = GetBundle()->m_pGameRules;
    // The cap needs both the event's flag and the side's rules; otherwise the full amount is
    // added. At 140 lives with a limit of 150, a gift of 20 adds 10.
    if (event->m_limitHealth && rules != nullptr)
        amount = CGame::LimitedGift(profile->m_lives, amount, rules->m_values.healthLimit);
    profile->m_lives = static_cast<std::int32_t>(profile->m_lives + amount);
}
