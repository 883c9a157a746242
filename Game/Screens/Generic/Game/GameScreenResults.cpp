// The end of a played match: one result per match, the loss the relay must confirm, the report of the end and
// the result's pop-up.
#include "Game/Screens/Generic/Game/GameScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Data/GameValues.h"
#include "Game/Events/LegacyMatchMessages.h"
#include "Game/Factories/GameRules.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Game/DisconnectHelper.h"
#include "Game/Objects/Game/DisconnectTracker.h"
#include "Game/Objects/Matchmaking/MatchmakingEvents.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/Tournaments/TournamentService.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Platform/Shared/DebugStream.h"

#include <cmath>

namespace
{
constexpr int kResultGroup = 0;
constexpr unsigned kResultBackEnds = 2;
constexpr unsigned kTutorialBackEnds = 0x12;
constexpr std::int32_t kTournamentMapFinished = 3;
constexpr std::int32_t kTournamentWon = 1;
constexpr std::int32_t kTournamentLost = 2;
constexpr std::uint32_t kLossDisconnected = 3;
constexpr std::uint32_t kWinOpponentOutOfLives = 0;
constexpr std::uint32_t kWinOpponentSurrendered = 2;

// The loss reasons the relay must confirm, with the defeat code each sends.
struct SDeferredLoss
{
    // Compared with CLostGameEvent::m_reason. Only the code is passed to SendDefeat, so two
    // reasons that share a code look the same in the message.
    std::uint32_t reason;
    std::uint8_t code;
};
// Reason 3, a disconnection, has no row, so such a loss skips the wait and is recorded at once; a
// row for it would make it wait for a confirmation. For example, reason 2 sends code 2, while
// reasons 0, 1 and 5 each send code 3.
constexpr SDeferredLoss kDeferredLosses[] = {{0, 3}, {1, 3}, {2, 2}, {5, 3}};

// Gives the end_reason text of the endGame event. Loss and win reasons are numbered separately: 1
// is OutOfTowers here but OpponentDisconnected in ResultWinReasonText, so a reason must go to the
// function of its own event. Reason 4 has no case and reads "Unknown".
const char *ResultLossReasonText(std::uint32_t reason)
{
    switch (reason)
    {
    case 0:
        return "OutOfLives";
    case 1:
        return "OutOfTowers";
    case 2:
        return "Surrendered";
    case 3:
        return "Disconnected:";
    case 5:
        return "RoundLimit";
    default:
        return "Unknown";
    }
}

const char *ResultWinReasonText(std::uint32_t reason)
{
    switch (reason)
    {
    case 0:
        return "OpponentOutOfLives";
    case 1:
        return "OpponentDisconnected";
    case 2:
        return "OpponentSurrendered";
    default:
        return "Unknown";
    }
}
} // namespace

// Without rules the match counts as an ordinary one, so its end is logged as endGame and not as
// playedTutorial.
bool CGameScreen::IsTutorialMatch() const
{
    const CGameRules *rules = ScreenRules();
    return rules != nullptr && rules->m_values.loadTutorialScreens;
}

// An m_sendDefeat callback takes the place of the network queue and is not an addition to it. With
// neither of them present, nothing is sent.
void CGameScreen::SendDefeat(std::uint8_t code)
{
    LegacyNet::CPlayerDefeatedMessage defeat(code, true);
    if (m_sendDefeat)
        m_sendDefeat(defeat);
    else if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pNetworkQueue != nullptr)
        m_pSystemPointers->m_pNetworkQueue->Send(defeat);
}

void CGameScreen::HandleEvent(CWonGameEvent *event, bool &)
{
    if (event == nullptr || IsSpectating() || m_resultReported)
        return;
    // Set before the games are ended and the reports go out, so a second win event handled from
    // here on returns at the check above.
    m_resultReported = true;
    for (std::unique_ptr<CGame> &game : m_games)
        if (game != nullptr)
            game->EndMatch();
    FinishMatch();
    const std::uint32_t medallions = 0;
    const std::uint32_t points = 0;
    m_lobbyResult.won = true;
    // Only a local side of 1 makes the opponent player 0; any other value gives player 1. The
    // tally sits in the opponent's entry: counter 0 goes up on a local win, counter 1 on a local
    // loss.
    SPlayerMatchInfo &opponent = m_packet.players[m_matchSides.localSide == 1 ? 0 : 1];
    ++opponent.rematchCounters[0];
    const bool tutorial = IsTutorialMatch();
    if (!tutorial)
        QueuePopUp(new CWonGameEvent(CWonGameEvent::kPopupKind, medallions, points, event->m_reason));
    // Reason 1, a disconnected opponent, leaves this false, as does any reason without a name
    // here.
    m_lobbyResult.opponentEndNormal =
        event->m_reason == kWinOpponentOutOfLives || event->m_reason == kWinOpponentSurrendered;
    // Must follow FinishMatch, which reports the map as finished, so that the state goes out
    // before the result.
    NotifyTournamentResult(kTournamentWon);
    SendEndAnalytics(true, ResultWinReasonText(event->m_reason), tutorial);
}

// An online loss passes through here twice. The first, unconfirmed event sends the defeat code and
// returns; a later one with m_confirmed set skips the table and records the result. Offline
// losses, losses under the internet skip and reasons outside the table are recorded on the first
// pass.
void CGameScreen::HandleEvent(CLostGameEvent *event, bool &)
{
    if (event == nullptr || IsSpectating())
        return;
    // An online loss is final only once the relay confirms it; a disconnection never waits.
    if (m_packet.onlineMatch && !event->m_confirmed && !IsInternetSkipSet())
        for (const SDeferredLoss &deferred : kDeferredLosses)
            if (deferred.reason == event->m_reason)
            {
                // Kept now because the confirming event can carry an empty return screen; the
                // final part below replaces the member only with a non-empty one.
                m_returnScreen = event->m_returnScreen;
                SendDefeat(deferred.code);
                return;
            }
    // Stands before the m_resultReported check, so each final loss event tells the games to end,
    // even when the result is already recorded.
    for (std::unique_ptr<CGame> &game : m_games)
        if (game != nullptr)
            game->EndMatch();
    // One result per match: a loss after a win, or a second confirmation, changes nothing.
    if (m_resultReported)
        return;
    m_resultReported = true;
    if (!event->m_returnScreen.empty())
        m_returnScreen = event->m_returnScreen;
    FinishMatch();
    const std::uint32_t medallions = 0;
    const std::uint64_t points = 0;
    m_lobbyResult.won = false;
    SPlayerMatchInfo &opponent = m_packet.players[m_matchSides.localSide == 1 ? 0 : 1];
    ++opponent.rematchCounters[1];
    const bool tutorial = IsTutorialMatch();
    // A sandbox loss shows no pop-up but is still counted and logged. The pop-up is given
    // m_returnScreen and not the event's own field, so a screen stored while the loss was waiting
    // is still used.
    if (!tutorial && !IsSandbox())
        QueuePopUp(new CLostGameEvent(event->m_reason, medallions, points, m_returnScreen, false));
    NotifyTournamentResult(kTournamentLost);
    SendEndAnalytics(false, ResultLossReasonText(event->m_reason), tutorial);
}

void CGameScreen::NotifyTournamentResult(std::int32_t result)
{
    if (!m_packet.tournament.IsValid() || m_packet.matchData.matchId.empty())
        return;
    // The side is used directly as an array index, so it must not be negative. Both callers have
    // already returned for spectators.
    const std::string &user = m_packet.players[static_cast<std::size_t>(m_matchSides.localSide)].stats.QXID;
    Tournament::NotifyMapResult(user, m_packet.tournament, m_packet.matchData.matchId, result);
}

void CGameScreen::FinishMatch()
{
    if (IsSpectating())
        return;
    if (CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr)
        events->SendEvent(new MatchmakingEvents::CFinishedMatchEvent(m_packet.matchData, true));
    if (m_packet.tournament.IsValid())
    {
        const std::string &user = m_packet.players[static_cast<std::size_t>(m_matchSides.localSide)].stats.QXID;
        Tournament::NotifyMapState(user, m_packet.tournament, m_packet.matchData.matchId, kTournamentMapFinished);
    }
    const CDisconnectHelper *helper = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pDisconnectHelper : nullptr;
    // Side 0 posts the duration. Another side posts it only when a disconnect helper exists and
    // its IsPlayerConnected(true) is false; without a helper it leaves the post to side 0.
    if (m_matchSides.localSide == 0 || (helper != nullptr && !helper->IsPlayerConnected(true)))
        PostMatchDurationUpdate();
}

// Logs one event per call: playedTutorial with a few fields, or the full endGame. A missing local
// game or profile does not stop the log; its fields then go out as 0 or as empty text.
void CGameScreen::SendEndAnalytics(bool won, const char *reason, bool tutorial)
{
    const CGame *game = LocalGame();
    const CGameProfile *local = game != nullptr ? game->GetGameProfile() : nullptr;
    if (tutorial)
    {
        AnalyticsEventBuilder played("playedTutorial");
        played.AddAnalyticsInt("completed", won ? 1 : 0)
            .AddAnalyticsString("ruleset", m_packet.roomRules)
            .AddAnalyticsInt("game_time", local != nullptr ? static_cast<int>(local->m_matchClock) : 0)
            .AddAnalyticsString("connection", "Unknown");
        QFAnalytics::Instance()->LogEvent(played, true, kResultGroup, kTutorialBackEnds);
        return;
    }
    const std::size_t opponentSide = m_matchSides.localSide == 1 ? 0 : 1;
    const CGame *opponentGame = m_games[opponentSide].get();
    const CGameProfile *opponent = opponentGame != nullptr ? opponentGame->GetGameProfile() : nullptr;
    const CDisconnectTracker *tracker =
        m_pSystemPointers != nullptr ? m_pSystemPointers->m_pDisconnectTracker : nullptr;
    // Scaled by 1000 and cut to a whole number, so 0.0567 is logged as 56. The isfinite test below
    // is needed because converting NaN or infinity to int is undefined in C++.
    const double latency = GetAverageLatency() * 1000.0;
    AnalyticsEventBuilder end("endGame");
    end.AddAnalyticsString("game_id", std::to_string(m_gameId))
        .AddAnalyticsString("start_game_timestamp", local != nullptr ? local->m_matchStartTime : std::string())
        .AddAnalyticsInt("won_game", won ? 1 : 0)
        .AddAnalyticsInt("lives_left", local != nullptr ? local->m_lives : 0)
        .AddAnalyticsInt("num_disconnects", local != nullptr ? local->m_disconnectCount : 0)
        .AddAnalyticsInt("avg_latency", std::isfinite(latency) ? static_cast<int>(latency) : 0)
        .AddAnalyticsString("end_reason", reason)
        .AddAnalyticsInt("round", local != nullptr ? local->m_round : 0)
        .AddAnalyticsString("match_id", m_packet.matchData.matchId)
        .AddAnalyticsInt("income", local != nullptr ? static_cast<int>(local->GetIncome()) : 0)
        .AddAnalyticsInt("game_time", local != nullptr ? static_cast<int>(local->m_matchClock) : 0)
        .AddAnalyticsString("opponent", m_packet.players[opponentSide].stats.QXID)
        .AddAnalyticsInt("opponent_lives_leaked", static_cast<int>(m_opponentLivesLeaked))
        .AddAnalyticsInt("opponent_self_reported_remaining_lives", opponent != nullptr ? opponent->m_lives : 0)
        .AddAnalyticsInt("side", m_matchSides.localSide)
        .AddAnalyticsInt("connection_state", tracker != nullptr ? tracker->GetLocalState() : 0)
        .AddAnalyticsInt("opponent_state", tracker != nullptr ? tracker->GetOpponentState() : 0);
    QFAnalytics::Instance()->LogEvent(end, true, kResultGroup, kResultBackEnds);
}
