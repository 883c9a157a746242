#pragma once

#include "Game/Online/Matchmaking/States/MatchmakingState.h"

#include <memory>

class CPlayerProfileV1;

// Holds the state it wraps back for a wait, then hands it over. The wait is 0 below the medallion threshold;
// above it, it starts at "wait_timer_default_value" and grows by "wait_timer_multiplier" up to "wait_timer_max"
// from one search to the next, through the profile's stored wait and grow flag.
class CTimedWaitState : public CMatchmakingState
{
public:
    static constexpr const char *kName = "timed_wait_state";
    static constexpr std::int64_t kDefaultMedallionThreshold = 10000;

    // The wrapped state becomes this state's until it is handed over.
    CTimedWaitState(QXModuleMatchMaker *module, CEventManager *eventManager, const CMatchmakingBlueprint *blueprint,
                    CDisconnectHelper *disconnectHelper, CMatchmakingManager::eState nextStateID,
                    CMatchmakingState *nextState, CPlayerProfileV1 *profile);

    // Reads the timer keys from the given object itself; the wait is computed at the first application only.
    void ApplyConfiguration(const json_spirit::mObject &settings) override;
    void Process(const GameTime &gameTime) override;
    void Attempt() override {}

    float GetRemainingWait() const { return m_remainingWait; }
    bool IsComputed() const { return m_computed; }

private:
    void ComputeWait(std::int64_t medallionThreshold);

    CMatchmakingManager::eState m_nextStateID;
    std::unique_ptr<CMatchmakingState> m_wrapped;
    float m_defaultValue = 0.0f;
    float m_multiplier = 1.0f;
    float m_maximum = 120.0f;
    float m_remainingWait = 0.0f;
    bool m_computed = false;
    CPlayerProfileV1 *m_profile;
};
