/*
 * Runs a side on two clocks. Each frame adds to a timer that sends out a snapshot of the side's
 * clock, round, money and income. Input arrives between steps through the queueing methods, which
 * only store it; StepUpdate then applies it in a fixed order, writes it to m_commandLog under the
 * current step index, and afterwards pays income and handles the hand slots. Input therefore
 * changes the match only inside a step.
 */
#include "Game/Match/Side/PlayerGameController.h"

#include "Events/EventManager.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Weapons/WeaponTasks/CollectCollectableTask.h"
#include "Game/Match/Weapons/WeaponTasks/CollectableTask.h"
#include "Platform/Shared/GameTime.h"

CPlayerGameController::~CPlayerGameController() = default;

void CPlayerGameController::FrameUpdate(const GameTime &time)
{
    m_tickTimer += time.elapsed;
    if (m_tickTimer < kTickInterval)
        return;
    // The timer restarts at zero and drops the excess: with an interval of 0.5, a sum of 0.53 does
    // not carry 0.03 over. Ticks are thus at least one interval apart, and a long frame sends one
    // tick, not several.
    m_tickTimer = 0.0f;
    SendTick();
}

void CPlayerGameController::SendTick()
{
    const CGameProfile *profile = m_pGame != nullptr ? m_pGame->GetGameProfile() : nullptr;
    if (profile == nullptr)
        return;
    LegacyNet::CGameNetTickMessage tick;
    tick.GameTime = profile->m_matchClock;
    const double latency = m_latency ? m_latency() : GetAverageLatency();
    // Seconds become whole milliseconds with the fraction cut off: 0.25 gives 250.
    tick.LatencyMs = static_cast<std::uint32_t>(latency * 1000.0);
    tick.Speed = profile->m_speedFactor;
    tick.Round = profile->m_round;
    tick.Cash = profile->m_money;
    tick.Income = profile->GetIncome();
    // Encode gets the previous tick, or null for the first one, so m_lastTick may be overwritten
    // only after this call.
    tick.Encode(m_firstTickSent ? &m_lastTick : nullptr);
    // A sink, when set, replaces the side's network queue; a tick never goes to both.
    if (m_tickSink)
        m_tickSink(tick);
    else if (m_pGame->GetSide() != nullptr)
        SendGameNetTick(tick, m_pGame->GetSide()->m_pNetworkQueue);
    m_lastTick = tick;
    m_firstTickSent = true;
}

void CPlayerGameController::ClaimCollectables(const std::vector<std::uint64_t> &ids)
{
    // Claims of several calls add up until the next step; duplicates are kept.
    m_claimedCollectables.insert(m_claimedCollectables.end(), ids.begin(), ids.end());
}

void CPlayerGameController::QueuePointerCollect(CVec2 pointer)
{
    // Only the last pointer position before a step counts, as each call overwrites the one before.
    m_pointer = pointer;
    m_pointerQueued = true;
}

void CPlayerGameController::CollectAtPointer()
{
    if (!m_pointerQueued)
        return;
    m_pointerQueued = false;
    SStepCommand command;
    command.step = m_stepIndex;
    command.isPointer = true;
    command.pointer = m_pointer;
    // Logged before the side is checked, so the log holds the command even when there is nothing
    // to collect with.
    m_commandLog.push_back(command);
    CGameSystemPointers *side = m_pGame != nullptr ? m_pGame->GetSide() : nullptr;
    CWeaponTaskManager *tasks = side != nullptr ? side->m_pWeaponTaskManager : nullptr;
    if (tasks == nullptr)
        return;
    // Running pointer collectors turn to the new position as well; the new collector is not in the
    // list yet.
    for (CWeaponTask *task : tasks->GetObjects())
        if (auto *collector = dynamic_cast<CCollectCollectableTask *>(task);
            collector != nullptr && collector->m_followPointer && !collector->IsTerminated())
            collector->SetPointerDestination(m_pointer);
    auto *collector = new CCollectCollectableTask();
    collector->m_typeIndex = FlagNames::TaskType::kCollectCollectables;
    collector->m_pSystemPointers = side;
    collector->m_pSide = &side->GetTaskSide();
    collector->m_speed = kPointerCollectSpeed;
    collector->m_range = kPointerCollectReach;
    collector->m_followPointer = true;
    collector->SetPointerDestination(m_pointer);
    // The fields above must be set first, because firing can already end the collector.
    collector->FireAt(nullptr, m_pointer, CVec2());
    // Nothing within reach: the collector ends at once.
    if (collector->IsTerminated())
    {
        // The collector was not added to the manager yet, so it must be deleted here.
        delete collector;
        return;
    }
    tasks->Add(collector);
}

void CPlayerGameController::QueueTouch(const STowerTouch &touch)
{
    m_queuedTouches.push_back(touch);
}

void CPlayerGameController::ApplyTouches()
{
    std::vector<STowerTouch> touches;
    // Swapping empties the queue first, so a touch queued during handling waits for the next step
    // and does not disturb the loop.
    touches.swap(m_queuedTouches);
    const CGameSystemPointers *side = m_pGame != nullptr ? m_pGame->GetSide() : nullptr;
    for (const STowerTouch &touch : touches)
    {
        SStepCommand command;
        command.step = m_stepIndex;
        command.isTouch = true;
        command.touch = touch;
        m_commandLog.push_back(std::move(command));
        if (side == nullptr)
            continue;
        if (side->m_pTowerManager != nullptr)
            side->m_pTowerManager->HandleInput(touch);
        if (side->m_pAircraftManager != nullptr)
            side->m_pAircraftManager->SteerToTouch(touch);
    }
}

void CPlayerGameController::CollectClaimed()
{
    std::vector<std::uint64_t> claimed;
    // The claims are used up here even if the side cannot collect; they are not retried in a later
    // step.
    claimed.swap(m_claimedCollectables);
    if (!claimed.empty())
    {
        SStepCommand command;
        command.step = m_stepIndex;
        command.claims = claimed;
        m_commandLog.push_back(std::move(command));
    }
    const CGameSystemPointers *side = m_pGame != nullptr ? m_pGame->GetSide() : nullptr;
    if (claimed.empty() || side == nullptr || side->m_pWeaponTaskManager == nullptr)
        return;
    std::vector<std::uint64_t> collected = CCollectableTask::CollectClaimed(*side->m_pWeaponTaskManager, claimed);
    // The event carries what was really collected, not what was claimed.
    if (!collected.empty() && side->m_pEventManager != nullptr)
        side->m_pEventManager->SendEvent(new CCollectedCollectablesEvent(std::move(collected)));
}

void CPlayerGameController::StepUpdate(const GameTime &time)
{
    // Counted up before the input is applied, so commands carry the number of the step they take
    // effect in.
    ++m_stepIndex;
    ApplyTouches();
    CollectClaimed();
    CollectAtPointer();
    // Input above is applied even when the side is not earning. The code below uses the model and
    // profile unchecked and relies on this test.
    if (!CIncomeTimer::IsEarning(m_pGame))
        return;
    CGameProfile &profile = *m_pGame->GetGameProfile();
    const CGameRules *rules = m_pGame->GetGameRules();
    // Without rules the timer does not advance either, and that time is not made up later.
    if (rules != nullptr && m_incomeTimer.Advance(time.elapsed, rules->m_values.giveCashTimer))
        CIncomeTimer::PayIncome(*m_pGame);

    bool unlocked = false;
    for (std::size_t slot = 0; slot < CGameProfile::kHandSlotCount; ++slot)
        if (profile.IsHandSlotUnlocked(slot) && profile.IsHandSlotReady(slot))
        {
            profile.LockHandSlot(slot);
            unlocked = true;
        }
    // At most one event goes out per step, however many slots changed.
    CEventManager *events = m_pGame->GetSide() != nullptr ? m_pGame->GetSide()->m_pEventManager : nullptr;
    if (unlocked && events != nullptr)
        events->SendEvent(new CardHandUnlockedEvent());
}

// Nothing is subscribed or kept: events are sent through the side's own manager, looked up at each
// use.
void CPlayerGameController::Subscribe(CEventManager *)
{
}
