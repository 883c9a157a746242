#pragma once

#include "Game/Events/GameNetTickMessage.h"
#include "Game/Objects/Game/GameController.h"
#include "Game/Objects/Game/IncomeTimer.h"

#include <functional>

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

    const CIncomeTimer &GetIncomeTimer() const { return m_incomeTimer; }
    float GetTickTimer() const { return m_tickTimer; }
    const LegacyNet::CGameNetTickMessage &GetLastTick() const { return m_lastTick; }

private:
    void SendTick();

    CIncomeTimer m_incomeTimer;
    float m_tickTimer = 0.0f;
    bool m_firstTickSent = false;
    LegacyNet::CGameNetTickMessage m_lastTick;
    std::function<void(const LegacyNet::CGameNetTickMessage &)> m_tickSink;
    std::function<double()> m_latency;
};
