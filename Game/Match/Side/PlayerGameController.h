#pragma once

#include "Game/Match/Events/GameNetTickMessage.h"
#include "Game/Match/Side/GameController.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Side/IncomeTimer.h"

#include <cstdint>
#include <functional>
#include <vector>

// The local player's controller: keeps the side's economy running (income payments, the card hand's
// unlocking) and sends the game tick every 2 s of frame time, the first one full, later ones with only the
// values that changed since the tick before.
class CPlayerGameController : public CGameController
{
public:
    static constexpr float kTickInterval = 2.0f; // seconds

    CPlayerGameController() = default;
    ~CPlayerGameController() override;

    // Runs the tick timer with the frame's time.
    void FrameUpdate(const GameTime &time) override;
    // Income and card hand, unless the side is stopped or its match is over.
    void StepUpdate(const GameTime &time) override;
    void Subscribe(CEventManager *eventManager) override;

    // Where ticks go; by default the side's network queue.
    void SetTickSink(std::function<void(const LegacyNet::CGameNetTickMessage &)> sink) { m_tickSink = std::move(sink); }
    // The game-wide latency average in seconds; by default the game's own.
    void SetLatencySource(std::function<double()> source) { m_latency = std::move(source); }

    // Collectables the player tapped: claimed now, collected at the side's next step, where the ids taken are
    // sent in one collected-collectables event.
    void ClaimCollectables(const std::vector<std::uint64_t> &ids);
    const std::vector<std::uint64_t> &GetClaimedCollectables() const { return m_claimedCollectables; }

    // A mouse-like pointer at the board point: at the side's next step the pointer collectors follow it, and one
    // more (kPointerCollectSpeed units a second, kPointerCollectReach units of reach) claims the first free
    // collectable near it and pulls it to the pointer. The last point of a step counts.
    void QueuePointerCollect(CVec2 pointer);
    static constexpr float kPointerCollectSpeed = 600.0f;
    static constexpr float kPointerCollectReach = 20.0f;

    // A touch on the board (held, hovering or just released): handed to the side's tower and aircraft managers
    // at the side's next step, never from input read in the step.
    void QueueTouch(const STowerTouch &touch);
    const std::vector<STowerTouch> &GetQueuedTouches() const { return m_queuedTouches; }
    // What the player did, by the index of the step it took effect at (counted from 1), for a recording.
    struct SStepCommand
    {
        std::uint64_t step = 0;
        bool isTouch = false;   // else a collectable claim or a pointer
        bool isPointer = false; // the pointer's point
        STowerTouch touch;
        CVec2 pointer;
        std::vector<std::uint64_t> claims;
    };
    const std::vector<SStepCommand> &GetCommandLog() const { return m_commandLog; }
    std::uint64_t GetStepIndex() const { return m_stepIndex; }

    const CIncomeTimer &GetIncomeTimer() const { return m_incomeTimer; }
    float GetTickTimer() const { return m_tickTimer; }
    const LegacyNet::CGameNetTickMessage &GetLastTick() const { return m_lastTick; }
    // A tick at once (the match resumes after a disconnect), besides the timed ones.
    void SendTick();

private:
    void CollectClaimed();
    void ApplyTouches();
    void CollectAtPointer();

    CIncomeTimer m_incomeTimer;
    float m_tickTimer = 0.0f;
    bool m_firstTickSent = false;
    LegacyNet::CGameNetTickMessage m_lastTick;
    std::function<void(const LegacyNet::CGameNetTickMessage &)> m_tickSink;
    std::function<double()> m_latency;
    std::vector<std::uint64_t> m_claimedCollectables;
    std::vector<STowerTouch> m_queuedTouches;
    CVec2 m_pointer;
    bool m_pointerQueued = false;
    std::vector<SStepCommand> m_commandLog;
    std::uint64_t m_stepIndex = 0;
};
