/*
 * Turns player actions on a tournament into channel messages and search store updates, and their
 * answers into events. An operation first checks the session, then works on its own copy of the
 * tournament and leaves the outcome to a callback. Creating a tournament or changing its state
 * writes to the store first and goes to the channel only if that succeeds, while starting one goes
 * the other way round. The callbacks keep the raw event manager pointer, so a manager must outlive
 * the requests made with it. Map notices and views are also recorded in a journal shared by the
 * whole process.
 */
#include "Game/Social/Tournaments/TournamentOperations.h"

#include "Game/Social/Tournaments/Tournament.h"
#include "Game/Social/Tournaments/TournamentSearch.h"
#include "Game/Social/Tournaments/Tournament_ES.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/DebugStream.h"
#include "Serialization/jsoncpp_archive.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

namespace Tournament
{
namespace
{
using namespace Tournament_PubSub;

// Takes over an event made with new: the manager receives it, or it is deleted here when there is
// none. Callers must not touch the event afterwards. A null manager silences the events of an
// operation without stopping its requests.
void Post(CEventManager *events, IEvent *event)
{
    if (events != nullptr)
        events->SendEvent(event);
    else
        delete event;
}

// Accepts a new user's open session too and does not ask for a synchronised clock, so it is looser
// than IsTournamentSessionUsable. Map states and results go through this check and can still be
// sent when the stricter one fails.
bool IsSessionOpen()
{
    const QXSessionState state = QXSession::Instance()->GetState();
    return state == QXSessionStateOpen || state == QXSessionStateOpenNewUser;
}

bool IsMember(const STournamentData &tournament, const std::string &player)
{
    return std::find(tournament.players.begin(), tournament.players.end(), player) != tournament.players.end();
}

// Compares with the room left above b before adding, because the sum itself would wrap round to a
// small number. With b = 10, any a above max - 10 gives max. An end time computed this way never
// falls before its start.
std::uint64_t AddSaturating(std::uint64_t a, std::uint64_t b)
{
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// Builds the store's assignment command as text: 1500 becomes "set:1500". Counter uses the "inc:"
// form instead, which takes a change and not a new value.
std::string Set(std::uint64_t value)
{
    return "set:" + std::to_string(value);
}

// The one list behind Report, GetMapReports and ClearMapReports, created on first use.
std::vector<SMapReport> &Journal()
{
    static std::vector<SMapReport> reports;
    return reports;
}

void Report(SMapReport::eKind kind, const std::string &tournamentId, const std::string &matchId, std::int32_t value)
{
    std::vector<SMapReport> &reports = Journal();
    // Makes room before adding, so the list never grows past kMapReportJournal. With 64 entries
    // held, the oldest is erased and the new one becomes the 64th, and the rest stay in call
    // order.
    if (reports.size() >= kMapReportJournal)
        reports.erase(reports.begin());
    reports.push_back({kind, LocalPlayer(), tournamentId, matchId, value});
}

// The player's own calls: posts success at once, without a request, when membership already says so.
template <typename TEvent>
bool PostWithoutRequest(CEventManager *events, const STournamentData &tournament, bool memberWanted)
{
    const std::string player = LocalPlayer();
    // memberWanted is the membership the request needs: false for a join, true for leaving,
    // forfeiting or setting ready. A join by somebody already in the list compares true with false
    // and goes on to post success. When the two agree, the false returned tells the caller to send
    // its request.
    if (IsMember(tournament, player) == memberWanted)
        return false;
    Post(events, new TEvent(true, ERR_TOURNAMENT_NO_ERROR, tournament, player));
    return true;
}

// Builds the channel callback shared by the join, leave, forfeit and ready calls. The player id is
// read now and captured, so the event names the player who asked, even if another one is signed in
// when the answer comes.
template <typename TEvent> tTourPubSubCallback PlayerAnswer(CEventManager *events)
{
    const std::string player = LocalPlayer();
    return [events, player](bool success, EError error, STournamentData tournament) {
        Post(events, new TEvent(success, error, std::move(tournament), player));
    };
}

// Sends a relative change, so the caller does not need to know the current count: a delta of -1
// goes out as "inc:-1".
void Counter(const std::string &tournamentId, const char *key, int delta)
{
    if (!IsSearchableId(tournamentId))
    {
        QX_PRINT("[Tournaments] The %s of a tournament whose id is not one were not changed", key);
        return;
    }
    Json::Value modify;
    modify[key] = "inc:" + std::to_string(delta);
    // No callback is given, so nothing here learns whether the change was stored.
    Tournament_ES::ModifyTournamentSSEntry(tournamentId, modify, nullptr, kOperationAttempts);
}
} // namespace

std::string LocalPlayer()
{
    return QXSession::Instance()->GetUserID().qxapiID;
}

const char *GetErrorName(EError error)
{
    // Built once, on the first call. The names are string literals, so the returned pointer stays
    // valid for the whole run and the caller has nothing to free.
    static const std::map<std::int32_t, const char *> names = {
        {ERR_TOURNAMENT_NO_ERROR, "ERR_TOURNAMENT_NO_ERROR"},
        {ERR_TOURNAMENT_UNKNOWN, "ERR_TOURNAMENT_UNKNOWN"},
        {ERR_TOURNAMENT_INTERNAL_REACHABILITY, "ERR_TOURNAMENT_INTERNAL_REACHABILITY"},
        {ERR_TOURNAMENT_INTERNAL_NO_VELO, "ERR_TOURNAMENT_INTERNAL_NO_VELO"},
        {ERR_TOURNAMENT_BAD_PARAMETERS, "ERR_TOURNAMENT_BAD_PARAMETERS"},
        {ERR_TOURNAMENT_BAD_RESPONSE, "ERR_TOURNAMENT_BAD_RESPONSE"},
        {ERR_TOURNAMENT_FEATURE_UNAVAILABLE, "ERR_TOURNAMENT_FEATURE_UNAVAILABLE"},
    };
    const auto found = names.find(static_cast<std::int32_t>(error));
    return found != names.end() ? found->second : "INVALID";
}

// Stricter than IsSessionOpen: QXSessionStateOpenNewUser does not pass, and the server time must
// be known as well.
bool IsTournamentSessionUsable()
{
    return QXSession::Instance()->GetState() == QXSessionStateOpen && QXManager::Instance()->IsServerTimeSynced();
}

// Flattens the rules, the state and the player list into one record and leaves the tournament
// unchanged. ModifyTournamentState and StartTournament call it after setting a new start time,
// because the expiry is derived from that time.
STournamentPublicData MakePublicData(const STournamentData &tournament)
{
    STournamentPublicData record(tournament.id);
    record.creator = tournament.creator;
    record.creatorName = tournament.creatorName;
    record.createdAt = tournament.createdAt;
    record.startAt = tournament.state.startAt;
    // An expiry of 0 in the rules stands for the default from the settings.
    const std::uint64_t expiry = tournament.rules.expiry != 0 ? tournament.rules.expiry : Settings::expiry;
    // A scheduled tournament expires a fixed time after its start: startAt 1,000,000 with an
    // expiry of 600,000 gives 1,600,000. Without a start time there is nothing to count from, so
    // the expiry already in the state is kept.
    record.expiresIn = tournament.state.startAt != 0 ? AddSaturating(tournament.state.startAt, expiry)
                                                     : tournament.state.expiresIn;
    record.gameMode = static_cast<std::int32_t>(tournament.rules.gameMode);
    record.ruleSet = tournament.rules.ruleSet;
    record.restrictedTowerMask = tournament.rules.restrictedTowerMask;
    record.initialLives = tournament.rules.initialLives;
    record.roundLimit = tournament.rules.roundLimit;
    // A negative count is raised to 0 before the cast, since -1 would otherwise become 4294967295.
    record.mapsPerGame = static_cast<std::uint32_t>(std::max(tournament.rules.mapsPerGame, 0));
    record.maxPlayerCount = tournament.rules.maxPlayers;
    record.playerCount = static_cast<std::int32_t>(tournament.players.size());
    record.isPublic = tournament.state.isPublic;
    record.isClubOnly = tournament.rules.isClubOnly;
    record.arePowersEnabled = tournament.rules.arePowersEnabled;
    record.boostsOnly = tournament.rules.boostsOnly;
    record.powerGlobalCooldown = tournament.rules.powerGlobalCooldown;
    record.fourthTower = tournament.rules.fourthTower;
    record.completed = tournament.state.completed;
    // A limit of 0 or less means no limit, so such a tournament is never full. With a limit of 8,
    // the eighth player makes it full. This reads record.playerCount and must stay below the line
    // that sets it.
    record.isFull = tournament.rules.maxPlayers > 0 && record.playerCount >= tournament.rules.maxPlayers;
    record.isOpen = !tournament.open.openId.empty();
    record.open = tournament.open;
    return record;
}

// Works in two steps: the store creates the searchable entry, whose document supplies the
// tournament's id, and then the create message goes to the channel with that id. The result event
// follows the second step, or the first if that one fails. A return of true means only that the
// first request was handed over.
bool CreateTournament(CEventManager *events, std::int32_t reachability, STournamentRules rules,
                      STournamentState state, STournamentPublicData publicData)
{
    // The id stays empty until the store has answered, so a failure event posted before then
    // carries a tournament without one.
    STournamentData tournament{std::string()};
    tournament.creator = LocalPlayer();
    tournament.creatorName = publicData.creatorName;
    tournament.createdAt = publicData.createdAt;
    tournament.rules = std::move(rules);
    tournament.state = state;
    if (tournament.rules.creatorIsPlayer)
    {
        // A creator who also plays takes the first place in the list and counts as ready from the
        // start.
        tournament.players.push_back(tournament.creator);
        tournament.readyStates[tournament.creator] = true;
    }
    if (!IsTournamentSessionUsable())
    {
        Post(events, new CreateTournamentResultEvent(false, ERR_TOURNAMENT_INTERNAL_REACHABILITY,
                                                     std::move(tournament), std::move(publicData)));
        return false;
    }
    // Copied before publicData is moved into the request, because the failure event still has to
    // carry what the caller gave.
    const STournamentPublicData given = publicData;
    Tournament_ES::CreateTournamentSSEntry(
        std::move(publicData),
        [events, reachability, tournament, given](const QXError *error, QXResponseUtilitySsCreate response) mutable {
            if (error != nullptr)
            {
                // An unavailable feature gets its own code, so listeners can tell it from the
                // other store errors, which all become ERR_TOURNAMENT_UNKNOWN.
                const EError code =
                    error->type == "ERR_FEATURE_UNAVAILABLE" ? ERR_TOURNAMENT_FEATURE_UNAVAILABLE : ERR_TOURNAMENT_UNKNOWN;
                QX_PRINT("[Tournaments] Error creating tournament in ES %s", FormatError(*error).c_str());
                Post(events, new CreateTournamentResultEvent(false, code, std::move(tournament), given));
                return;
            }
            STournamentPublicData stored{std::string()};
            const jsoncpp_archive archive;
            // The response holds a parsed JSON value while the archive reads text, so the document
            // is written out again first.
            archive.Deserialize(stored, Json::writeString(Json::StreamWriterBuilder(), response.document));
            // Must happen before the channel message, which is sent with this tournament and needs
            // the id.
            tournament.id = stored.id;
            tournament.state.expiresIn = stored.expiresIn;
            SendCreateTournamentMessage(
                events, reachability, tournament,
                [events, stored](bool success, EError channelError, STournamentData sent, std::uint64_t) {
                    Post(events, new CreateTournamentResultEvent(success, channelError, std::move(sent), stored));
                },
                kOperationAttempts);
        },
        kOperationAttempts);
    return true;
}

bool JoinTournament(CEventManager *events, std::int32_t reachability, STournamentData tournament)
{
    if (!IsTournamentSessionUsable())
    {
        Post(events, new JoinTournamentResultEvent(false, ERR_TOURNAMENT_INTERNAL_REACHABILITY, std::move(tournament),
                                                   LocalPlayer()));
        return false;
    }
    // Comes before the message, so a player already in the list causes no request. The success
    // event and the return value are then the same kind as for a join the channel accepted.
    if (PostWithoutRequest<JoinTournamentResultEvent>(events, tournament, false))
        return true;
    SendJoinTournamentMessage(events, reachability, tournament, PlayerAnswer<JoinTournamentResultEvent>(events),
                              kOperationAttempts, std::string());
    return true;
}

// Somebody who is not in the player list has nothing to leave and gets a success event without a
// message.
bool LeaveTournament(CEventManager *events, std::int32_t reachability, STournamentData tournament)
{
    if (!IsTournamentSessionUsable())
    {
        Post(events, new LeaveTournamentResultEvent(false, ERR_TOURNAMENT_INTERNAL_REACHABILITY, std::move(tournament),
                                                    LocalPlayer()));
        return false;
    }
    if (PostWithoutRequest<LeaveTournamentResultEvent>(events, tournament, true))
        return true;
    SendLeaveTournamentMessage(events, reachability, tournament, PlayerAnswer<LeaveTournamentResultEvent>(events),
                               kOperationAttempts);
    return true;
}

// Follows the same membership rule as LeaveTournament, but sends a forfeit message and answers
// with its own event type.
bool ForfeitTournament(CEventManager *events, std::int32_t reachability, STournamentData tournament)
{
    if (!IsTournamentSessionUsable())
    {
        Post(events, new ForfeitTournamentResultEvent(false, ERR_TOURNAMENT_INTERNAL_REACHABILITY,
                                                      std::move(tournament), LocalPlayer()));
        return false;
    }
    if (PostWithoutRequest<ForfeitTournamentResultEvent>(events, tournament, true))
        return true;
    SendForfeitTournamentMessage(events, reachability, tournament, PlayerAnswer<ForfeitTournamentResultEvent>(events),
                                 kOperationAttempts);
    return true;
}

bool SetReadyForTournament(CEventManager *events, std::int32_t reachability, STournamentData tournament, bool ready)
{
    if (!IsTournamentSessionUsable())
    {
        Post(events, new SetReadyForTournamentResultEvent(false, ERR_TOURNAMENT_INTERNAL_REACHABILITY,
                                                          std::move(tournament), LocalPlayer()));
        return false;
    }
    // Looks at membership alone, not at the current ready state, so a member who sets the same
    // value twice sends two messages.
    if (PostWithoutRequest<SetReadyForTournamentResultEvent>(events, tournament, true))
        return true;
    SendReadyStateMessage(events, reachability, tournament, ready,
                          PlayerAnswer<SetReadyForTournamentResultEvent>(events), kOperationAttempts);
    return true;
}

// Asks for a fresh copy of the tournament. The caller's own copy is not updated: the data read
// reaches listeners only through the event, together with the time that came with it.
bool GetTournamentData(CEventManager *events, std::int32_t reachability, STournamentData tournament)
{
    if (!IsTournamentSessionUsable())
    {
        Post(events, new UpdateTournamentResultEvent(false, ERR_TOURNAMENT_INTERNAL_REACHABILITY,
                                                     std::move(tournament), 0));
        return false;
    }
    UpdateTournamentData(
        events, reachability, std::move(tournament),
        [events](bool success, EError error, STournamentData read, std::uint64_t time) {
            Post(events, new UpdateTournamentResultEvent(success, error, std::move(read), time));
        },
        kOperationAttempts);
    return true;
}

// Updates the store entry first and sends the channel message from that answer. If the store
// update does not succeed, no message goes out and the event carries the tournament as it was.
bool ModifyTournamentState(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                           STournamentState state)
{
    if (!IsTournamentSessionUsable())
    {
        Post(events, new ModifyTournamentResultEvent(false, ERR_TOURNAMENT_INTERNAL_REACHABILITY, std::move(tournament)));
        return false;
    }
    // A working copy that takes the start time and visibility from the new state, so that
    // MakePublicData can derive the matching expiry. The unchanged tournament goes to the channel
    // with the new state beside it.
    STournamentData scheduled = tournament;
    scheduled.state.startAt = state.startAt;
    scheduled.state.isPublic = state.isPublic;
    const STournamentPublicData record = MakePublicData(scheduled);
    Json::Value modify;
    modify["startAt"] = Set(record.startAt);
    modify["isPublic"] = std::string(record.isPublic ? "set:1" : "set:0");
    // The expiry has to move with the start time. With a startAt of 0 it is the one the tournament
    // already carries.
    modify["expiresIn"] = Set(record.expiresIn);
    Tournament_ES::ModifyTournamentSSEntry(
        tournament.id, modify,
        [events, reachability, tournament, state](const QXError *error, QXResponseUtilitySsUpdate response) {
            // An answer without an error can still say that the update did not succeed, so both
            // are checked, and both are reported with the same code.
            if (error != nullptr || !response.success)
            {
                Post(events, new ModifyTournamentResultEvent(false, ERR_TOURNAMENT_INTERNAL_REACHABILITY, tournament));
                return;
            }
            SendModifyTournamentStateMessage(
                events, reachability, tournament, state,
                [events, state](bool success, EError channelError, STournamentData sent) {
                    // The record as the channel folds the message: its state replaced by the one sent.
                    if (success)
                        sent.state = state;
                    Post(events, new ModifyTournamentResultEvent(success, channelError, std::move(sent)));
                },
                kOperationAttempts);
        },
        kOperationAttempts);
    return true;
}

// The start time is worked out only when the channel answers, because it counts from the time in
// that answer and not from a clock read here.
bool StartTournament(CEventManager *events, std::int32_t reachability, STournamentData tournament, bool isPublic)
{
    if (!IsTournamentSessionUsable())
        return false;
    const std::uint64_t delay = isPublic ? Settings::time_to_start_public : Settings::time_to_start_private;
    SendStartTournamentMessage(
        events, reachability, std::move(tournament), delay,
        [events, delay](bool success, EError error, STournamentData started, std::uint64_t time) {
            // Made before the check so that a failure event has a record too, in that case one of
            // the tournament as returned.
            STournamentPublicData record = MakePublicData(started);
            if (success)
            {
                // A time of 5,000,000 with a delay of 60,000 gives a start at 5,060,000. The
                // record is then rebuilt, as its expiry depends on the start, and the state takes
                // its expiry from the record so that the two agree.
                started.state.startAt = AddSaturating(time, delay);
                record = MakePublicData(started);
                started.state.expiresIn = record.expiresIn;
                Json::Value modify;
                modify["startAt"] = Set(record.startAt);
                modify["expiresIn"] = Set(record.expiresIn);
                // Sent without a callback: the event reports the channel's outcome and does not
                // wait for the store.
                Tournament_ES::ModifyTournamentSSEntry(started.id, modify, nullptr, kOperationAttempts);
            }
            Post(events, new StartTournamentResultEvent(success, error, std::move(started), std::move(record)));
        },
        kOperationAttempts);
    return true;
}

bool NotifyPresentForMatch(CEventManager *events, std::int32_t reachability, STournamentData tournament)
{
    if (!IsTournamentSessionUsable())
        return false;
    // Looked up before the tournament is moved into the send call, as it reads the bracket. The
    // captured position lets the event name the place the notice was sent for.
    const SBracketPosition position = FindPlayerMatchup(tournament.bracket, LocalPlayer());
    SendPlayerPresentMessage(
        events, reachability, std::move(tournament), position,
        [events, position](bool success, EError error, STournamentData sent) {
            Post(events, new PresentForMapResultEvent(success, error, std::move(sent), position));
        },
        kOperationAttempts);
    return true;
}

namespace
{
// Shared by NotifyMatchReady and NotifyMapState, which have made their own session checks by then.
// The captured change is what was sent, whatever the bracket in the answer looks like.
bool SendMapChange(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                   const std::string &matchId, EMatchupState::Enum state)
{
    SBracketChange change;
    change.position = FindPlayerMatchup(tournament.bracket, LocalPlayer());
    change.matchId = matchId;
    change.state = state;
    SendMapStateMessage(
        events, reachability, std::move(tournament), change,
        [events, change](bool success, EError error, STournamentData sent) {
            Post(events, new MapStateResultEvent(success, error, std::move(sent), change));
        },
        kOperationAttempts);
    return true;
}
} // namespace

bool NotifyMatchReady(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                      const std::string &matchId)
{
    // Recorded before the session check, so the journal shows the notice even when false is
    // returned and nothing is sent. The other two map notices keep the same order.
    Report(SMapReport::eKind::MatchReady, tournament.id, matchId, reachability);
    if (!IsTournamentSessionUsable())
        return false;
    // A ready match travels as an ordinary map state change, with TMS_Matching as the state.
    return SendMapChange(events, reachability, std::move(tournament), matchId, EMatchupState::TMS_Matching);
}

bool NotifyMapState(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                    const std::string &matchId, EMatchupState::Enum state)
{
    Report(SMapReport::eKind::State, tournament.id, matchId, static_cast<std::int32_t>(state));
    if (!IsSessionOpen())
        return false;
    return SendMapChange(events, reachability, std::move(tournament), matchId, state);
}

bool NotifyMapResult(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                     const std::string &matchId, EResult::Enum result)
{
    Report(SMapReport::eKind::Result, tournament.id, matchId, static_cast<std::int32_t>(result));
    if (!IsSessionOpen())
        return false;
    // Filled in before the tournament is moved away, because the lookup needs its bracket. The
    // callback keeps a copy for the event.
    SBracketResult sent;
    sent.position = FindPlayerMatchup(tournament.bracket, LocalPlayer());
    sent.matchId = matchId;
    sent.result = result;
    SendMapResultMessage(
        events, reachability, std::move(tournament), sent,
        [events, sent](bool success, EError error, STournamentData record) {
            Post(events, new MapResultResultEvent(success, error, std::move(record), sent));
        },
        kOperationAttempts);
    return true;
}

// Unlike views, likes leave no entry in the journal.
void ModifyTournamentLikes(const std::string &tournamentId, int delta)
{
    Counter(tournamentId, "likes", delta);
}

void ModifyTournamentViews(const std::string &tournamentId, int delta)
{
    // A view belongs to no single match, so the match id is empty. Counter checks the tournament
    // id only afterwards, so a refused id still appears in the journal.
    Report(SMapReport::eKind::View, tournamentId, std::string(), delta);
    Counter(tournamentId, "views", delta);
}

// Gives the live list, not a copy: the next notice or view changes it and can invalidate iterators
// and references into it.
const std::vector<SMapReport> &GetMapReports()
{
    return Journal();
}

void ClearMapReports()
{
    Journal().clear();
}
} // namespace Tournament
