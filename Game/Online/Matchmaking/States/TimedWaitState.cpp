/*
 * Delays a successor that is already built: the state owns it, counts the wait down in Process and
 * then records it. The wait comes from the player's profile, which also stores the wait for the
 * next time, so repeated waits can grow up to a maximum. ApplyConfiguration has to run first, as
 * it computes the wait.
 */
#include "Game/Online/Matchmaking/States/TimedWaitState.h"

#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Platform/Shared/GameTime.h"

#include <algorithm>
#include <limits>

CTimedWaitState::CTimedWaitState(QXModuleMatchMaker *module, CEventManager *eventManager,
                                 const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper,
                                 CMatchmakingManager::eState nextStateID, CMatchmakingState *nextState,
                                 CPlayerProfileV1 *profile)
    : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_nextStateID(nextStateID),
      m_wrapped(nextState), m_profile(profile)
{
    SetInfiniteAttempts(true);
    SetRetryInterval(std::numeric_limits<float>::max());
}

void CTimedWaitState::ApplyConfiguration(const json_spirit::mObject &settings)
{
    CMatchmakingState::ApplyConfiguration(settings);
    std::int64_t threshold = kDefaultMedallionThreshold;
    ReadInt(settings, "wait_timer_medallion_threshold", threshold);
    ReadFloat(settings, "wait_timer_default_value", m_defaultValue);
    ReadFloat(settings, "wait_timer_multiplier", m_multiplier);
    ReadFloat(settings, "wait_timer_max", m_maximum);
    // Computed once per state, since each computation also advances the wait stored in the
    // profile. Later settings change the fields but not the running wait.
    if (!m_computed)
        ComputeWait(threshold);
}

// With default 5, multiplier 2 and maximum 30, a stored 0 waits 5 and stores 5. A stored 20 waits
// 20 and stores 30 if the wait grows; otherwise it stores 20 again and sets the flag, so the next
// one grows.
void CTimedWaitState::ComputeWait(std::int64_t medallionThreshold)
{
    m_computed = true;
    const std::uint32_t medallions = GetBlueprint() != nullptr ? GetBlueprint()->medallions : 0;
    float stored = m_profile != nullptr ? m_profile->m_matchmakingWaitTime : -1.0f;
    // The sign is tested first, because a negative threshold would become a huge unsigned number
    // and every player would skip the wait.
    if (medallionThreshold > 0 && static_cast<std::uint64_t>(medallions) < static_cast<std::uint64_t>(medallionThreshold))
    {
        m_remainingWait = 0.0f;
        stored = 0.0f;
    }
    else
    {
        m_remainingWait = stored;
        if (stored <= 0.0f)
        {
            m_remainingWait = m_defaultValue;
            stored = m_defaultValue;
        }
        else if (m_profile == nullptr || m_profile->m_matchmakingWaitGrows)
        {
            stored = std::min(m_maximum, stored * m_multiplier);
        }
        else
        {
            m_profile->m_matchmakingWaitGrows = true;
        }
    }
    if (m_profile != nullptr)
        m_profile->m_matchmakingWaitTime = stored;
}

void CTimedWaitState::Process(const GameTime &gameTime)
{
    // Empty once the successor has been handed over, so it is recorded only once.
    if (!m_wrapped)
        return;
    m_remainingWait -= gameTime.elapsed;
    if (m_remainingWait <= 0.0f)
        SetNextState(m_nextStateID, m_wrapped.release());
}
