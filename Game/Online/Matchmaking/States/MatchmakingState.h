#pragma once

#include "Events/Observer.h"
#include "Game/Online/MatchmakingManager.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <memory>
#include <string>

class CDisconnectHelper;
class CEventManager;
class CLegacyNetworkQueue;
class CMatchmakingBlueprint;
class QXModuleMatchMaker;
struct GameTime;
struct QXError;

// Base of the matchmaking states: a name (also the key of the state's settings section), a matchmaker module of
// its own, a retry timer with an attempt budget, the successor the manager picks up, and the reaction to the
// end of a match attempt (successor eIdle). Time comes only from Process. Main thread only.
class CMatchmakingState : public CObserver<MatchmakingEvents::CFinishedMatchEvent>
{
public:
    enum eErrorType
    {
        eNoError = 0,
        eNoConnection = 1,
        eServiceUnavailable = 2,
        eRequestFailed = 3,
        eMatchFull = 4,
        eMatchDoesNotExist = 5,
        eOtherError = 6,
    };

    static constexpr float kDefaultRetryInterval = 6.0f;
    static constexpr const char *kAttemptsKey = "attempts_before_error";

    // The module names the scheduler the state's own module runs on; a null module is reported.
    CMatchmakingState(const std::string &name, QXModuleMatchMaker *module, CEventManager *eventManager,
                      const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper);
    // Disarms the state's requests and unsubscribes.
    ~CMatchmakingState() override;

    using CObserver<MatchmakingEvents::CFinishedMatchEvent>::HandleEvent;
    // Records eIdle as successor.
    void HandleEvent(MatchmakingEvents::CFinishedMatchEvent *event, bool &stop) override;

    // Retry timer and attempt budget; the budget is tested before the timer.
    virtual void Process(const GameTime &gameTime);
    virtual void Attempt() = 0;
    // Reads the state's own member of the "matchmaking" section.
    virtual void ApplyConfiguration(const json_spirit::mObject &settings);
    // The room's override, read like the section.
    virtual void ApplyRoomConfiguration(const json_spirit::mObject &room) { ApplyConfiguration(room); }
    virtual std::string GetDebugText() const { return std::string(); }
    virtual void Subscribe();
    virtual void Unsubscribe();
    virtual void SetEventManager(CEventManager *eventManager);
    virtual void SetDisconnectHelper(CDisconnectHelper *disconnectHelper) { m_disconnectHelper = disconnectHelper; }
    virtual void SetNetworkQueue(CLegacyNetworkQueue *) {}

    // Called by the manager when the state is replaced: no observer and no request of the state outlives it.
    void Retire();

    void SetAttempts(std::uint8_t attempts);
    void SetInfiniteAttempts(bool infinite) { m_infiniteAttempts = infinite; }
    void ClearAttempts();
    bool HasAttemptsLeft() const { return m_attemptsLeft != 0 || m_infiniteAttempts; }
    void SetRetryInterval(float seconds) { m_retryInterval = seconds; }
    // The next Process attempts at once.
    void TriggerAttempt() { m_elapsed = m_retryInterval; }
    // A second call replaces the first; the object becomes the manager's once it picks it up.
    void SetNextState(CMatchmakingManager::eState id, CMatchmakingState *state);
    // True with the recorded successor, handing its object over; false when none is recorded.
    bool GetNextState(CMatchmakingManager::eState &id, CMatchmakingState *&state);
    const CMatchmakingBlueprint *GetBlueprint() const { return m_blueprint; }

    const std::string &GetName() const { return m_name; }
    bool IsStopped() const { return m_stopped; }
    std::uint8_t GetAttempts() const { return m_attempts; }
    std::uint8_t GetAttemptsLeft() const { return m_attemptsLeft; }
    bool HasInfiniteAttempts() const { return m_infiniteAttempts; }
    float GetRetryInterval() const { return m_retryInterval; }
    // Whether a successor is recorded, and its id.
    bool HasNextState() const { return m_hasNextState; }
    CMatchmakingManager::eState PeekNextState() const { return m_nextStateID; }

    // The kind of a web-API error; unless quiet, the error's text is logged.
    static eErrorType ProcessQXError(const QXError *error, bool quiet);

protected:
    // The state's own member of a settings object, null when absent or not an object.
    const json_spirit::mObject *FindSection(const json_spirit::mObject &settings) const;
    // Reads an optional key; a value of another type is logged with the state's name and ignored.
    bool ReadInt(const json_spirit::mObject &section, const char *key, std::int64_t &value) const;
    bool ReadFloat(const json_spirit::mObject &section, const char *key, float &value) const;
    QXModuleMatchMaker &Module() { return *m_module; }
    CEventManager *GetEventManager() const { return m_eventManager; }
    CDisconnectHelper *GetDisconnectHelper() const { return m_disconnectHelper; }
    void SetStopped() { m_stopped = true; }
    // The end of a match: a public match or the creator's is cleaned up, a private match joined is left.
    void RecordCleanupOrLeave(const CMatchData &match);

private:
    CEventManager *m_eventManager;
    const CMatchmakingBlueprint *m_blueprint;
    CDisconnectHelper *m_disconnectHelper;
    std::unique_ptr<QXModuleMatchMaker> m_module;
    bool m_stopped = false;
    std::string m_name;
    bool m_hasNextState = false;
    CMatchmakingManager::eState m_nextStateID = CMatchmakingManager::eNone;
    std::unique_ptr<CMatchmakingState> m_nextState;
    double m_elapsed = kDefaultRetryInterval;
    std::uint8_t m_attempts = 0;
    std::uint8_t m_attemptsLeft = 0;
    bool m_infiniteAttempts = false;
    // The last attempt of the budget went out and is still within its retry interval.
    bool m_lastAttemptOut = false;
    float m_retryInterval = kDefaultRetryInterval;
};

using tState = CMatchmakingState;
// The state a quick-match state falls back to: eNone, eFindMatch or eCreateMatch.
using tFallbackState = CMatchmakingManager::eState;
