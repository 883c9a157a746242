/*
 * Follows the local player's regular and open tournaments, each in its own STournamentContext, and
 * drives the player's matches in them. Process, run once a frame, advances the service's own clock
 * m_now, reads the inbox, polls both contexts and hands at most one of them to ProcessMatchState.
 * Requests carry m_events, and results come back through the HandleEvent overloads, which update
 * the contexts, so Subscribe has to come first. Profile writes, rooms and notifications go through
 * optional callbacks, each tested before use. The last functions compare versions and recognise a
 * match watched from a tournament.
 */
#include "Game/Social/Tournaments/TournamentService.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/Social/Tournaments/Tournament.h"
#include "Game/Social/Tournaments/TournamentEvents.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Networking/Services/Notifications/NotificationManager.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/SharedConstants.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace Tournament
{
namespace
{
// Guards g_logBuffer, which all callers of TournamentLog share.
std::mutex g_logMutex;
char g_logBuffer[20480];

constexpr const char *kLeaveMarker = "LEAVE";
constexpr const char *kFillerPlayer = "DUMMY";
constexpr std::int32_t kTournamentPushType = 2;
// Distance PollOpen looks up when no start time is known: one hour in milliseconds.
constexpr std::uint64_t kNoStartTimeDistance = 3600000;

bool Holds(const std::vector<std::string> &players, const std::string &player)
{
    return std::find(players.begin(), players.end(), player) != players.end();
}

void SendAnalytics(const AnalyticsEventBuilder &event)
{
    QFAnalytics::Instance()->LogEvent(event, true, 0, 2);
}
} // namespace

// Prefixes the text with the tournament id and the bracket position. Text beyond the buffer is cut
// by vsnprintf, which keeps the terminating zero: at most 20479 characters are printed.
void TournamentLog(const STournamentLogContext &context, const char *format, ...)
{
    if (format == nullptr)
        return;
    // Held until after the print, because QX_PRINT still reads the shared buffer.
    std::lock_guard lock(g_logMutex);
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(g_logBuffer, sizeof(g_logBuffer), format, arguments);
    va_end(arguments);
    QX_PRINT("[Tournament %s - %d, %d, %d, %d]: %s", context.tournamentId.c_str(), context.position.round,
             context.position.match, context.position.map, context.position.side, g_logBuffer);
}

// publicData starts as an empty record, not as null. The code below dereferences it without a
// check, so whatever replaces it must be non-null too.
CService::STournamentContext::STournamentContext()
    : publicData(std::make_shared<STournamentPublicData>()), data(std::string()), displayData(std::string())
{
}

// Empties the context but keeps what does not belong to the tournament itself: whether its screen
// is up and whether a refresh is still owed. With updateStart at now, the next read waits a full
// interval unless forceUpdate is set.
void CService::STournamentContext::Reset(double now)
{
    const bool keepScreen = screenActive;
    const bool keepForce = forceUpdate;
    *this = STournamentContext();
    screenActive = keepScreen;
    forceUpdate = keepForce;
    updateStart = now;
}

// Starts following an open stage of which only the ids are known. The ids go into the public
// record, the data and the display copy alike, since different methods look at each. No creator is
// set here; UpdatePublicData has to fetch the full record before IsSet can hold.
void CService::STournamentContext::InitialiseOpen(const std::string &tournamentId, const std::string &openId,
                                                  const std::string &seasonId)
{
    auto record = std::make_shared<STournamentPublicData>(tournamentId);
    record->open = STournamentOpenInfo();
    record->open.openId = openId;
    record->open.seasonId = seasonId;
    publicData = std::move(record);
    data = STournamentData(tournamentId);
    data.open.openId = openId;
    data.open.seasonId = seasonId;
    displayData = data;
}

// Looks at the public record, not at data: an id alone is not enough, the creator must have
// arrived as well.
bool CService::STournamentContext::IsSet() const
{
    return !publicData->id.empty() && !publicData->creator.empty();
}

CService::CService() : CService(SProfileLink()) {}

// m_alive holds the only strong reference to its pointer. Callbacks keep a weak copy, so their
// lock fails once the service is destroyed.
CService::CService(SProfileLink profile)
    : m_profile(std::move(profile)), m_alive(std::make_shared<CService *>(this))
{
}

// A null manager takes the service off all its events, so none is delivered to a destroyed object.
CService::~CService()
{
    Subscribe(nullptr);
}

// The manager is also kept for the requests and events sent later. A new event type needs its line
// here as well as a HandleEvent overload.
void CService::Subscribe(CEventManager *events)
{
    m_events = events;
    CObserver<CreateTournamentResultEvent>::Subscribe(events);
    CObserver<JoinTournamentResultEvent>::Subscribe(events);
    CObserver<LeaveTournamentResultEvent>::Subscribe(events);
    CObserver<UpdateTournamentResultEvent>::Subscribe(events);
    CObserver<StartTournamentResultEvent>::Subscribe(events);
    CObserver<IsInTournamentEvent>::Subscribe(events);
    CObserver<PresentForMapResultEvent>::Subscribe(events);
}

// Turns the empty record of an unused context into null for callers.
tSharedTourPublicData CService::Shared(const STournamentContext &context)
{
    return context.publicData->id.empty() ? nullptr : context.publicData;
}

// An injected clock wins over the web API's time. A zero or negative server time becomes 0, so the
// cast cannot turn it into a huge unsigned value.
std::uint64_t CService::ServerNow() const
{
    if (m_serverClock)
        return m_serverClock();
    const std::int64_t now = QXManager::Instance()->GetServerTime();
    return now > 0 ? static_cast<std::uint64_t>(now) : 0;
}

void CService::Assert(const std::string &message)
{
    QXAssert(false, message.c_str());
}

void CService::SaveProfile(bool upload)
{
    if (upload && m_profile.requestUpload)
        m_profile.requestUpload();
    if (m_profile.save)
        m_profile.save();
}

// An empty id clears the stored one. The profile is saved in either case; upload only decides
// whether an upload is requested too.
void CService::SetProfileId(bool open, const std::string &id, bool upload)
{
    const auto &set = open ? m_profile.setActiveOpenTournamentID : m_profile.setActiveTournamentID;
    if (set)
        set(id);
    SaveProfile(upload);
}

// The open part of the tournament passed in decides, not its id, so callers still compare ids
// before they write to the context.
CService::STournamentContext &CService::ContextFor(const STournamentData &tournament)
{
    return tournament.open.IsValid() ? m_open : m_regular;
}

// Checks that the regular context holds no open tournament and not the same one as the open
// context. IsSet comes before the id comparison, so two unused contexts with empty ids do not
// count as equal.
void CService::ReportConsistency()
{
    std::string report;
    if (m_regular.publicData->open.IsValid())
        report = "Regular tournament is open";
    else if (m_regular.IsSet() && m_regular.publicData->id == m_open.publicData->id)
        report = "Regular tournament (" + m_regular.publicData->id + ") == Open tournament (" +
                 m_open.publicData->id + ")";
    // A lasting fault is reported when it appears, not every frame.
    if (report != m_lastReport && !report.empty())
        Assert(report);
    // Stored even when empty: a fault that goes away and comes back is then reported again.
    m_lastReport = report;
}

void CService::Process(float frameTime)
{
    // The clock runs on while the feature is disabled, so intervals keep elapsing. Negative frame
    // times add nothing, hence m_now never goes back.
    m_now += frameTime > 0.0f ? static_cast<double>(frameTime) : 0.0;
    if (!Settings::enabled)
        return;
    // Checked again after the inbox step and after the polls, because each of them may change the
    // contexts; the repeat narrows down which step caused a fault.
    ReportConsistency();
    PollOpen();
    const QXSessionState state = QXSession::Instance()->GetState();
    if ((state == QXSessionStateOpen || state == QXSessionStateOpenNewUser) &&
        m_now - m_inboxStart >= static_cast<double>(Settings::inbox_update_interval))
    {
        // Stamped before the read: if a failure is answered within the call, the earlier time
        // HandleEvent sets for a quick retry is not overwritten.
        m_inboxStart = m_now;
        Tournament_PubSub::ReadTournamentInbox(m_events, m_profile.getInboxTime ? m_profile.getInboxTime() : 0);
    }
    ReportConsistency();
    PollContext(m_open);
    PollContext(m_regular);
    ReportConsistency();
    // The low half tells which contexts are set (1 regular, 2 open, 3 both), the high half is
    // ActivePhase. With both set, the open one is processed in phases 0 to 2 and the regular one
    // otherwise, so only one tournament drives matchmaking in a frame.
    const std::uint64_t active = GetActiveTournamentState();
    const std::uint64_t low = active & 0xffffffffu;
    const std::uint64_t phase = active >> 32;
    if (low == 1)
        ProcessMatchState(m_regular);
    else if (low == 2)
        ProcessMatchState(m_open);
    else if (low == 3)
        ProcessMatchState(phase < 3 ? m_open : m_regular);
}

// One frame of upkeep for a context: move on from a finished open stage, refresh the data, then
// either report the stage score or, on an archive error, leave the tournament.
void CService::PollContext(STournamentContext &context)
{
    if (context.data.id.empty())
        return;
    // Comes first, since it may replace m_open by the next stage; the refresh below then already
    // asks for the new tournament.
    AdvanceOpen(context);
    ProcessUpdateTournament(context);
    // A context that has only an id so far gets its refresh above but goes no further.
    if (!context.data.IsValid())
        return;
    const std::uint64_t archiveError = m_archiveError ? m_archiveError() : GetBundleErrorCode();
    if (archiveError == 0)
    {
        if (Holds(context.data.players, LocalPlayer()) &&
            m_now - m_stageScoreStart >= static_cast<double>(Settings::open_leaderboard_update_interval))
        {
            ReportStageScore(context);
            m_stageScoreStart = m_now;
        }
        return;
    }
    if (context.leavePending)
        return;
    // One leave and one report per tournament, not one per frame while the answer is out.
    context.leavePending = true;
    // Taken before the leave, which may reset the context and with it the bracket the report
    // describes.
    const SBracketPosition position = FindPlayerMatchup(context.data.bracket, LocalPlayer());
    AnalyticsEventBuilder event("TournamentError");
    event.AddAnalyticsString("tournament", context.data.id)
        .AddAnalyticsInt("round", position.round)
        .AddAnalyticsInt("match", position.match)
        .AddAnalyticsInt("map", position.map)
        .AddAnalyticsInt("side", position.side)
        .AddAnalyticsString("reason", std::to_string(archiveError));
    SendAnalytics(event);
    if (context.data.open.IsValid())
        LeaveActiveOpenTournament();
    else
        LeaveActiveRegularTournament();
}

// Recomputes the player's score of an open stage from the whole bracket and submits it when it
// differs from the last one. With mapWin 10 and mapLoss 2, a stage 0 player with two maps won and
// one lost gets 100 + 20 + 2 = 122; in a later stage the same tally gives 22.
void CService::ReportStageScore(const STournamentContext &context)
{
    const STournamentData &data = context.data;
    if (!data.open.IsValid())
        return;
    const std::string player = LocalPlayer();
    std::int64_t score = data.open.stage == 0 ? 100 : 0;
    for (const SBracketPosition &position : GetPlayerMatchups(data.bracket, player))
    {
        const SMatchupData *matchup = GetMatchup(data.bracket, position);
        if (matchup == nullptr)
            continue;
        const SMatchupTally tally = MatchupTally(*matchup);
        const std::size_t side = matchup->players[0] == player ? 0 : 1;
        score += tally.wins[side] * data.open.openStagePoints.mapWin + tally.losses[side] * data.open.openStagePoints.mapLoss;
    }
    if (score == m_lastStageScore)
        return;
    // The second argument names the stage within the open, for example "abc:stage:1" for openId
    // "abc" and stage 1.
    if (m_profile.submitStageScore)
        m_profile.submitStageScore(score, data.open.openId + ":stage:" + std::to_string(data.open.stage),
                                   data.open.seasonId);
    m_lastStageScore = score;
}

// Moves a player who won the final of a completed open stage, or had a bye in it, into the next
// stage. Everyone else stays in the finished tournament.
void CService::AdvanceOpen(STournamentContext &context)
{
    const STournamentData &data = context.data;
    if (!data.state.completed || data.open.openId.empty() || data.bracket.rounds.empty())
        return;
    // This runs every frame while the completed stage is held, so the flag limits the final score
    // report to one; entering the next stage clears it.
    if (!m_stageScoreSent)
    {
        ReportStageScore(context);
        m_stageScoreSent = true;
    }
    const SBracketRound &last = data.bracket.rounds.back();
    if (last.matchups.empty() || data.open.nextTournament.empty())
        return;
    // The last matchup of the last round is taken as the final.
    const SMatchupData &finalMatch = last.matchups.back();
    const std::string player = LocalPlayer();
    if (finalMatch.players[0] != player && finalMatch.players[1] != player)
        return;
    // The pair is ordered by side: first belongs to players[0], second to players[1].
    const auto results = MatchupResult(MatchupTally(finalMatch));
    const EResult::Enum mine = finalMatch.players[0] == player ? results.first : results.second;
    if (mine != EResult::TR_WIN && mine != EResult::TR_BYE)
        return;
    // The finished stage's open part, kept before the context is reset.
    const STournamentOpenInfo finished = data.open;
    if (!m_open.data.open.openId.empty())
    {
        // The leave needs the ids and data of the old stage, so it precedes the reset; the reset
        // in turn must precede InitialiseOpen, whose new ids it would wipe.
        LeaveActiveOpenTournament();
        ResetOpenTournament(true);
    }
    m_open.InitialiseOpen(finished.nextTournament, finished.openId, finished.seasonId);
    UpdatePublicData(m_open);
    SetProfileId(true, finished.nextTournament, false);
    m_stageScoreSent = false;
}

// Sends a read of the tournament when its interval is over or a refresh is forced. The interval
// depends on the player's role and doubles while the tournament's screen is not active: a rate of
// 10 becomes 20.
void CService::ProcessUpdateTournament(STournamentContext &context)
{
    const std::string player = LocalPlayer();
    const STournamentData &data = context.data;
    const std::uint64_t now = ServerNow();
    // Viewer remains the role for completed tournaments, for outsiders, and for listed players who
    // are not ready before the start. The creator counts as Creator only before the start and as
    // Player afterwards, even without being listed.
    ERole role = ERole::Viewer;
    if (!data.state.completed)
    {
        const bool beforeStart = data.state.startAt > now;
        const auto ready = data.readyStates.find(player);
        const bool isReady = ready != data.readyStates.end() && ready->second;
        if (data.creator == player)
            role = beforeStart ? ERole::Creator : ERole::Player;
        else if (Holds(data.players, player) && (isReady || !beforeStart))
            role = ERole::Player;
    }
    const double rate = static_cast<double>(Settings::GetUpdateRate(role));
    const double interval = context.screenActive ? rate : 2.0 * rate;
    // Done before the interval test, so a push that sets forceUpdate takes effect in this same
    // call.
    ExaminePushes(context);
    // The timer is shared by both contexts, so the sync is not doubled when both are followed. An
    // injected clock needs no sync, though the timer still restarts.
    if (m_now - m_serverTimeStart >= static_cast<double>(Settings::server_time_update_interval))
    {
        m_serverTimeStart = m_now;
        if (!m_serverClock)
            QXManager::Instance()->SyncServerTime(false);
    }
    if (m_now - context.updateStart < interval && !context.forceUpdate)
        return;
    // Cleared before the request goes out, so a refresh asked for while the answer is on its way
    // is kept for the next poll.
    context.forceUpdate = false;
    context.updateStart = m_now;
    GetTournamentData(m_events, 0, context.data);
    UpdatePublicData(context);
}

// Takes the tournament pushes out of the notification manager, marks the tournaments they name for
// a refresh, and sends the player to the tournament when the push launched the game or came from
// the background. Until m_pushesReady agrees, pushes stay where they are.
void CService::ExaminePushes(STournamentContext &context)
{
    if (m_notifications == nullptr || !m_pushesReady || !m_pushesReady())
        return;
    // The tournament ids of the taken pushes, in their order.
    std::vector<std::string> pushedIds;
    // The predicate returns true for the pushes to take. An id may be added to pushedIds only
    // right before returning true, as the loop below pairs taken[index] with pushedIds[index].
    const std::vector<SRemoteNotification> taken = m_notifications->TakeReceived(
        [this, &pushedIds](const SRemoteNotification &notification)
        {
            if (notification.type != kTournamentPushType)
                return false;
            const auto data = notification.payload.find("data");
            if (data == notification.payload.end())
                return false;
            json_spirit::mValue document;
            if (!json_spirit::read(data->second, document))
            {
                // Left for its other readers; logged once.
                if (m_badPushes.insert(data->second).second)
                    QX_PRINT("[Tournaments] A push's data is not JSON; skipped");
                return false;
            }
            if (document.type() != json_spirit::obj_type)
                return false;
            const json_spirit::mObject &object = document.get_obj();
            const auto type = object.find("type");
            if (type == object.end() || type->second.type() != json_spirit::str_type ||
                type->second.get_str() != "tournament")
                return false;
            const auto id = object.find("tournament_id");
            // A missing or non-text id is stored as an empty string to keep the two lists in step;
            // IsSearchableId rejects it below.
            pushedIds.push_back(id != object.end() && id->second.type() == json_spirit::str_type ? id->second.get_str()
                                                                                                 : std::string());
            return true;
        });
    for (std::size_t index = 0; index < taken.size(); ++index)
    {
        const std::string &id = pushedIds[index];
        if (!IsSearchableId(id))
        {
            QX_PRINT("[Tournaments] A tournament push without a valid tournament id was dropped");
            continue;
        }
        // A push only ever asks for a refresh: one about another tournament leaves a pending one alone.
        const STournamentData *held = nullptr;
        // The passed context may be m_open or m_regular itself and is then visited twice, which is
        // harmless: the flag is just set again and held keeps its first value.
        for (STournamentContext *follower : {&context, &m_open, &m_regular})
            if (!follower->data.id.empty() && follower->data.id == id)
            {
                follower->forceUpdate = true;
                held = held != nullptr ? held : &follower->data;
            }
        if ((taken[index].launched || taken[index].fromBackground) && m_events != nullptr)
        {
            auto *event = new GoToTournamentEvent();
            // For a tournament that is not followed, the event carries data built from the id
            // alone.
            event->tournament = held != nullptr ? *held : STournamentData(id);
            m_events->SendEvent(event);
        }
    }
}

// Asks for the stats of the listed players and of those in the bracket, once per player. Ids on
// their way are in m_requestedStats, answered ones in m_arrivedStats; empty ids and the filler
// player are skipped.
void CService::RequestPlayerStats(const STournamentData &tournament)
{
    std::vector<std::string> ids = tournament.players;
    for (const SBracketRound &round : tournament.bracket.rounds)
        for (const SMatchupData &matchup : round.matchups)
            ids.insert(ids.end(), matchup.players.begin(), matchup.players.end());
    for (const std::string &id : ids)
    {
        if (id.empty() || id == kFillerPlayer || Holds(m_requestedStats, id) || m_arrivedStats.count(id) != 0)
            continue;
        // Recorded before the request, so that an answer given within the call is recognised by
        // OnPlayerStatsReceived, and so that a player found in several matchups is asked for only
        // once.
        m_requestedStats.push_back(id);
        if (m_profile.requestPlayerStats)
            m_profile.requestPlayerStats(id);
    }
}

void CService::OnPlayerStatsReceived(const std::string &playerId)
{
    // Answers to other requesters are not this service's.
    const auto requested = std::find(m_requestedStats.begin(), m_requestedStats.end(), playerId);
    if (requested == m_requestedStats.end())
        return;
    m_requestedStats.erase(requested);
    m_arrivedStats.insert(playerId);
}

// The last entry in table order whose interval is at least the distance wins; if none is, the
// first entry's value is used. With the entries 100:10, 50:5 and 20:2, a distance of 30 gives 5,
// 10 gives 2, and 200 falls back to 10. The order of the table therefore matters: it has to run
// from the largest interval down for the closest match to win.
float CService::LookUpInterval(const tUpdateIntervals &table, std::uint64_t distance)
{
    if (table.empty())
        return 0.0f;
    float seconds = table.front().value;
    for (const SUpdateInterval &entry : table)
        if (entry.interval >= distance)
            seconds = entry.value;
    return seconds;
}

// Picks the table by screen and priority, then looks up the distance in it. A listed player, or
// one who has no view data yet, gets the normal tables, others the low priority ones. Without view
// data and away from both screens the live table is used, not the background one.
float CService::OpenPollInterval(std::uint64_t distance, bool playerListed, bool hasViewData, EOpenScreen screen)
{
    const bool high = playerListed || !hasViewData;
    const tUpdateIntervals *table = nullptr;
    if (screen == EOpenScreen::Staging)
        table = high ? &Settings::qxopen_staging_area_update_interval
                     : &Settings::qxopen_staging_area_update_interval_low_prio;
    else if (screen == EOpenScreen::Live)
        table =
            high ? &Settings::qxopen_live_area_update_interval : &Settings::qxopen_live_area_update_interval_low_prio;
    else if (!hasViewData)
        table = &Settings::qxopen_live_area_update_interval;
    else
        table =
            high ? &Settings::qxopen_background_update_interval : &Settings::qxopen_background_update_interval_low_prio;
    return LookUpInterval(*table, distance);
}

// Keeps the moment of the next poll, not of the last one: PollOpen does nothing until m_now has
// reached it.
void CService::SetOpenPollDelay(float seconds) { m_openPollStart = m_now + static_cast<double>(seconds); }

// Keeps the current open stage in step with the live one, polls the season and schedules its own
// next run by how near a start time is.
void CService::PollOpen()
{
    if (m_now - m_openPollStart < 0.0)
        return;
    const std::uint64_t now = ServerNow();
    const std::string live = m_openPort.liveStageId ? m_openPort.liveStageId(now) : std::string();
    const std::string current = m_openPort.currentTournamentId ? m_openPort.currentTournamentId() : std::string();
    // On a change of stage only the new one is set. No delay is set, so the next frame goes on
    // with the polling for it.
    if (live != current)
    {
        if (m_openPort.setCurrentTournament)
            m_openPort.setCurrentTournament(live);
        return;
    }
    // Stays empty when there is no valid season; that is not reported as missing times, and the
    // fallback distance below applies.
    std::vector<std::uint64_t> times;
    if (m_openPort.seasonValid && m_openPort.seasonValid())
    {
        if (m_openPort.poll)
            m_openPort.poll();
        if (m_openPort.startTimes)
            times = m_openPort.startTimes();
        if (times.empty() && m_openPort.otherStartTimes)
            times = m_openPort.otherStartTimes();
        // Reported when the times go missing, not at every poll while they stay so.
        if (times.empty() && !m_missingStartTimes)
            Assert("Missing start times for open");
        m_missingStartTimes = times.empty();
    }
    const bool listed = m_openPort.playerListed && m_openPort.playerListed();
    const bool viewData = m_openPort.hasViewData && m_openPort.hasViewData();
    const EOpenScreen screen = m_openPort.screen ? m_openPort.screen() : EOpenScreen::None;
    // The last start time ahead decides.
    bool ahead = false;
    for (const std::uint64_t start : times)
        if (start > now)
        {
            SetOpenPollDelay(OpenPollInterval(start - now, listed, viewData, screen));
            ahead = true;
        }
    if (!ahead)
    {
        // With every start time past, the distance runs back to the last listed one: now 1000000
        // and a last start of 400000 give 600000. A start exactly at now gives 0.
        const std::uint64_t distance =
            times.empty() ? kNoStartTimeDistance : (now > times.back() ? now - times.back() : 0);
        SetOpenPollDelay(OpenPollInterval(distance, listed, viewData, screen));
    }
}

// Fetches the context's public record from the search. The answer can come after the service is
// gone or the context has moved to another tournament, so the callback holds a weak reference and
// checks the id again.
void CService::UpdatePublicData(STournamentContext &context)
{
    if (m_search == nullptr || context.publicData->id.empty())
        return;
    // The callback remembers which of the two contexts asked, not its address, and finds it again
    // through the living service.
    const bool open = IsOpenContext(context);
    const std::weak_ptr<CService *> alive = m_alive;
    m_search->SearchTournamentByID(
        context.publicData->id,
        [alive, open](tSharedTourPublicData found) {
            const auto self = alive.lock();
            if (!self || found == nullptr)
                return;
            CService &service = **self;
            STournamentContext &target = open ? service.m_open : service.m_regular;
            if (found->id.empty() || found->creator.empty())
            {
                service.Assert("[Tournaments] Tried to get invalid tournament ID as active tournament");
                return;
            }
            // An answer about a tournament that was followed earlier is dropped here. The pointer
            // is replaced and the old record left untouched, so whoever shares it keeps a
            // consistent one.
            if (found->id == target.publicData->id)
                target.publicData = std::move(found);
        },
        "Next Open tournament grab");
}

// Takes over a read of a followed tournament, or drops the tournament when the read shows that it
// has expired or that the player has no part in it. Reads of tournaments not followed are ignored.
void CService::HandleEvent(UpdateTournamentResultEvent *event, bool &)
{
    if (!event->success)
        return;
    STournamentContext &context = ContextFor(event->tournament);
    if (event->tournament.id != context.data.id)
        return;
    // Read before any reset below empties the public record; it selects the last viewed time of
    // the open or the regular tournament.
    const bool open = context.publicData->open.IsValid();
    const std::string player = LocalPlayer();
    const STournamentData &read = event->tournament;
    // A read without valid rules is treated as expired data and ends the following.
    if (!read.rules.IsValid())
    {
        SendAnalytics(AnalyticsEventBuilder("tournamentDataExpired").AddAnalyticsString("id", read.id));
        ResetContext(context, true);
        return;
    }
    // The player takes part: listed, or the creator who does not play.
    if ((read.creator == player && !read.rules.creatorIsPlayer) || Holds(read.players, player))
    {
        context.data = read;
        RequestPlayerStats(read);
    }
    else if (Holds(context.data.players, player))
    {
        context.data = read;
        // The player was in the data held so far but is not in this read. The read is accepted
        // once and another one forced; if the player is still absent then, the last branch resets
        // the context.
        context.forceUpdate = true;
    }
    else
    {
        SendAnalytics(AnalyticsEventBuilder("tournamentDataMismatch").AddAnalyticsString("id", read.id));
        ResetContext(context, true);
    }
    // The last viewed time never moves back, nor past the read's own time.
    std::uint64_t viewed = m_profile.getLastViewed ? m_profile.getLastViewed(open) : 0;
    // Example: with viewed 500 and startAt 800, a read at server time 1000 moves it to 800, while
    // a read at 700 leaves it at 500.
    if (read.state.startAt >= viewed && event->serverTime >= read.state.startAt)
    {
        viewed = read.state.startAt;
        if (m_profile.setLastViewed)
            m_profile.setLastViewed(open, viewed);
    }
    // The display copy is separate from context.data, which keeps the full bracket. Its rounds and
    // message bookkeeping are emptied before AdvanceTournament is given the last viewed time, so
    // what screens show follows that time and not the newest read.
    STournamentData display = read;
    ClearRoundMessageBookkeeping(display);
    display.bracket.rounds.clear();
    context.displayData = AdvanceTournament(std::move(display), viewed);
}

void CService::HandleEvent(CreateTournamentResultEvent *event, bool &)
{
    if (!event->success)
        return;
    // A result for the tournament already held is accepted again; only one for a different
    // tournament is refused.
    if (!m_regular.data.id.empty() && m_regular.data.id != event->tournament.id)
    {
        Assert("Trying to handle creating a tournament (" + event->tournament.id + ") while in a different tournament (" +
               m_regular.data.id + ")");
        return;
    }
    m_regular.data = event->tournament;
    m_regular.publicData = std::make_shared<STournamentPublicData>(event->publicData);
    if (m_profile.storeOwnStats)
        m_profile.storeOwnStats();
    SetProfileId(false, event->tournament.id, true);
    if (m_port.setupRoom)
        m_port.setupRoom(m_regular.data);
}

void CService::HandleEvent(JoinTournamentResultEvent *event, bool &)
{
    if (!event->success)
        return;
    STournamentContext &context = ContextFor(event->tournament);
    if (!context.data.id.empty() && context.data.id != event->tournament.id)
    {
        Assert("Trying to handle joining a tournament (" + event->tournament.id + ") while in a different tournament (" +
               context.data.id + ")");
        return;
    }
    context.data = event->tournament;
    // A record that already belongs to this tournament is kept, as it may hold more than the bare
    // id.
    if (context.publicData->id != event->tournament.id)
        context.publicData = std::make_shared<STournamentPublicData>(event->tournament.id);
    if (m_profile.storeOwnStats)
        m_profile.storeOwnStats();
    SetProfileId(IsOpenContext(context), event->tournament.id, true);
    if (m_port.setupRoom)
        m_port.setupRoom(context.data);
    // The next poll reads the tournament at once and does not wait for the interval.
    context.forceUpdate = true;
}

// Only the context that still holds the tournament reacts. LeaveActiveRegularTournament has reset
// its context already, so the answer to it normally ends at the id check.
void CService::HandleEvent(LeaveTournamentResultEvent *event, bool &)
{
    STournamentContext &context = ContextFor(event->tournament);
    if (context.data.id != event->tournament.id)
        return;
    // A failed leave keeps the tournament: the player is still in it.
    if (!event->success)
    {
        // Allows PollContext to report and leave again if the archive error persists.
        context.leavePending = false;
        return;
    }
    context.data = STournamentData(std::string());
    context.publicData = std::make_shared<STournamentPublicData>();
    context.leavePending = false;
    SetProfileId(IsOpenContext(context), std::string(), true);
}

void CService::HandleEvent(StartTournamentResultEvent *event, bool &)
{
    if (!event->success)
        return;
    // Matched by id in both contexts and not through ContextFor; a start in neither is ignored.
    for (STournamentContext *context : {&m_regular, &m_open})
        if (context->data.id == event->tournament.id)
        {
            context->data = event->tournament;
            return;
        }
}

// Applies what the inbox says: follow or leave an open or a regular tournament. Both ids can carry
// the leave marker, and the open id is examined first because a non-empty one makes the message
// concern the open tournament.
void CService::HandleEvent(IsInTournamentEvent *event, bool &)
{
    if (!event->m_success)
    {
        QX_PRINT("Failed to read tournament from inbox");
        const double interval = static_cast<double>(Settings::inbox_update_interval);
        // Back-dates the last read so that the next one is due in 5, not after the full interval:
        // with an interval of 60 the start becomes m_now - 55. For intervals of 5 or less the max
        // gives 0 and the normal wait applies.
        m_inboxStart = m_now - std::max(interval - 5.0, 0.0);
        return;
    }
    // Stored before the contents are looked at, so an inbox without a tournament also moves the
    // time that the next read passes on.
    if (m_profile.setInboxTime)
        m_profile.setInboxTime(event->m_time);
    if (event->m_tournamentID.empty())
        return;
    if (!event->m_openTournamentID.empty())
    {
        if (event->m_openTournamentID == kLeaveMarker)
        {
            ResetOpenTournament(true);
            return;
        }
        // Saved without an upload, as are the other ids taken from the inbox.
        SetProfileId(true, event->m_tournamentID, false);
        m_open.InitialiseOpen(event->m_tournamentID, event->m_openTournamentID, event->m_seasonID);
        UpdatePublicData(m_open);
        return;
    }
    if (event->m_tournamentID == kLeaveMarker)
    {
        ResetRegularTournament(true);
        return;
    }
    SetProfileId(false, event->m_tournamentID, false);
    // Sets the id in the data as well, which is what makes PollContext start reading the
    // tournament; the full public record follows through UpdatePublicData.
    SetRegularTournamentPublicData(std::make_shared<STournamentPublicData>(event->m_tournamentID));
    UpdatePublicData(m_regular);
}

// Stores a copy, so the caller's shared record and the context's do not affect each other. Of the
// data only the id changes; the next read brings the rest. Null is ignored.
void CService::SetRegularTournamentPublicData(const tSharedTourPublicData &data)
{
    if (data == nullptr)
        return;
    if ((!data->id.empty() && data->id == m_open.publicData->id) || data->open.IsValid())
        Assert("Trying to set regular tournament to Open");
    m_regular.publicData = std::make_shared<STournamentPublicData>(*data);
    m_regular.data.id = data->id;
}

void CService::SetOpenTournamentPublicData(const tSharedTourPublicData &data)
{
    if (data == nullptr)
        return;
    m_open.publicData = std::make_shared<STournamentPublicData>(*data);
    m_open.data.id = data->id;
}

// Sends the leave but keeps the context: the tournament is dropped when the successful result
// arrives, and a failed one leaves the player in it. Callers that need the context free at once
// reset it themselves, as AdvanceOpen does.
void CService::LeaveActiveOpenTournament()
{
    if (m_open.publicData->id.empty())
    {
        Assert("Tried to leave an invalid open tournament");
        return;
    }
    if (m_open.publicData->open.openId.empty())
    {
        Assert("Tried to leave open that isn't an open");
        return;
    }
    // Counts attempts, including those that send nothing because the public record has no creator
    // yet.
    ++m_leaves;
    if (m_open.IsSet())
        LeaveTournament(m_events, 0, m_open.data);
}

// Unlike the open counterpart, this resets the context right after sending and does not wait for
// the answer.
void CService::LeaveActiveRegularTournament()
{
    if (m_regular.publicData->open.IsValid())
    {
        Assert("Tried to leave tournament that is an open");
        return;
    }
    ++m_leaves;
    if (!m_regular.IsSet())
        return;
    // Must precede the reset, which empties the data that the request is made from.
    LeaveTournament(m_events, 0, m_regular.data);
    ResetRegularTournament(true);
}

void CService::ResetContext(STournamentContext &context, bool save)
{
    if (IsOpenContext(context))
        ResetOpenTournament(save);
    else
        ResetRegularTournament(save);
}

void CService::ResetOpenTournament(bool save)
{
    m_open.Reset(m_now);
    if (m_profile.setActiveOpenTournamentID)
        m_profile.setActiveOpenTournamentID(std::string());
    if (save)
        SaveProfile(true);
}

void CService::ResetRegularTournament(bool save)
{
    m_regular.Reset(m_now);
    if (m_profile.setActiveTournamentID)
        m_profile.setActiveTournamentID(std::string());
    if (save)
        SaveProfile(true);
}

// Ranks how strongly the open tournament claims the player: 0 complete, 1 active, 2 pending and
// close enough to be forced, 3 close enough to prevent a new tournament, 4 further off with no
// regular one set, 5 further off beside a regular one or no open one set. Values below 3 give the
// open tournament precedence. The tests run in this order, so completion outweighs an active
// state.
std::uint64_t CService::ActivePhase() const
{
    if (!m_open.IsSet())
        return 5;
    const std::uint64_t now = ServerNow();
    // The public record supplies the start time until the data has one.
    const std::uint64_t start = m_open.data.state.startAt != 0 ? m_open.data.state.startAt : m_open.publicData->startAt;
    const ETournamentState::Enum state = m_open.data.state.state;
    // True for a start earlier than now + lead, past starts included. With now 1000 and lead 300,
    // 1299 passes and 1300 does not. The sum stops at UINT64_MAX and does not wrap to a small
    // number.
    const auto before = [&](std::uint64_t lead) {
        return start < (now > UINT64_MAX - lead ? UINT64_MAX : now + lead);
    };
    if (state == ETournamentState::Complete || m_open.publicData->completed)
        return 0;
    if (state == ETournamentState::Active)
        return 1;
    if (state == ETournamentState::Pending && before(Settings::time_to_force_open_tournament))
        return 2;
    if (before(Settings::time_to_prevent_new_tournament))
        return 3;
    return m_regular.IsSet() ? 5 : 4;
}

// Packs two answers into one value: phase in the high 32 bits, set contexts in the low ones. Both
// set and the open one active gives phase 1 and low 3, that is 0x100000003.
std::uint64_t CService::GetActiveTournamentState() const
{
    const std::uint64_t low = (m_regular.IsSet() ? 1u : 0u) | (m_open.IsSet() ? 2u : 0u);
    return (ActivePhase() << 32) | low;
}

// Uses the same choice as Process. With neither context set it returns the regular, unset data, so
// callers have to check the result.
const STournamentData &CService::GetActiveTournamentData() const
{
    const std::uint64_t state = GetActiveTournamentState();
    const std::uint64_t low = state & 0xffffffffu;
    const std::uint64_t phase = state >> 32;
    return low == 2 || (low == 3 && phase < 3) ? m_open.data : m_regular.data;
}

// Refers to the record held at this moment. A search answer or a reset puts another in its place,
// so copy what is needed for longer.
const STournamentPublicData &CService::GetActiveTournamentPublicData() const
{
    const std::uint64_t state = GetActiveTournamentState();
    const std::uint64_t low = state & 0xffffffffu;
    const std::uint64_t phase = state >> 32;
    return low == 2 || (low == 3 && phase < 3) ? *m_open.publicData : *m_regular.publicData;
}

// Followed tournaments show their display copy. For others the argument itself is returned, so it
// must outlive the use of the result.
const STournamentData &CService::GetDisplayData(const STournamentData &tournament) const
{
    for (const STournamentContext *context : {&m_open, &m_regular})
        if (context->data.id == tournament.id && context->data.IsValid())
            return context->displayData;
    return tournament;
}

// Compares the public record's id, which is known before the data has been read. The flag halves
// the polling interval against that of an inactive screen.
void CService::SetTournamentScreenActive(const std::string &tournamentId, bool active)
{
    for (STournamentContext *context : {&m_regular, &m_open})
        if (context->publicData->id == tournamentId)
            context->screenActive = active;
}

namespace
{
// Sum that stops at UINT64_MAX, so a huge window or grace period means endless and does not wrap
// into the past.
std::uint64_t Plus(std::uint64_t a, std::uint64_t b)
{
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

// Difference that stops at 0: Minus(5, 9) is 0, not a huge number.
std::uint64_t Minus(std::uint64_t a, std::uint64_t b)
{
    return a > b ? a - b : 0;
}

// Null for a missing matchup or a map index outside it. The result points into the bracket and is
// valid only while that is not replaced.
const SMatchupMapData *MapAt(const SMatchupData *matchup, const SBracketPosition &position)
{
    if (matchup == nullptr || position.map < 0 || static_cast<std::size_t>(position.map) >= matchup->maps.size())
        return nullptr;
    return &matchup->maps[static_cast<std::size_t>(position.map)];
}

bool SamePosition(const SBracketPosition &a, const SBracketPosition &b)
{
    return a.round == b.round && a.match == b.match && a.map == b.map && a.side == b.side;
}
} // namespace

// Forgets all that was done about the current map. Callers set position again afterwards, or the
// next frame would take the same map for a new one.
void CService::ClearMatchRecord(STournamentContext &context)
{
    context.position = SBracketPosition();
    context.present = false;
    context.presentNotified = false;
    context.resetCount = 0;
    context.matchId.clear();
    context.matchState = 0;
}

// Tells whether the player's current map still needs attention: both opponents are known, the
// tournament is not completed, and the map is not a recorded one whose window and grace have run
// out. With startAt 10000, window 5000 and grace 1000, a recorded map counts up to 16000 and no
// longer at 16001.
bool CService::IsMatchWindowActive(const STournamentContext &context) const
{
    const SBracketPosition position = FindPlayerMatchup(context.data.bracket, LocalPlayer());
    const SMatchupData *matchup = GetMatchup(context.data.bracket, position);
    // MapAt gives null for a null matchup, so the map test below also covers the uses of matchup.
    const SMatchupMapData *map = MapAt(matchup, position);
    if (map == nullptr || position.side < 0 || context.data.state.completed || matchup->players[0].empty() ||
        matchup->players[1].empty())
        return false;
    const STournamentRules &rules = context.data.rules;
    const std::uint64_t now = ServerNow();
    if (now < Minus(map->startAt, rules.matchDelay) && map->state == EMatchupState::TMS_InGame)
        return false;
    if (map->state == kStateResultRecorded && now > Plus(Plus(map->startAt, rules.matchWindow), rules.matchGrace))
        return false;
    return true;
}

bool CService::IsTournamentMatchActive() const
{
    return IsMatchWindowActive(m_open) || IsMatchWindowActive(m_regular);
}

// Steps the player's current map forward once a frame. matchState records how far it is: 0 nothing
// done, 1 announced before the start, 2 announced after it, 3 room requested, 4 in the game, 6
// result known. The context is first brought in line with the bracket, then time and the
// matchmaking manager's state decide the step.
void CService::ProcessMatchState(STournamentContext &context)
{
    const std::string player = LocalPlayer();
    const std::uint64_t now = ServerNow();
    const SBracketPosition position = FindPlayerMatchup(context.data.bracket, player);
    // Names one map of one tournament, for example "abc:2:0:1" for round 2, match 0, map 1. A key
    // seen for the first time starts as not notified.
    const std::string key = context.data.id + ":" + std::to_string(position.round) + ":" +
                            std::to_string(position.match) + ":" + std::to_string(position.map);
    bool &notified = m_notified[key];
    const SMatchupData *matchup = GetMatchup(context.data.bracket, position);
    // The player has moved to another map or matchup, so the old progress does not apply and a new
    // announcement is allowed.
    if (!SamePosition(position, context.position))
    {
        ClearMatchRecord(context);
        context.position = position;
        notified = false;
    }
    const SMatchupMapData *map = MapAt(matchup, position);
    if (map != nullptr)
    {
        // A higher reset count means the same map is to be played again. The count is stored after
        // the clearing, which sets it to 0; in the other order every frame would start over.
        if (map->resetCount > context.resetCount)
        {
            ClearMatchRecord(context);
            context.position = position;
            notified = false;
            context.resetCount = map->resetCount;
        }
        // The bracket names another room for the same map. Presence and reset count still hold and
        // are carried over; the rest starts anew, and presence will be reported again.
        if (!map->matchId.empty() && !context.matchId.empty() && map->matchId != context.matchId)
        {
            const bool present = context.present;
            const std::int32_t resets = context.resetCount;
            ClearMatchRecord(context);
            context.present = present;
            context.resetCount = resets;
            context.position = position;
            notified = false;
        }
    }
    const STournamentLogContext log {context.data.id, player, position};
    if (IsMatchWindowActive(context))
    {
        // Only the first player takes over the bracket's match id here. The second keeps the old
        // one, because StartOrJoin compares the two to see whether there is a room to join.
        if (position.side == 0 && map != nullptr)
            context.matchId = map->matchId;
    }
    else
    {
        // The window is closed: confirmations from state 2 on are discarded, and the null map ends
        // this frame's work below.
        if (context.matchState >= 2 && m_port.discardConfirmations)
            m_port.discardConfirmations();
        context.matchId.clear();
        context.matchState = 0;
        map = nullptr;
    }
    if (map == nullptr)
        return;
    bool checkReady = true;
    // A change to another name was handled above, so here the bracket's match id has become empty
    // after the second player had joined. The match is over for that player and no ready check
    // follows.
    if (context.matchId != map->matchId && !context.matchId.empty() && position.side == 1 && context.matchState >= 3)
    {
        if (m_port.finishedMatch)
            m_port.finishedMatch();
        TournamentLog(log, "Sending 'finished match' event");
        checkReady = false;
    }
    if (checkReady && context.matchState == 3 && m_port.checkMatchReady)
        m_port.checkMatchReady();
    const STournamentRules &rules = context.data.rules;
    const std::uint64_t start = map->startAt;
    const std::uint64_t windowEnd = Plus(start, rules.matchWindow);
    // Once the window is over or the map has ended, the only step left is reporting presence
    // during the grace period: with start 10000, window 5000 and grace 1000, from 15000 up to but
    // not including 16000.
    if (now >= windowEnd || map->endAt != 0)
    {
        if (now >= windowEnd && now < Plus(windowEnd, rules.matchGrace))
            NotifyPresence(context, log);
        return;
    }
    if (map->state > EMatchupState::TMS_InGame)
        return;
    if (now < start)
    {
        // Announces the game once the delay before the start is reached: start 10000 and
        // matchDelay 3000 give 7000. States 1 and 2 are left out so that this happens once and not
        // every frame.
        if (now >= Minus(start, rules.matchDelay) && context.matchState != 1 && context.matchState != 2)
        {
            TournamentLog(log, "Pending game, T/MID: '%s'", key.c_str());
            context.matchState = 1;
            NotifyPendingMatchup(context, log, key, 1);
        }
        return;
    }
    if (context.matchState > 5)
        return;
    const std::int32_t manager = m_port.getMatchmakingState ? m_port.getMatchmakingState() : kMatchmakingIdle;
    if (manager == kMatchmakingInGame)
    {
        // The player is busy in a game when the map starts. This is passed again in each such
        // frame, but the notified flag in NotifyPendingMatchup makes the repeats do nothing.
        if (context.matchState <= 2)
        {
            TournamentLog(log, "Pending game, T/MID: '%s'", key.c_str());
            context.matchState = 2;
            NotifyPendingMatchup(context, log, key, 0);
        }
        else if (context.matchState == 3)
        {
            // The room requested in state 3 has led to a game.
            TournamentLog(log, "MATCHED, ID: '%s'", context.matchId.c_str());
            context.matchState = 4;
        }
        return;
    }
    // Only in these states is the manager free to start or join a room.
    if (manager == kMatchmakingIdle || manager == kMatchmakingCheckForInvites || manager == kMatchmakingJoinMatch)
    {
        const STournamentScreenState screen = m_port.tournamentScreen ? m_port.tournamentScreen() : STournamentScreenState();
        // Only the screen of this very tournament, not opened to watch, starts or joins the room: one looking at
        // another tournament, or watching, leaves the game pending.
        if (!screen.shown || screen.browsing || screen.tournamentId != context.data.id)
        {
            if (context.matchState <= 1)
            {
                TournamentLog(log, "Pending game, T/MID: '%s'", key.c_str());
                context.matchState = 2;
                NotifyPendingMatchup(context, log, key, 0);
            }
            return;
        }
        StartOrJoin(context, log, *map);
        return;
    }
    // The side is a valid index here: IsMatchWindowActive refuses negative ones, and the map was
    // set to null then.
    if (map->result[static_cast<std::size_t>(position.side)] != EResult::TR_TBD)
    {
        TournamentLog(log, "Marking match as complete");
        context.matchState = 6;
    }
}

// Opens the room as first player or joins it as second. The first player's room gets its match id
// through the bracket, which is how the second player learns of it.
void CService::StartOrJoin(STournamentContext &context, const STournamentLogContext &log, const SMatchupMapData &map)
{
    const SBracketPosition &position = context.position;
    if (!context.present)
    {
        TournamentLog(log, "Marking player as present for match %s",
                      (context.matchId.empty() ? map.matchId : context.matchId).c_str());
        // Set before the tests below, so presence is noted even when no room is needed;
        // NotifyPresence relies on it after the window ends.
        context.present = true;
    }
    if (map.result[static_cast<std::size_t>(position.side)] != EResult::TR_TBD ||
        map.state == EMatchupState::TMS_InGame)
        return;
    if (position.side == 1)
    {
        // The second player only joins a room the bracket names, and again when that name changes.
        if (map.matchId.empty() || map.matchId == context.matchId)
            return;
        TournamentLog(log, "JOINING MATCH, ID: '%s'", map.matchId.c_str());
        // Set before the port is called, since OnFinishedMatch and OnMatchmakingFailed work on
        // this context and may be called from within.
        m_activeMatch = &context;
        if (m_port.joinMatch)
            m_port.joinMatch(context.data, position, map.matchId);
        context.matchState = 3;
        // Remembering the joined id stops the same room from being joined every frame. After a
        // failure it is cleared, which permits another try.
        context.matchId = map.matchId;
        return;
    }
    // State 3 passes: if the manager is free again while the map has neither a result nor a
    // running game, the room is requested once more.
    if (context.matchState > 3)
        return;
    TournamentLog(log, "STARTING MATCH, ID: '%s'", context.matchId.c_str());
    m_activeMatch = &context;
    if (m_port.createMatch)
        m_port.createMatch(context.data, position);
    context.matchState = 3;
}

// Reports that the player was there for a match that did not get going, and only up to state 3. It
// is sent once; a send that returns false, or a failed result, opens the way for another try.
void CService::NotifyPresence(STournamentContext &context, const STournamentLogContext &log)
{
    if (context.matchState > 3 || !context.present || context.presentNotified || m_now < m_presentRetryAt)
        return;
    TournamentLog(log, "\tNotifying present for match");
    const bool sent = NotifyPresentForMatch(m_events, 0, context.data);
    TournamentLog(log, "\nNotifyPresentForMatch returned %s", sent ? "true" : "false");
    context.presentNotified = sent;
}

// Announces a pending game at most once per key. An announcement before the start uses up the one
// after it, unless a new position, reset or match id cleared the flag in between.
void CService::NotifyPendingMatchup(STournamentContext &context, const STournamentLogContext &log,
                                    const std::string &key, std::int32_t pendingKind)
{
    bool &notified = m_notified[key];
    if (notified)
    {
        TournamentLog(log, "\tHave been notified of T/MID '%s' before, doing nothing.", key.c_str());
        return;
    }
    TournamentLog(log, "\tHave NOT been notified of T/MID '%s' before, doing something.", key.c_str());
    notified = true;
    const SMatchupData *matchup = GetMatchup(context.data.bracket, log.position);
    const std::size_t side = log.position.side == 1 ? 1 : 0;
    const STournamentScreenState screen = m_port.tournamentScreen ? m_port.tournamentScreen() : STournamentScreenState();
    // A player already on this tournament's screen, or on that of its open, gets no notification.
    // The event below is sent regardless.
    const bool looking = (screen.shown && screen.tournamentId == context.data.id) ||
                         (screen.openShown && !context.data.open.openId.empty() && screen.openId == context.data.open.openId);
    if (!looking && matchup != nullptr && m_port.showNotification)
    {
        TournamentLog(log, "\tSending notification for T/MID '%s'.", key.c_str());
        // The opponent sits on the other side: side 0 gives players[1], side 1 gives players[0].
        m_port.showNotification(context.data, matchup->players[1 - side]);
    }
    if (m_events != nullptr)
    {
        auto *event = new PendingMatchupEvent();
        event->bracket = context.data.bracket;
        event->position = log.position;
        event->opponentIndex = static_cast<std::int32_t>(1 - side);
        event->bPending = pendingKind == 1;
        m_events->SendEvent(event);
    }
}

void CService::HandleEvent(PresentForMapResultEvent *event, bool &)
{
    if (event->success)
        return;
    for (STournamentContext *context : {&m_regular, &m_open})
        if (!context->data.id.empty() && context->data.id == event->tournament.id)
        {
            // Clearing the flag lets NotifyPresence send again, and the retry time keeps it from
            // doing so for 1.0 of m_now, so a lasting failure is not repeated every frame.
            context->presentNotified = false;
            m_presentRetryAt = m_now + 1.0;
        }
}

void CService::OnFinishedMatch()
{
    m_activeMatch->matchId.clear();
    m_activeMatch->matchState = 0;
}

void CService::OnMatchmakingFailed()
{
    // Above state 2 a room had been requested, so the match is ended and the connection closed;
    // below that there is nothing to take down.
    if (m_activeMatch->matchState > 2)
    {
        if (m_port.finishedMatch)
            m_port.finishedMatch();
        if (m_port.disconnect)
            m_port.disconnect();
    }
    // Back to the beginning: the next frame may announce, start or join again while the window is
    // open.
    m_activeMatch->matchId.clear();
    m_activeMatch->matchState = 0;
}

namespace
{
// Reduces the comparison to -1, 0 or 1, as std::string::compare promises only the sign. The order
// is that of text, not of numbers: "1.10" comes before "1.9".
int Order(const std::string &mine, const std::string &theirs)
{
    const int compared = mine.compare(theirs);
    return compared < 0 ? -1 : (compared > 0 ? 1 : 0);
}
} // namespace

SVersionComparison CompareTournamentVersions(const STournamentPublicData &publicData)
{
    return CompareTournamentVersions(publicData, GetGameVersionString());
}

// Orders are seen from this game: -1 means its own version sorts before the tournament's. The
// length flags accompany them because text of different length can sort differently from the
// numbers in it.
SVersionComparison CompareTournamentVersions(const STournamentPublicData &publicData, const std::string &gameVersion)
{
    const std::string format = kTournamentFormatVersion;
    SVersionComparison result;
    result.formatOrder = Order(format, publicData.tournamentVersion);
    result.gameOrder = Order(gameVersion, publicData.matchmakingVersion);
    result.formatLengthDiffers = format.size() != publicData.tournamentVersion.size();
    result.gameLengthDiffers = gameVersion.size() != publicData.matchmakingVersion.size();
    return result;
}

// True only when a watched match and its tournament are both recorded and the ids are equal apart
// from case.
bool SReturnPoint::WasWatchedFromTournament(const std::string &matchId) const
{
    // The watch request travels upper-cased; the servers keep their ids in lower case.
    const auto same = [](char a, char b) {
        // The cast matters: std::tolower is undefined for negative values, which a plain char may
        // have.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    // The sizes are compared first, because std::equal with three iterators reads as many
    // characters of matchId as watchedMatch has.
    return !watchedMatch.empty() && !publicData.id.empty() && watchedMatch.size() == matchId.size() &&
           std::equal(watchedMatch.begin(), watchedMatch.end(), matchId.begin(), same);
}

} // namespace Tournament
