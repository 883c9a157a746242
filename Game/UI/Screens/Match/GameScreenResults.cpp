// The end of a played match: one result per match, the loss the relay must confirm, the report of the end and
// the result's pop-up.
#include "Game/UI/Screens/Match/GameScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/App/AdHandler.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/DisconnectHelper.h"
#include "Game/Match/Side/DisconnectTracker.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/RecordingInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
constexpr int kResultGroup = 0;
constexpr unsigned kResultBackEnds = 2;
constexpr unsigned kTutorialBackEnds = 0x12;
constexpr Tournament::EMatchupState::Enum kTournamentMapFinished = Tournament::EMatchupState::TMS_Complete;
// NotifyTournamentResult casts these two to Tournament::EResult::Enum, so they must keep matching
// that enum's values.
constexpr std::int32_t kTournamentWon = 1;
constexpr std::int32_t kTournamentLost = 2;
constexpr std::uint32_t kLossDisconnected = 3;
// Win and loss reasons are numbered separately: 2 is a surrender in both, but 1 is a disconnected
// opponent for a win and lost towers for a loss. A reason therefore has to be read with the
// outcome it came with. These constants, the two text switches below and the deferred loss table
// must agree on the numbers.
constexpr std::uint32_t kWinOpponentOutOfLives = 0;
constexpr std::uint32_t kWinOpponentSurrendered = 2;
constexpr std::uint32_t kLossOutOfLives = 0;
constexpr std::uint32_t kLossRoundLimit = 5;
constexpr std::int32_t kTrainingGameType = 4;
constexpr const char *kRewardDescription = "GiveGameCompletedReward";
// The web-API environment whose lost matches are reported with an "s_" match id.
constexpr int kStagingEnvironment = 2;

// The product truncated to an unsigned count, clamped to its range (a bad factor gives 0).
std::uint32_t ScaledCount(std::uint32_t count, float factor)
{
    // A double holds every 32-bit count exactly, where a float would already round counts above
    // 16777216. The fraction is dropped later, so 25 times 1.5 is 37.5 and gives 37.
    const double product = static_cast<double>(count) * static_cast<double>(factor);
    if (!std::isfinite(product) || product <= 0.0)
        return 0;
    // The limit is tested before the cast, because converting a double outside the target's range
    // is undefined behaviour.
    if (product >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(product);
}

// Reward amounts are signed. A plain cast would turn -5 into 4294967291 medallions; here it
// becomes 0.
std::uint32_t NonNegative(std::int32_t value) { return value > 0 ? static_cast<std::uint32_t>(value) : 0u; }

// The loss reasons the relay must confirm, with the defeat code each sends.
struct SDeferredLoss
{
    std::uint32_t reason;
    std::uint8_t code;
};
// Reason 3, a disconnection, has no row, so the loss handler books it at once instead of waiting.
// Any other reason left out of this table is treated the same way, so a new loss reason that needs
// the relay must be added here.
constexpr SDeferredLoss kDeferredLosses[] = {{0, 3}, {1, 3}, {2, 2}, {5, 3}};

// A statistics count within the bank's 32-bit range.
std::int32_t StatCount(std::int64_t count)
{
    // The clamp works on the 64-bit value before the cast, so a count above 2147483647 stays at
    // that maximum instead of wrapping to a negative one.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, std::numeric_limits<std::int32_t>::max()));
}

// Every branch returns a string literal, so the pointer stays valid for good. The text for 3 ends
// in a colon because the loss handler appends the network queue's reason to it. Reason 4 has no
// text and gives "Unknown".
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

// Without rules the match counts as an ordinary one, so its pop-up, statistics and endGame event
// still go out.
bool CGameScreen::IsTutorialMatch() const
{
    const CGameRules *rules = ScreenRules();
    return rules != nullptr && rules->m_values.loadTutorialScreens;
}

// The m_sendDefeat callback takes precedence when it is set, and the network queue is then left
// alone. With neither available the message is dropped silently.
void CGameScreen::SendDefeat(std::uint8_t code)
{
    LegacyNet::CPlayerDefeatedMessage defeat(code, true);
    if (m_sendDefeat)
        m_sendDefeat(defeat);
    else if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pNetworkQueue != nullptr)
        m_pSystemPointers->m_pNetworkQueue->Send(defeat);
}

// A win is booked on the first event, with no relay step. It shares m_resultReported with the loss
// handler, so whichever result is booked first stands and a later win event returns here.
void CGameScreen::HandleEvent(CWonGameEvent *event, bool &)
{
    if (event == nullptr || IsSpectating() || m_resultReported)
        return;
    // Set before any of the calls below, so an end event raised from inside one of them already
    // finds the match settled.
    m_resultReported = true;
    for (std::unique_ptr<CGame> &game : m_games)
        if (game != nullptr)
            game->EndMatch();
    FinishMatch();
    // The reward call returns early for several kinds of match without writing these, so the zeros
    // are what the pop-up then shows.
    std::uint32_t medallions = 0;
    std::uint32_t points = 0;
    GiveGameCompletedReward(true, medallions, points, event->m_reason);
    m_lobbyResult.won = true;
    SPlayerMatchInfo &opponent = m_packet.players[m_matchSides.localSide == 1 ? 0 : 1];
    // This must stay after the reward call, which reads the counters to recognise a rematch.
    // Counting first would make every first match look like a rematch and withhold its win cards
    // and power XP.
    ++opponent.rematchCounters[0];
    const bool tutorial = IsTutorialMatch();
    if (!tutorial)
        QueuePopUp(new CWonGameEvent(CWonGameEvent::kPopupKind, medallions, points, event->m_reason));
    // True for reasons 0 and 2, false when the opponent disconnected.
    m_lobbyResult.opponentEndNormal =
        event->m_reason == kWinOpponentOutOfLives || event->m_reason == kWinOpponentSurrendered;
    NotifyTournamentResult(kTournamentWon);
    if (C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr)
        ads->OnGameFinished(true, tutorial);
    if (!tutorial)
        RecordMatchStats();
    SendEndAnalytics(true, ResultWinReasonText(event->m_reason), tutorial);
}

// An online loss passes through here twice. The first event finds its reason in the table, sends
// the claim and returns with nothing booked; a later one with m_confirmed set skips the table and
// runs the rest. Offline losses, and those with the internet skip set, go straight through.
void CGameScreen::HandleEvent(CLostGameEvent *event, bool &)
{
    if (event == nullptr || IsSpectating())
        return;
    // Both sides stop at the claim: nothing changes the match while the relay settles it.
    for (std::unique_ptr<CGame> &game : m_games)
        if (game != nullptr)
            game->EndMatch();
    // An online loss is final only once the relay confirms it (the relay orders two claims, so both devices
    // settle on the same one); it is claimed once, however many leaks follow. A disconnection never waits.
    if ((m_packet.onlineMatch || m_defeatsSettledByRelay) && !event->m_confirmed && !IsInternetSkipSet())
        for (const SDeferredLoss &deferred : kDeferredLosses)
            if (deferred.reason == event->m_reason)
            {
                if (!m_defeatClaimed)
                {
                    m_defeatClaimed = true;
                    // Kept from the claim, because the confirming event may carry no return screen
                    // of its own.
                    m_returnScreen = event->m_returnScreen;
                    SendDefeat(deferred.code);
                }
                return;
            }
    // One result per match: a loss after a win, or a second confirmation, changes nothing.
    if (m_resultReported)
        return;
    m_resultReported = true;
    // An empty name leaves the screen saved with the claim in place. The pop-up below is given
    // m_returnScreen, not the event's field, for the same reason.
    if (!event->m_returnScreen.empty())
        m_returnScreen = event->m_returnScreen;
    FinishMatch();
    std::uint32_t medallions = 0;
    std::uint32_t points = 0;
    GiveGameCompletedReward(false, medallions, points, event->m_reason);
    m_lobbyResult.won = false;
    SPlayerMatchInfo &opponent = m_packet.players[m_matchSides.localSide == 1 ? 0 : 1];
    ++opponent.rematchCounters[1];
    const bool tutorial = IsTutorialMatch();
    // A sandbox loss is still booked and reported, but shows no pop-up.
    if (!tutorial && !IsSandbox())
        QueuePopUp(new CLostGameEvent(event->m_reason, medallions, points, m_returnScreen, false));
    NotifyTournamentResult(kTournamentLost);
    if (C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr)
        ads->OnGameFinished(false, tutorial);
    if (!tutorial)
        RecordMatchStats();
    // A disconnection names why the connection went, as the network queue last saw it.
    std::string endReason = ResultLossReasonText(event->m_reason);
    if (event->m_reason == kLossDisconnected && m_pSystemPointers != nullptr &&
        m_pSystemPointers->m_pNetworkQueue != nullptr)
        endReason += m_pSystemPointers->m_pNetworkQueue->GetDisconnectReasonText();
    SendEndAnalytics(false, endReason.c_str(), tutorial);
}

// Finds the packet's room in the room list, or gives null when there is no list or the index lies
// outside it. The sign is tested before the cast, since -1 would become 4294967295. Callers must
// handle null.
RoomInfo *CGameScreen::MatchRoom() const
{
    CRoomDataList *rooms = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRoomList : nullptr;
    return rooms != nullptr && m_packet.roomValue >= 0 &&
                   static_cast<std::uint32_t>(m_packet.roomValue) < rooms->GetCount()
               ? rooms->RecordAt(static_cast<std::uint32_t>(m_packet.roomValue))
               : nullptr;
}

// The key under which a match is marked as rewarded. A match without an id falls back to the game
// id, and the check and the record must both use this same value.
std::string CGameScreen::RewardedMatchId() const
{
    return m_packet.matchData.matchId.empty() ? std::to_string(m_gameId) : m_packet.matchData.matchId;
}

// Works through a row of gates, each with its own early return: already rewarded, ghost challenge,
// tutorial, then private, training or sandbox. Only what passes them all changes streaks, score,
// wins and leaderboards. Some returns leave medallions and points unwritten, so the caller must
// set them to 0 first.
void CGameScreen::GiveGameCompletedReward(bool won, std::uint32_t &medallions, std::uint32_t &points,
                                          std::uint32_t reason)
{
    if (IsSpectating() || m_pSystemPointers == nullptr)
        return;
    m_lobbyResult.won = won;
    CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
    const CGameRules *rules = ScreenRules();
    if (profile == nullptr || rules == nullptr)
        return;
    const std::string matchId = RewardedMatchId();
    // Tested before anything is changed, so a repeated end leaves streaks and opponent stats alone
    // as well as the balance.
    if (profile->IsMatchRewarded(matchId))
    {
        QX_PRINT("Match %s was rewarded before; nothing granted", matchId.c_str());
        return;
    }
    const RoomInfo *room = MatchRoom();
    const SGameRulesInfo &values = rules->m_values;
    const SRewardRules &reward = values.reward;
    // A ghost challenge pays the packet's fixed amount, and only for a win; it adds no score, win
    // or streak. A loss returns without recording the id, so the same match can still be rewarded
    // later. Rooms with the "NewPlayerGame" rule skip this branch and are rewarded like normal
    // matches.
    if (m_ghostMatch && (room == nullptr || room->additionalRules.count("NewPlayerGame") == 0))
    {
        if (!won)
            return;
        medallions = NonNegative(m_packet.challengeReward);
        profile->RecordRewardedMatch(matchId);
        profile->AddMedallions(medallions, "GiveChallengeGameCompletedReward", false);
        profile->RequestUpload(CPlayerProfileV1::kUploadNow);
        profile->SaveOffFrame(m_pSystemPointers->m_pFileIO);
        return;
    }
    // A tutorial is played against the game itself, won or left: it books no win, loss, streak or reward.
    if (IsTutorialMatch())
    {
        medallions = 0;
        points = 0;
        return;
    }
    if (m_packet.privateMatch || m_packet.gameMode == kTrainingGameType || values.sandboxGame == 1)
    {
        medallions = 0;
        points = 0;
        // The outer test also lets training and sandbox games in; they must not raise the private
        // match counters.
        if (m_packet.gameMode != kTrainingGameType && values.sandboxGame != 1)
        {
            ++profile->m_levels.PrivatePlayed;
            // The callback, when set, replaces the session query.
            if (m_isSignedIn ? m_isSignedIn() : QXSession::Instance()->GetState() == QXSessionStateOpen)
                ++profile->m_levels.PrivatePlayedVeLO;
        }
        return;
    }
    // Read before AddBattleScore runs below, because FlagNewTowerUpgrades compares the score from
    // before the match with the one after it.
    const std::uint64_t scoreBefore = profile->m_levels.VornCore;
    const std::size_t localSide = static_cast<std::size_t>(m_matchSides.localSide);
    SPlayerMatchInfo &opponent = m_packet.players[localSide == 1 ? 0 : 1];
    // The counters hold earlier results against this opponent; the event handlers add the current
    // one only after this method returns.
    const bool rematch = opponent.rematchCounters[0] + opponent.rematchCounters[1] != 0;
    // Cleared first, so a loss or a tournament match does not show the keys of an earlier win.
    m_keysEarned = 0;
    m_lobbyResult.keysEarned = 0;
    std::uint32_t streak = 0;
    // Streaks are kept per room name. A first win creates the entry at 0 and raises it to 1, so
    // win, win, loss, win gives 1, 2, 0, 1. A loss resets an existing entry but never creates one.
    // Without a room the streak stays 0.
    if (room != nullptr)
    {
        std::map<std::string, std::uint32_t> &streaks = profile->m_social.RoomWinStreaks;
        if (won)
            streak = ++streaks[room->name];
        else if (const auto found = streaks.find(room->name); found != streaks.end())
            found->second = 0;
    }
    if (won)
    {
        points = NonNegative(reward.winVornCore);
        const std::uint32_t payout = room != nullptr ? NonNegative(room->payout) : 0u;
        // The room's payout is added before scaling. With 50 medallions, a payout of 25 and a
        // factor of 1.5, 75 becomes 112.5 and is cut to 112. A streak factor of 2 then works on
        // that cut value and gives 224.
        medallions = ScaledCount(NonNegative(reward.winMedallions) + payout, reward.winMedallionsMod);
        // A maximum of -1 means the streak factor has no limit. Otherwise the test is strict: with
        // a maximum of 3, the wins that make the streak 1 and 2 are multiplied and the third is
        // not. Both sides are widened to 64 bits so the signed and unsigned values compare
        // correctly.
        if (reward.winStreakMedallionsMax == -1 ||
            static_cast<std::int64_t>(streak) < static_cast<std::int64_t>(reward.winStreakMedallionsMax))
            medallions = ScaledCount(medallions, reward.winStreakMedallionsMod);
        const CGame *game = LocalGame();
        // Added after both factors, so this bonus is never multiplied. A surrender or a
        // disconnection does not earn it, even with all lives left.
        if (reason == kWinOpponentOutOfLives && game != nullptr && !game->HasLostLives())
            medallions += NonNegative(reward.winMedallionsNoLivesLost);
        if (room == nullptr)
            QX_PRINT("we're expecting to have room info for this");
        else if (!rematch)
            UnlockWinCards(*room);
        if (values.applyAchievementProgress)
            ApplyAchievementProgress(true, scoreBefore, opponent.stats.Battlescore);
        // The packet's copy of the opponent's stats is moved by the amounts a loss brings, so it
        // stays in step without a new download.
        opponent.stats.Battlescore += NonNegative(reward.lossVornCore);
        opponent.stats.MedallionsCurrent += NonNegative(reward.lossMedallions);
        ++opponent.stats.Losses;
    }
    else
    {
        // Score is given only for running out of lives or reaching the round limit; a surrender, a
        // disconnection or lost towers gives 0. The medallions for a loss do not depend on the
        // reason.
        points = reason == kLossOutOfLives || reason == kLossRoundLimit ? NonNegative(reward.lossVornCore) : 0u;
        medallions = NonNegative(reward.lossMedallions);
        opponent.stats.Battlescore += NonNegative(reward.winVornCore);
        // The opponent's gain is only the base amount plus payout. The win and streak factors and
        // the no-lives-lost bonus are left out, so it can differ from what their own device books.
        opponent.stats.MedallionsCurrent +=
            NonNegative(reward.winMedallions) + (room != nullptr ? NonNegative(room->payout) : 0u);
        ++opponent.stats.Wins;
        if (values.applyAchievementProgress)
            ApplyAchievementProgress(false, scoreBefore, opponent.stats.Battlescore);
    }
    // The id goes into the same save as the rewards, so a repeated end (or a restart) grants nothing more.
    profile->RecordRewardedMatch(matchId);
    const auto type = static_cast<eGameType>(m_packet.gameMode);
    const bool tournament = m_packet.tournament.IsValid();
    // Uses the same game type and tournament flag as the win or loss booked next, and the two must
    // stay in agreement.
    profile->RemoveTemporaryLoss(type, tournament);
    if (won)
        profile->AddWins(1, kRewardDescription, type, tournament, false);
    else
        profile->AddLosses(1, kRewardDescription, type, tournament);
    profile->AddBattleScore(points, kRewardDescription);
    profile->AddMedallions(medallions, kRewardDescription, false);
    // The lobby field is signed, so the count is capped at 2147483647 before the cast to keep it
    // from turning negative.
    m_lobbyResult.medallionsEarned = static_cast<std::int32_t>(
        std::min<std::uint32_t>(medallions, static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())));
    // Rematches and tournament matches earn no power XP. The second MatchRoom call uses the same
    // packet index, so the null test on room covers it too.
    if (!rematch && !tournament && !values.disablePowers && room != nullptr)
        AwardPowerXP(won, *MatchRoom(), reason);
    if (won && !tournament)
        AwardWinScoresAndKeys(medallions, room);
    // A tutorial queues no pop-ups.
    if (!values.loadTutorialScreens)
        QueueAchievementPopups();
    FlagNewTowerUpgrades(scoreBefore, profile->m_levels.VornCore);
    profile->RequestUpload(CPlayerProfileV1::kUploadNow);
    // Written off the frame: the match's end does not wait for the disk.
    profile->SaveOffFrame(m_pSystemPointers->m_pFileIO);
    // The leaderboards come last, when the profile already holds the new score and win count.
    ReportScoreLeaderboard();
    ReportWinsLeaderboard();
}

// Both handlers call this after FinishMatch, so the map is reported complete before its result. A
// match outside a tournament, or one without a match id, reports nothing.
void CGameScreen::NotifyTournamentResult(std::int32_t result)
{
    if (!m_packet.tournament.IsValid() || m_packet.matchData.matchId.empty())
        return;
    Tournament::NotifyMapResult(m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr, 0,
                                m_packet.tournament, m_packet.matchData.matchId,
                                static_cast<Tournament::EResult::Enum>(result));
}

// The closing steps that a win and a loss share. It has no guard against a second call of its own
// and relies on the handlers setting m_resultReported first.
void CGameScreen::FinishMatch()
{
    if (IsSpectating())
        return;
    if (CRecordingInterface *recorder = GetMatchRecorder())
    {
        // A non-finite time becomes 0 and the rest is held between 0 and 1e9, so the cast to an
        // integer is always defined. A time of 754.9 is stored as "754".
        const double seconds = std::isfinite(m_elapsedTime) ? std::clamp(m_elapsedTime, 0.0, 1.0e9) : 0.0;
        recorder->SetMetadata("battletime", std::to_string(static_cast<std::int64_t>(seconds)));
    }
    if (CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr)
        events->SendEvent(new MatchmakingEvents::CFinishedMatchEvent(m_packet.matchData, true));
    if (const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr)
    {
        AnalyticsEventBuilder timing("gameTimeCheck");
        // The duration is the difference of two readings of the local clock, so an offset in that
        // clock cancels out. The start comes from the server's clock, so adding the two need not
        // give a local end time.
        timing.AddAnalyticsString("duration", std::to_string(profile->GetLocalTimeMS() - m_startLocalMS))
            .AddAnalyticsString("start", std::to_string(m_startServerMS));
        QFAnalytics::Instance()->LogEvent(timing, true, kResultGroup, kResultBackEnds);
    }
    if (m_packet.tournament.IsValid())
    {
        Tournament::NotifyMapState(m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr, 0,
                                   m_packet.tournament, m_packet.matchData.matchId, kTournamentMapFinished);
    }
    const CDisconnectHelper *helper = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pDisconnectHelper : nullptr;
    // Side 0 posts the duration, so two connected devices do not both do it. The other side steps
    // in only when the helper reports no connection; without a helper it posts nothing.
    if (m_matchSides.localSide == 0 || (helper != nullptr && !helper->IsPlayerConnected(true)))
        PostMatchDurationUpdate();
}

void CGameScreen::SendEndAnalytics(bool won, const char *reason, bool tutorial)
{
    const CGame *game = LocalGame();
    const CGameProfile *local = game != nullptr ? game->GetGameProfile() : nullptr;
    // A tutorial sends its own short event to a different set of back ends and returns, so it
    // never produces an endGame event.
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
    // Scaled by 1000 for the report, so 0.25 is sent as 250. A non-finite average is sent as 0,
    // because casting it to an int would be undefined.
    const double latency = GetAverageLatency() * 1000.0;
    AnalyticsEventBuilder end("endGame");
    // Fields read from a game profile or the tracker fall back to 0 or an empty string when that
    // object is missing, so the event still goes out complete. The "s_" prefix is put on lost
    // matches only; a win in the same environment sends the plain id.
    end.AddAnalyticsString("game_id", std::to_string(m_gameId))
        .AddAnalyticsString("start_game_timestamp", local != nullptr ? local->m_matchStartTime : std::string())
        .AddAnalyticsInt("won_game", won ? 1 : 0)
        .AddAnalyticsInt("lives_left", local != nullptr ? local->m_lives : 0)
        .AddAnalyticsInt("num_disconnects", local != nullptr ? local->m_disconnectCount : 0)
        .AddAnalyticsInt("avg_latency", std::isfinite(latency) ? static_cast<int>(latency) : 0)
        .AddAnalyticsString("end_reason", reason)
        .AddAnalyticsInt("round", local != nullptr ? local->m_round : 0)
        .AddAnalyticsString("match_id", !won && QXSession::Instance()->GetEnvironment() == kStagingEnvironment
                                            ? "s_" + m_packet.matchData.matchId
                                            : m_packet.matchData.matchId)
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

void CGameScreen::RecordMatchStats()
{
    if (IsSpectating() || m_pSystemPointers == nullptr)
        return;
    CBankData *bank = m_pSystemPointers->m_pBankData[0];
    if (bank == nullptr)
        return;
    // This has to be a named local: it lives until the method returns and so spans every AddStat
    // below. An unnamed temporary would be destroyed at the end of this line.
    const CBankData::CChangeBatch batch(*bank);
    const CGame *game = LocalGame();
    const CGameProfile *played = game != nullptr ? game->GetGameProfile() : nullptr;
    // The plays and rounds of a match are counted once, by the device on side 0.
    if (played != nullptr && played->m_sideIndex == 0)
    {
        const RoomInfo *room = MatchRoom();
        const std::int32_t rounds = StatCount(played->m_round);
        bank->AddStat("PLAYS", 1);
        bank->AddStat("ROUNDS", rounds);
        if (room != nullptr)
        {
            // A negative game mode is raised to 0 before the cast, which would otherwise make it a
            // huge type number.
            const std::string mode =
                GameTypeName(static_cast<std::uint32_t>(std::max(room->gameMode, 0)), m_ghostMatch);
            // The pairs hold references to the strings, so mode must be a named variable that
            // outlives the loop.
            const std::pair<const char *, const std::string &> parts[] = {
                {"ROOM_", room->name}, {"MODE_", mode}, {"RULESET_", room->ruleSet}};
            for (const auto &[part, name] : parts)
            {
                // Each match is counted under three keys. In a room named Alpha with 12 rounds,
                // PLAYS_ROOM_Alpha rises by 1 and ROUNDS_ROOM_Alpha by 12, and the mode and rule
                // set keys likewise.
                bank->AddStat(std::string("PLAYS_") + part + name, 1);
                bank->AddStat(std::string("ROUNDS_") + part + name, rounds);
            }
        }
        else
            QX_PRINT("Match statistics without a room: only the totals are counted");
    }
    // From here on the side no longer matters: each device adds its own pops, towers and boosts.
    // The total sums the raw 64-bit counts and is clamped once at the end, so clamping a single
    // type does not distort it.
    std::int64_t pops = 0;
    for (const auto &[type, count] : m_popsByType)
    {
        bank->AddStat("POPS_TYPE_" + TypeNames::Zorbs().FlagToString(0, type), StatCount(count));
        pops += count;
    }
    bank->AddStat("POPS", StatCount(pops));
    std::int64_t towers = 0;
    for (const auto &[type, count] : m_towersByType)
    {
        // The key is built from the tower type's name, so renaming a type would start a new
        // statistic and leave the old one behind.
        bank->AddStat("TOWERS_TYPE_" + TypeNames::Towers().FlagToString(0, type), StatCount(count));
        towers += count;
    }
    bank->AddStat("TOWERS", StatCount(towers));
    bank->AddStat("BOOSTS_TOWER", StatCount(m_towerBoostsFired));
    bank->AddStat("BOOSTS_ZORB", StatCount(m_zorbBoostsFired));
}
