/*
 * Runs the retry timing, settings and hand-over that the matchmaking states share. Process takes
 * the elapsed time, spends the attempt budget, cancels the previous attempt's requests and calls
 * the derived Attempt. Running out of attempts stops the state and sends an error event, then a
 * finished-match event. SetNextState only records a successor; it stays owned by this object until
 * GetNextState hands it over. Retire and the destructor end both subscriptions and requests.
 */
#include "Game/Online/Matchmaking/States/MatchmakingState.h"

#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/States/CleanupMatchState.h"
#include "Networking/QXAPI/Modules/QXModule.h"
#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"
#include "Networking/QXAPI/QXError.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"

#include <limits>

namespace
{
constexpr const char *kReasonMatchDoesNotExist = "ERR_MATCHMAKING_ADD_PLAYER_REASON_-1";
constexpr const char *kReasonMatchFull = "ERR_MATCHMAKING_ADD_PLAYER_REASON_-5";
// A transfer that got no response carries libcurl's code as its status: 1 to 99.
constexpr int kFirstTransferCode = 1;
constexpr int kLastTransferCode = 99;
// Both limits fit std::uint8_t, so the cast in ApplyConfiguration cannot truncate. A budget of 0
// would end the state on its first Process without a single attempt.
constexpr std::int64_t kMinAttempts = 1;
constexpr std::int64_t kMaxAttempts = std::numeric_limits<std::uint8_t>::max();
}

// The state cancels requests through its own module, built here on the given scheduler. The null
// test sits in the initializer because that runs before the assertion in the body.
CMatchmakingState::CMatchmakingState(const std::string &name, QXModuleMatchMaker *module, CEventManager *eventManager,
                                     const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper)
    : m_eventManager(eventManager), m_blueprint(blueprint), m_disconnectHelper(disconnectHelper),
      m_module(std::make_unique<QXModuleMatchMaker>(module != nullptr ? module->GetScheduler() : nullptr)),
      m_name(name)
{
    QXAssert(module != nullptr, "Specified Matchmaking Module is NULL");
    CMatchmakingState::Subscribe();
}

CMatchmakingState::~CMatchmakingState()
{
    m_module->CancelAllRequests();
    CMatchmakingState::Unsubscribe();
}

void CMatchmakingState::HandleEvent(MatchmakingEvents::CFinishedMatchEvent *, bool &)
{
    SetNextState(CMatchmakingManager::eIdle, nullptr);
}

// m_elapsed starts at the default interval, so with that interval the first call attempts at once.
// With 2 attempts and 6 seconds, attempts go out at 0 and 6 seconds, and the error follows at 12,
// once the last one has had its time too.
void CMatchmakingState::Process(const GameTime &gameTime)
{
    if (m_stopped)
        return;
    if (!HasAttemptsLeft())
    {
        // The last attempt has its retry interval to be answered, as every earlier one had.
        if (m_lastAttemptOut)
        {
            m_elapsed += static_cast<double>(gameTime.elapsed);
            if (m_elapsed < static_cast<double>(m_retryInterval))
                return;
        }
        m_module->CancelAllRequests();
        QX_PRINT("Matchmaking state %s is out of attempts", m_name.c_str());
        // Set before the events go out, so a Process call made while they are handled returns at
        // once and cannot report twice.
        m_stopped = true;
        if (m_eventManager != nullptr)
        {
            m_eventManager->SendEvent(new MatchmakingEvents::CMatchmakingErrorEvent(m_name));
            m_eventManager->SendEvent(new MatchmakingEvents::CFinishedMatchEvent(CMatchData(), false));
        }
        return;
    }
    m_elapsed += static_cast<double>(gameTime.elapsed);
    if (m_elapsed >= static_cast<double>(m_retryInterval))
    {
        m_module->CancelAllRequests();
        if (!m_infiniteAttempts)
            --m_attemptsLeft;
        m_elapsed = 0.0;
        // Worked out before Attempt, so that a ClearAttempts made inside it keeps its effect and
        // the next Process ends the state without waiting.
        m_lastAttemptOut = !HasAttemptsLeft();
        Attempt();
    }
}

void CMatchmakingState::ApplyConfiguration(const json_spirit::mObject &settings)
{
    const json_spirit::mObject *section = FindSection(settings);
    if (section == nullptr || m_infiniteAttempts)
        return;
    std::int64_t value = 0;
    if (!ReadInt(*section, kAttemptsKey, value))
        return;
    if (value < kMinAttempts || value > kMaxAttempts)
    {
        const std::int64_t clamped = value < kMinAttempts ? kMinAttempts : kMaxAttempts;
        QX_PRINT("Matchmaking state %s: \"%s\" %lld is outside 1 to 255; using %lld", m_name.c_str(), kAttemptsKey,
                 static_cast<long long>(value), static_cast<long long>(clamped));
        value = clamped;
    }
    // SetAttempts also refills what is left, so it runs only for a changed budget. With 5 attempts
    // and 2 left, reading 5 again keeps the 2, while reading 8 sets both to 8.
    if (value != m_attempts)
        SetAttempts(static_cast<std::uint8_t>(value));
}

void CMatchmakingState::Subscribe()
{
    CObserver<MatchmakingEvents::CFinishedMatchEvent>::Subscribe(m_eventManager);
}

void CMatchmakingState::Unsubscribe()
{
    CObserver<MatchmakingEvents::CFinishedMatchEvent>::Unsubscribe(GetSubscribedManager());
}

void CMatchmakingState::SetEventManager(CEventManager *eventManager)
{
    // Both calls are virtual, so derived observers move along. The pointer must change between
    // them, because Subscribe reads it.
    Unsubscribe();
    m_eventManager = eventManager;
    Subscribe();
}

void CMatchmakingState::Retire()
{
    Unsubscribe();
    m_module->CancelAllRequests();
    m_stopped = true;
}

void CMatchmakingState::SetAttempts(std::uint8_t attempts)
{
    m_attempts = attempts;
    m_attemptsLeft = attempts;
}

// Drops the wait for a last answer as well, so the next Process of a running state reports it out
// of attempts at once.
void CMatchmakingState::ClearAttempts()
{
    m_attemptsLeft = 0;
    m_infiniteAttempts = false;
    m_lastAttemptOut = false;
}

void CMatchmakingState::SetNextState(CMatchmakingManager::eState id, CMatchmakingState *state)
{
    // A successor recorded before and not picked up goes with this one.
    m_nextState.reset(state);
    m_nextStateID = id;
    m_hasNextState = true;
}

// The caller owns the released object, which can be null even when the result is true. A second
// call returns false and leaves both outputs untouched until SetNextState runs again.
bool CMatchmakingState::GetNextState(CMatchmakingManager::eState &id, CMatchmakingState *&state)
{
    if (!m_hasNextState)
        return false;
    id = m_nextStateID;
    state = m_nextState.release();
    m_hasNextState = false;
    return true;
}

// A null pointer means success, but an error object with code 0 counts as eOtherError and returns
// before the log, so it leaves no trace there.
CMatchmakingState::eErrorType CMatchmakingState::ProcessQXError(const QXError *error, bool quiet)
{
    if (error == nullptr)
        return eNoError;
    if (error->code == 0)
        return eOtherError;
    if (!quiet)
    {
        QX_PRINT("Matchmaking response error: Code: %d\nType: %s\nReason: %s\nFix: %s", error->code,
                 error->type.c_str(), error->reason.c_str(), error->fix.c_str());
    }
    // The sender reports every answer but 200 as code 3, refusals of a join and unavailability included.
    if (error->code == QXModule::kErrorStatus)
    {
        if (error->type == kReasonMatchDoesNotExist)
            return eMatchDoesNotExist;
        if (error->type == kReasonMatchFull)
            return eMatchFull;
        if (error->reason == QXModule::kReasonUnavailable)
            return eServiceUnavailable;
        return eOtherError;
    }
    // The texts are tested before the status and win over a transfer code. Without a match there,
    // a status of 28 gives eNoConnection, while 0 or 503 gives eRequestFailed.
    if (error->code == QXModule::kErrorTransfer)
    {
        if (error->reason == QXModule::kReasonUnavailable)
            return eServiceUnavailable;
        if (error->type == kReasonMatchFull)
            return eMatchFull;
        if (error->httpStatus >= kFirstTransferCode && error->httpStatus <= kLastTransferCode)
            return eNoConnection;
        return eRequestFailed;
    }
    return eOtherError;
}

const json_spirit::mObject *CMatchmakingState::FindSection(const json_spirit::mObject &settings) const
{
    const auto found = settings.find(m_name);
    if (found == settings.end())
        return nullptr;
    if (found->second.type() != json_spirit::obj_type)
    {
        QX_PRINT("Matchmaking state %s: its settings are not an object", m_name.c_str());
        return nullptr;
    }
    return &found->second.get_obj();
}

// Leaves value untouched when it returns false, so a caller can put its default there first. A
// real such as 5.0 is refused, not converted.
bool CMatchmakingState::ReadInt(const json_spirit::mObject &section, const char *key, std::int64_t &value) const
{
    const auto found = section.find(key);
    if (found == section.end())
        return false;
    if (found->second.type() != json_spirit::int_type)
    {
        QX_PRINT("Matchmaking state %s: \"%s\" is not an integer; the built-in value stays", m_name.c_str(), key);
        return false;
    }
    value = found->second.get_int64();
    return true;
}

bool CMatchmakingState::ReadFloat(const json_spirit::mObject &section, const char *key, float &value) const
{
    const auto found = section.find(key);
    if (found == section.end())
        return false;
    if (found->second.type() != json_spirit::real_type && found->second.type() != json_spirit::int_type)
    {
        QX_PRINT("Matchmaking state %s: \"%s\" is not a number; the built-in value stays", m_name.c_str(), key);
        return false;
    }
    value = static_cast<float>(found->second.get_real());
    return true;
}

// Needs a non-null blueprint. Only a private match with isPrivateMatchCreator false leads to
// eLeaveMatch; the other combinations lead to eCleanupMatch.
void CMatchmakingState::RecordCleanupOrLeave(const CMatchData &match)
{
    if (!m_blueprint->isPrivate || m_blueprint->isPrivateMatchCreator)
        SetNextState(CMatchmakingManager::eCleanupMatch,
                     new CCleanupMatchState(&Module(), m_eventManager, m_blueprint, m_disconnectHelper, match.matchId));
    else
        SetNextState(CMatchmakingManager::eLeaveMatch,
                     new CLeaveMatchState(&Module(), m_eventManager, m_blueprint, m_disconnectHelper, match));
}
