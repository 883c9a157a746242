#pragma once

#include "Game/Online/Matchmaking/Buckets/ExpansionSchedule.h"
#include "Game/Online/Matchmaking/Buckets/ExpansionSettings.h"
#include "Game/Online/Matchmaking/States/MatchmakingState.h"

#include <cstdint>
#include <string>

struct QXResponseMatchmakingFindMatch;

// Quick match: asks the matchmaker for a waiting match in every bucket of the schedule opened so far, again
// each time another bucket opens, one request at a time. A found match goes to the join; after half the
// maximum wait the state creates a match itself (fallback eCreateMatch) or gives up (no fallback). The state
// ends itself: the base's attempts and retry timer are off.
class CFindMatchState : public CMatchmakingState
{
public:
    static constexpr const char *kName = "find_match";
    static constexpr std::uint32_t kDefaultMaxErrors = 3;
    static constexpr float kDefaultServerResponseTimeout = 5.0f;

    CFindMatchState(QXModuleMatchMaker *module, CEventManager *eventManager, const CMatchmakingBlueprint *blueprint,
                    CDisconnectHelper *disconnectHelper, std::string region, tExpansionSettings settings,
                    tExpansionSchedule schedule, tFallbackState fallback);

    void Process(const GameTime &gameTime) override;
    void Attempt() override {}
    void ApplyConfiguration(const json_spirit::mObject &settings) override;
    std::string GetDebugText() const override;

    // The matchmaker's own retries of one find, spread over the time until the next bucket opens (seconds):
    // 0.5 s is kept back for the answer, and the retries are at least 2 s apart.
    // Returns the window in milliseconds.
    static std::uint32_t ComputeRetries(float remaining, std::uint32_t &maxRetries, std::uint32_t &retryDelayMS);

    double GetSearchTime() const { return m_searchTime; }
    double GetNextRequestTime() const { return m_nextRequestTime; }
    bool IsRequestInFlight() const { return m_requestInFlight; }
    float GetServerResponseTimeout() const { return m_serverResponseTimeout; }
    std::uint32_t GetErrorCount() const { return m_errorCount; }

private:
    void SendRequest();
    void RequestCallback(const QXError *error, const QXResponseMatchmakingFindMatch &answer);
    void GiveUp();
    void CountError();

    tExpansionSettings m_settings;
    tExpansionSchedule m_schedule;
    std::uint32_t m_errorCount = 0;
    std::uint32_t m_maxErrorThreshold = kDefaultMaxErrors;
    std::string m_region;
    double m_totalTime = 0.0;
    double m_nextRequestTime = 0.0;
    double m_timeOffset = 0.0;
    double m_searchTime = 0.0;
    bool m_requestInFlight = false;
    float m_serverResponseTimeout = kDefaultServerResponseTimeout;
    bool m_canMatchWithGuildMates = false;
    tFallbackState m_fallback;
    bool m_gaveUp = false;
};
