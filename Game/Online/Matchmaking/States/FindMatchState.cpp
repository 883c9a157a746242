/*
 * Searches for an open match in buckets that change as the search goes on. Process advances a
 * search clock; when it reaches m_nextRequestTime, SendRequest asks the schedule for the current
 * buckets and for the time until the next change. One request is out at a time, and
 * RequestCallback either records the join, counts an error or lets the clock run on to the next
 * request. At half the maximum wait the search turns into creating a match, if that is the
 * fallback, or gives up.
 */
#include "Game/Online/Matchmaking/States/FindMatchState.h"

#include "Game/Online/Matchmaking/MatchId.h"
#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/States/CreateMatchState.h"
#include "Game/Online/Matchmaking/States/PendingMatchStates.h"
#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Utilities/Strings/StringHelper.h"

#include <cmath>
#include <limits>

namespace
{
// Milliseconds held back from each retry window, so the retries are planned to finish before the
// next bucket opens.
constexpr float kAnswerMargin = 500.0f;
constexpr std::uint32_t kRetrySpacingMS = 2000;
}

CFindMatchState::CFindMatchState(QXModuleMatchMaker *module, CEventManager *eventManager,
                                 const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper,
                                 std::string region, tExpansionSettings settings, tExpansionSchedule schedule,
                                 tFallbackState fallback)
    : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_settings(std::move(settings)),
      m_schedule(std::move(schedule)), m_region(std::move(region)), m_fallback(fallback)
{
    QXAssert(m_settings && m_schedule, "Expansion settings/schedule should be non-NULL");
    // An unsupported fallback is reset to eNone, so the search then ends by giving up at its time
    // limit.
    if (m_fallback != CMatchmakingManager::eNone && m_fallback != CMatchmakingManager::eCreateMatch)
    {
        QXAssert(false, "Unsupported fallback state passed to FindMatch");
        m_fallback = CMatchmakingManager::eNone;
    }
    // Process times the requests itself, so the base gets unlimited attempts at the longest
    // interval a float can hold. GiveUp takes the unlimited attempts back.
    SetInfiniteAttempts(true);
    SetRetryInterval(std::numeric_limits<float>::max());
}

void CFindMatchState::ApplyConfiguration(const json_spirit::mObject &settings)
{
    CMatchmakingState::ApplyConfiguration(settings);
    const json_spirit::mObject *section = FindSection(settings);
    if (section == nullptr)
        return;
    // Read in 64 bits so that the range test sees the configured number itself. Each setting is
    // checked separately, and a bad one does not stop the others from being applied.
    std::int64_t threshold = 0;
    if (ReadInt(*section, "max_error_threshold", threshold))
    {
        if (threshold >= 1 && threshold <= std::numeric_limits<std::uint8_t>::max())
            m_maxErrorThreshold = static_cast<std::uint32_t>(threshold);
        else
            QX_PRINT("find_match: \"max_error_threshold\" is outside 1 to 255; the value stays");
    }
    float timeout = m_serverResponseTimeout;
    if (ReadFloat(*section, "server_response_timeout", timeout))
    {
        if (std::isfinite(timeout) && timeout >= 0.0f)
            m_serverResponseTimeout = timeout;
        else
            QX_PRINT("find_match: \"server_response_timeout\" is not a time; the value stays");
    }
    const auto guildMates = section->find("can_match_with_guild_mates");
    if (guildMates != section->end())
    {
        if (guildMates->second.type() == json_spirit::bool_type)
            m_canMatchWithGuildMates = guildMates->second.get_bool();
        else
            QX_PRINT("find_match: \"can_match_with_guild_mates\" is not true or false; the value stays");
    }
}

std::uint32_t CFindMatchState::ComputeRetries(float remaining, std::uint32_t &maxRetries,
                                              std::uint32_t &retryDelayMS)
{
    // Single precision, as the schedule's times: 2.6 s gives 2100 ms.
    const float window = remaining * 1000.0f - kAnswerMargin;
    // Stays 0 for a window that is negative or NaN. Both bounds are tested before the cast because
    // converting a float outside the 32-bit range is undefined.
    std::uint32_t ms = 0;
    if (window >= static_cast<float>(std::numeric_limits<std::uint32_t>::max()))
        ms = std::numeric_limits<std::uint32_t>::max();
    else if (window > 0.0f)
        ms = static_cast<std::uint32_t>(window);
    maxRetries = ms / kRetrySpacingMS;
    // 10 s leaves 9500 ms, which gives 4 retries 2375 ms apart. Below 2000 ms there are no
    // retries, and the test avoids dividing by zero.
    retryDelayMS = ms < kRetrySpacingMS ? 0 : ms / maxRetries;
    return ms;
}

void CFindMatchState::Process(const GameTime &gameTime)
{
    if (!m_settings || !m_schedule)
    {
        QXAssert(false, "Expansion settings/schedule should be non-NULL");
        // Called before the base's step so that this step can already end the state. The m_gaveUp
        // test below then returns before the null settings are dereferenced.
        GiveUp();
    }
    CMatchmakingState::Process(gameTime);
    if (IsStopped() || m_gaveUp || HasNextState())
        return;

    m_totalTime += static_cast<double>(gameTime.elapsed);
    // The search clock leaves out the time by which requests went out late, so the real wait can
    // exceed the limit tested next.
    m_searchTime = m_totalTime - m_timeOffset;

    // Tested before the request logic, so the limit applies even while an answer is pending. With
    // a maximum wait of 60 s it falls at 30 s, and the created room then lives for the other 30 s.
    // That match gets eNone, so it does not lead back to a search.
    if (m_searchTime >= static_cast<double>(m_settings->maxWaitTime * 0.5f))
    {
        if (m_fallback == CMatchmakingManager::eCreateMatch)
        {
            SetNextState(CMatchmakingManager::eCreateMatch,
                         new CCreateMatchState(&Module(), GetEventManager(), GetBlueprint(), GetDisconnectHelper(),
                                               m_region, m_settings, m_schedule, CMatchmakingManager::eNone));
        }
        else
        {
            GiveUp();
        }
        return;
    }
    if (m_searchTime < m_nextRequestTime)
        return;
    // The next request is due but the last one is unanswered. The timeout runs from the due time,
    // not from the sending: due at 10 s with a timeout of 3 s, the search ends at 13 s.
    if (m_requestInFlight)
    {
        if (m_searchTime - m_nextRequestTime >= static_cast<double>(m_serverResponseTimeout))
        {
            QX_PRINT("find_match: no answer %.2f s after the next bucket opened; the search ends",
                     m_searchTime - m_nextRequestTime);
            GiveUp();
        }
        return;
    }
    SendRequest();
}

void CFindMatchState::SendRequest()
{
    const double searchTime = m_searchTime;
    // Takes the lateness out of the clock. Due at 10 s but sent at 13 s, the offset grows by 3 s
    // and the next frame resumes just after 10 s. If the schedule reports 5 s remaining, the next
    // request is due at 15 s, a full 5 s of searching away.
    m_timeOffset += searchTime - m_nextRequestTime;
    float remaining = 0.0f;
    QXMessageMatchmakingFind request;
    request.buckets = m_schedule->GetBucketKeys(static_cast<float>(searchTime), remaining);
    m_nextRequestTime += static_cast<double>(remaining);
    std::uint32_t maxRetries = 0;
    std::uint32_t retryDelay = 0;
    ComputeRetries(remaining, maxRetries, retryDelay);

    const std::string &clan = GetBlueprint()->guildID;
    json_spirit::mObject filter;
    filter["parameter"] = "guild_id";
    filter["allowedValues"] = json_spirit::mValue();
    // Compares with the "guild_id" that CCreateMatchState writes into each room. An empty id must
    // not be excluded, because rooms of players without a guild carry the same empty text.
    if (!clan.empty() && !m_canMatchWithGuildMates)
        filter["excludedValues"] = json_spirit::mArray {json_spirit::mValue(clan)};
    else
        filter["excludedValues"] = json_spirit::mValue();
    request.maxPlayers = 2;
    request.maxRetries = maxRetries;
    request.retryDelay = retryDelay;
    request.metadataFilter.push_back(filter);
    m_requestInFlight = true;
    Module().Find(request, [this](const QXError *error, QXResponseMatchmakingFindMatch answer)
                  { RequestCallback(error, answer); });
}

void CFindMatchState::RequestCallback(const QXError *error, const QXResponseMatchmakingFindMatch &answer)
{
    m_requestInFlight = false;
    const eErrorType kind = ProcessQXError(error, false);
    if (kind != eNoError)
    {
        if (kind == eNoConnection)
            SetNextState(CMatchmakingManager::eTestInternetAccess, nullptr);
        CountError();
        return;
    }
    // Finding nothing is not an error: the state waits for the next due time and asks again.
    if (!answer.foundMatch)
        return;
    if (!MatchId::IsValid(answer.matchID))
    {
        QX_PRINT("find_match: the found match's id is not a match id; the answer counts as failed");
        CountError();
        return;
    }
    SetNextState(CMatchmakingManager::eJoinMatch,
                 new CJoinMatchState(&Module(), GetEventManager(), GetBlueprint(), GetDisconnectHelper(),
                                     answer.matchID, m_region, m_settings, m_schedule));
}

void CFindMatchState::CountError()
{
    // The count is not reset by a good answer, so the errors need not be consecutive. With a
    // threshold of 3, the third one ends the search.
    ++m_errorCount;
    if (m_errorCount >= m_maxErrorThreshold)
        GiveUp();
}

// Ends the search without using the fallback, so timeouts and errors do not lead to creating a
// match.
void CFindMatchState::GiveUp()
{
    // The base's next step ends the state with the error and finished-match events.
    m_gaveUp = true;
    SetInfiniteAttempts(false);
    ClearAttempts();
}

std::string CFindMatchState::GetDebugText() const
{
    if (!m_schedule)
        return "No expansion schedule";
    std::string text = "Player is Guest\n";
    text += StringHelper::Format("Excluded Values: %s \n", GetBlueprint()->guildID.c_str());
    // The schedule's lines follow the total time, while the figures below use the search clock,
    // which lags behind it by m_timeOffset. Each line is copied because its dots and colons are
    // blanked.
    for (std::string line : m_schedule->GetDebugLines(static_cast<float>(m_totalTime)))
    {
        for (char &c : line)
        {
            if (c == '.' || c == ':')
                c = ' ';
        }
        text += line + "\n";
    }
    text += StringHelper::Format("searched for: %.2lfs\n", m_searchTime);
    text += StringHelper::Format("next expand at %.2lfs\n", m_nextRequestTime - m_searchTime);
    return text;
}
