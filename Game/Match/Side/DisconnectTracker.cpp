/*
 * Filters connection reports for the two players, counts disconnects and reconnects, and logs each
 * accepted change with the state of both. The four public handlers bundle one player's fields and
 * pass them to Connected or Disconnected, which ask Report whether the change is new before they
 * count and log it. The last outcome and reason are shared by both players, so a report for one
 * also sets what the next is compared with.
 */
#include "Game/Match/Side/DisconnectTracker.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"

namespace
{
constexpr int kNetworkGroup = 3;
constexpr unsigned kBackEndFlags = 2;
}

CDisconnectTracker::~CDisconnectTracker() = default;

void CDisconnectTracker::Reset()
{
    m_matchId.clear();
    m_localDisconnects = 0;
    m_localReconnects = 0;
    m_opponentDisconnects = 0;
    m_opponentReconnects = 0;
    m_localState = eState_NotSet;
    m_opponentState = eState_NotSet;
    m_lastOutcome.clear();
    m_lastReason.clear();
}

const char *CDisconnectTracker::GetStateName(std::int32_t state)
{
    switch (state)
    {
    case eState_NotSet:
        return "Not Set";
    case eState_Connected:
        return "Connected";
    case eState_Disconnected:
        return "Disconnected";
    default:
        return "";
    }
}

// Accepts a change of state, or the same state with a new, non-empty outcome. While Connected with
// last outcome "win", a second Connected with "win" or an empty outcome is dropped, and one with
// "loss" passes.
bool CDisconnectTracker::Report(SPlayer player, std::int32_t state, const std::string &outcome, const char *reason)
{
    if (player.state == state && (outcome.empty() || outcome == m_lastOutcome))
        return false;
    player.state = state;
    m_lastOutcome = outcome;
    m_lastReason = reason;
    return true;
}

void CDisconnectTracker::Connected(SPlayer player, const std::string &outcome, const char *reason)
{
    // Only a connection after a disconnection in this match is a reconnection.
    const bool disconnectedBefore = player.disconnects > 0;
    if (!Report(player, eState_Connected, outcome, reason))
        return;
    if (disconnectedBefore)
        ++player.reconnects;
    // Logged after the count has changed, so the event carries the new total.
    LogEvent();
}

void CDisconnectTracker::Disconnected(SPlayer player, const std::string &outcome, const char *reason)
{
    if (!Report(player, eState_Disconnected, outcome, reason))
        return;
    ++player.disconnects;
    LogEvent();
}

void CDisconnectTracker::OnPlayerConnected(const std::string &outcome)
{
    // The bundle is passed by value but holds references, so changes made through it land in this
    // object's members.
    Connected({m_localState, m_localDisconnects, m_localReconnects}, outcome, "Player Connected");
}

void CDisconnectTracker::OnPlayerDisconnected(const std::string &outcome)
{
    Disconnected({m_localState, m_localDisconnects, m_localReconnects}, outcome, "Player Disconnected");
}

void CDisconnectTracker::OnOpponentConnected(const std::string &outcome)
{
    Connected({m_opponentState, m_opponentDisconnects, m_opponentReconnects}, outcome, "Opponent Connected");
}

void CDisconnectTracker::OnOpponentDisconnected(const std::string &outcome)
{
    Disconnected({m_opponentState, m_opponentDisconnects, m_opponentReconnects}, outcome, "Opponent Disconnected");
}

void CDisconnectTracker::LogEvent() const
{
    AnalyticsEventBuilder event("connectioninfo");
    event.AddAnalyticsString("match_id", m_matchId)
        .AddAnalyticsString("connection_state", GetStateName(m_localState))
        .AddAnalyticsInt("disconnects", static_cast<int>(m_localDisconnects))
        .AddAnalyticsInt("reconnects", static_cast<int>(m_localReconnects))
        .AddAnalyticsString("outcome", m_lastOutcome)
        .AddAnalyticsString("reason", m_lastReason)
        .AddAnalyticsString("opponent_connection_state", GetStateName(m_opponentState))
        .AddAnalyticsInt("opponent_disconnects", static_cast<int>(m_opponentDisconnects))
        .AddAnalyticsInt("opponent_reconnects", static_cast<int>(m_opponentReconnects));
    QFAnalytics::Instance()->LogEvent(event, true, kNetworkGroup, kBackEndFlags);
}
