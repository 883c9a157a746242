/*
 * Serves the join, leave and view calls of a season's open tournament and, where a plan is set,
 * runs its stages on the clock given to Tick. What an open looks like is not stored: OutcomeOf
 * works it out anew from the plan, the entrants, the withdrawals, the results and the time, and
 * View, ReportResult, GetStages and Tick build on that. With a database, a join, leave, result or
 * badge is written before memory changes, so a failed write leaves memory as it was. Seasons must
 * be added before stages, players or a database, because those steps act on seasons already held.
 * Tick returns the channel messages that have become due, and RelayResult turns a finished relay
 * match into such a message.
 */
#include "servers/WebAPI/LoopbackTournament.h"

#include "servers/Database/ServerDatabase.h"
#include "servers/GameDocuments.h"
#include "servers/WebAPI/LoopbackCanned.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <cstdio>
#include <cstddef>
#include <memory>
#include <optional>

namespace
{
// The call's data as jsoncpp reads it; anything but an object reads as null.
Json::Value TournamentCallData(const SWebAPICall &call)
{
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    // The object check matters as much as the parse: looking up a member by name on an array or a
    // number is an error in jsoncpp, while on null it yields null. With null returned here, a
    // malformed body ends as empty texts in TournamentText.
    if (!reader->parse(call.data.data(), call.data.data() + call.data.size(), &value, nullptr) || !value.isObject())
        return Json::Value();
    return value;
}

// A text member of the call's data, "" when it is absent or not a text.
std::string TournamentText(const Json::Value &data, const char *key)
{
    // The lookup on a const value adds no member and gives null for a missing key, so absent and
    // wrongly typed members take the same path to "".
    const Json::Value &member = data[key];
    return member.isString() ? member.asString() : std::string();
}

// The bracket's bounds a relay result may name: rounds of at most 32 players, best of three.
constexpr int64_t kMostRounds = 5;
// 32 players make 16 matches in the first round, so match indexes run from 0 to 15; later rounds
// have fewer, which this bound does not tell apart.
constexpr int64_t kMostMatchups = 16;
// An exclusive bound, as PositionNumber uses it: maps 0, 1 and 2 pass, 3 does not.
constexpr int64_t kMostMaps = 3;
constexpr size_t kMostIdBytes = 64;
constexpr const char *kChannelPrefix = "tournament_";

// Reads a text member of the relay's metadata. An absent member and one of another type both give
// "", which IsPlainId then refuses for an id.
std::string MetadataText(const json_spirit::mObject &metadata, const char *key)
{
    const auto found = metadata.find(key);
    return found != metadata.end() && found->second.type() == json_spirit::str_type ? found->second.get_str()
                                                                                     : std::string();
}

// Whether the id can become part of a channel name: 1 to 64 characters from ASCII letters, digits
// and - _ . : only. "cup-1" passes; "", "a b" and "a/b" do not.
bool IsPlainId(const std::string &id)
{
    return !id.empty() && id.size() <= kMostIdBytes &&
           std::all_of(id.begin(), id.end(), [](char c) {
               // The ranges are spelled out so that the answer does not depend on the locale, as
               // isalnum's would.
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_' || c == '.' || c == ':';
           });
}

// A whole number of the position in 0..(most - 1).
bool PositionNumber(const json_spirit::mObject &position, const char *key, int64_t most, int64_t &value)
{
    // Only a JSON integer counts: 2 is taken, while 2.0 and "2" are refused. On a missing or
    // wrongly typed member value is left as the caller set it.
    const auto found = position.find(key);
    if (found == position.end() || found->second.type() != json_spirit::int_type)
        return false;
    // value is written before the range check, so a caller must not use it when the result is
    // false. With most 3, a 2 gives true; 3 and -1 give false.
    value = found->second.get_int64();
    return value >= 0 && value < most;
}

// Wraps a JSON value as a reply. StageRecord, View and Tick also use it just for the text in data,
// for JSON that travels as a string inside another message.
SWebAPIReply TournamentData(const Json::Value &value)
{
    Json::StreamWriterBuilder builder;
    // No indentation makes the writer put the whole value on one line.
    builder["indentation"] = "";
    SWebAPIReply reply;
    reply.data = Json::writeString(builder, value);
    return reply;
}

// The relay's result of a stage's match is waited for two minutes; the channel's messages last a week.
constexpr uint64_t kStageRelayWaitMS = 2 * 60 * 1000;
// Seven days come to 604,800,000 milliseconds; the record carries this both as the rules' expiry
// and as the state's expiresIn.
constexpr uint64_t kStageExpiryMS = 7ull * 24 * 60 * 60 * 1000;

// The players of a group, by place, without its byes.
std::vector<std::string> GroupPlayers(const COpenStages::SGroup &group)
{
    // An empty string in group.players marks a bye. The others keep their order, so {"a", "", "b"}
    // gives {"a", "b"}, and an index in the result is no longer a place in the bracket.
    std::vector<std::string> players;
    for (const std::string &player : group.players)
        if (!player.empty())
            players.push_back(player);
    return players;
}

// The record of a stage's group as the game reads it from its channel's create message.
std::string StageRecord(const std::string &seasonID, const std::string &openID, const COpenStages::SPlan &plan,
                        size_t stage, size_t index, const COpenStages::SGroup &group)
{
    // The whole record is made from the plan, the group and constants, with no current time in it.
    // The same group therefore gives the same text on each Tick, which is what lets Tick recognise
    // a message it has already returned. A value here that changed from call to call would send
    // the create again every time.
    Json::Value rules(Json::objectValue);
    rules["version"] = 9;
    rules["creatorIsPlayer"] = false;
    // The casts give jsoncpp one definite integer type; size_t does not match one of its
    // constructors exactly on every platform.
    rules["maxPlayers"] = static_cast<Json::UInt64>(COpenStages::BracketPlaces(plan.groupPlayers[stage]));
    rules["gameMode"] = "Assault";
    rules["ruleSet"] = "";
    rules["mapsPerGame"] = 1;
    rules["initialLives"] = 0;
    rules["roundLimit"] = 0;
    rules["restrictedTowerMask"] = 0;
    // Set to an empty array on purpose, so that it is written as [] and not as null; the symbol's
    // Layers and the bracket's rounds below are made the same way.
    rules["maps"] = Json::Value(Json::arrayValue);
    rules["isClubOnly"] = false;
    rules["matchWindow"] = static_cast<Json::UInt64>(CLoopbackTournament::kStageMatchWindowMS);
    rules["matchDelay"] = 0;
    rules["matchGrace"] = static_cast<Json::UInt64>(CLoopbackTournament::kStageMatchGraceMS);
    rules["waitForRelayResult"] = static_cast<Json::UInt64>(kStageRelayWaitMS);
    rules["timeToStartPublic"] = 0;
    rules["expiry"] = static_cast<Json::UInt64>(kStageExpiryMS);
    // Half of the bracket's places, not half of the players: the places come from the planned
    // group size and do not shrink when the group has byes.
    rules["minPlayers"] = static_cast<Json::UInt64>(COpenStages::BracketPlaces(plan.groupPlayers[stage]) / 2);
    rules["arePowersEnabled"] = true;
    rules["boostsOnly"] = false;
    rules["powerGlobalCooldown"] = true;
    rules["fourthTower"] = true;
    Json::Value state(Json::objectValue);
    state["isPublic"] = false;
    // The group's own start, from the outcome. If it moves, the record's text changes and Tick
    // returns a new create for the same channel.
    state["startAt"] = static_cast<Json::UInt64>(group.startAt);
    state["expiresIn"] = static_cast<Json::UInt64>(kStageExpiryMS);
    state["completed"] = false;
    state["state"] = "WaitingForStartTime";
    Json::Value open(Json::objectValue);
    open["version"] = 2;
    open["openId"] = openID;
    open["seasonId"] = seasonID;
    open["nextTournament"] = group.nextTournament;
    open["stage"] = static_cast<Json::UInt64>(stage);
    open["index"] = static_cast<Json::UInt64>(index);
    open["groupSize"] = static_cast<Json::UInt64>(plan.groupPlayers[stage]);
    Json::Value players(Json::arrayValue);
    // Byes are left out here, so the list can be shorter than the groupSize written above.
    for (const std::string &player : GroupPlayers(group))
        players.append(player);
    Json::Value record(Json::objectValue);
    record["version"] = 2;
    record["id"] = group.id;
    // The service makes it: the game takes a create only from its creator or a service identity.
    record["creator"] = GameDocuments::kTournamentService;
    record["creatorName"] = "";
    Json::Value symbol(Json::objectValue);
    symbol["Layers"] = Json::Value(Json::arrayValue);
    record["creatorGuildSymbol"] = symbol;
    // The end of entry stands in as the time of creation, because it is fixed by the plan and
    // stays the same however often the record is built.
    record["createdAt"] = static_cast<Json::UInt64>(plan.entryEndMS);
    record["rules"] = rules;
    record["state"] = state;
    record["players"] = players;
    Json::Value bracket(Json::objectValue);
    bracket["rounds"] = Json::Value(Json::arrayValue);
    record["bracket"] = bracket;
    record["open"] = open;
    return TournamentData(record).data;
}

// The result of a match decided without being played, as the game's bracket reads it at the match's place:
// the winner's side 1, the other 0.
std::string UnplayedResult(const COpenStages::SUnplayed &match)
{
    // Map and side are always 0 here; only round and match come from the decided match.
    // RelayResult writes the same four members, so both kinds of result have one shape.
    json_spirit::mObject place {{"round", static_cast<int64_t>(match.key.round)},
                                {"match", static_cast<int64_t>(match.key.match)},
                                {"map", 0},
                                {"side", 0}};
    // The order is that of match.players: with players "a" and "b" and the winner "b" the results
    // are [0, 1].
    json_spirit::mArray results {match.winner == match.players[0] ? 1 : 0, match.winner == match.players[1] ? 1 : 0};
    json_spirit::mObject payload {{"position", place}, {"matchId", std::string()}, {"results", results}};
    return json_spirit::write(json_spirit::mValue(payload));
}
}

CLoopbackTournament::CLoopbackTournament(CLoopbackWebAPI &api) : m_api(api, eWebAPIFamily::Tournament)
{
    using tOperation = SWebAPIReply (CLoopbackTournament::*)(const std::string &, const SWebAPICall &);
    // Each path is paired with the member function that answers it. The three share one signature,
    // so the session check and the canned answers are written once in the handler below.
    const std::pair<const char *, tOperation> operations[] = {
        {"/tournament/season/open/join", &CLoopbackTournament::Join},
        {"/tournament/season/open/leave", &CLoopbackTournament::Leave},
        {"/tournament/season/open/view", &CLoopbackTournament::View},
    };
    for (const auto &[path, operation] : operations)
    {
        // The handler captures this, so the service must outlive any call made through the API.
        // Path and operation are copied into it because the table is gone when the constructor
        // returns.
        m_api.Handle(path,
                     [this, path = std::string(path), operation = operation](const SWebAPICall &call)
                     {
                         SWebAPIReply reply;
                         // Canned data goes first, before the session is looked at, so a path with
                         // canned data answers the same for a caller without a session.
                         if (FindCannedReply(m_cannedData, path, reply))
                             return reply;
                         // An empty user means that the session is not known. It reaches View as
                         // "", where it only means that no player is marked as the caller.
                         const std::string user = UserOf(call.session);
                         // An open's view is public (the game asks for it before it has signed in); joining and
                         // leaving are the session's player's.
                         if (user.empty() && operation != &CLoopbackTournament::View)
                             return CLoopbackWebAPI::MakeErrorReply(403, "ERR_NOT_LOGGED_IN", "No such session");
                         return (this->*operation)(user, call);
                     });
    }
}

void CLoopbackTournament::AddSession(const std::string &session, const std::string &user)
{
    m_api.WithState([&] { m_sessionUsers.named[session] = user; });
}

// The resolver is kept beside the named sessions and reached through UserOf.
void CLoopbackTournament::SetSessionResolver(std::function<std::string(const std::string &session)> resolver)
{
    m_api.WithState([&] { m_sessionUsers.resolver = std::move(resolver); });
}

std::string CLoopbackTournament::UserOf(const std::string &session) const { return m_sessionUsers.UserOf(session); }

void CLoopbackTournament::AddSeason(const std::string &seasonID, const std::string &openID, uint64_t maximumPlayers)
{
    // Adding a season that is already held changes its limit and keeps its players, plan and
    // results. A limit below the present number of players removes nobody; it only stops new ones
    // from joining.
    m_api.WithState([&] { m_seasons[{seasonID, openID}].maximumPlayers = maximumPlayers; });
}

void CLoopbackTournament::SetStages(const std::string &seasonID, const std::string &openID,
                                    std::vector<std::vector<SStageTournament>> stages)
{
    m_api.WithState([&] {
        // A season that has not been added is ignored without a word, so AddSeason has to come
        // first. View uses these stages only while the season has no plan.
        const auto found = m_seasons.find({seasonID, openID});
        if (found != m_seasons.end())
            found->second.stages = std::move(stages);
    });
}

bool CLoopbackTournament::AddPlayer(const std::string &seasonID, const std::string &openID, const std::string &user)
{
    return m_api.WithState([&] {
        const auto found = m_seasons.find({seasonID, openID});
        if (found == m_seasons.end())
            return false;
        // Puts the player in directly, without the limit or the entry time that Join checks, and
        // without writing to the database. A player already there keeps the score and the answer
        // is still true.
        found->second.players.emplace(user, 0);
        return true;
    });
}

void CLoopbackTournament::SetPlayerMetadata(const std::string &user, const std::string &metadata)
{
    // The text is kept as given and served by View in place of a generated one; it belongs to the
    // user, not to one season.
    m_api.WithState([&] { m_metadata[user] = metadata; });
}

void CLoopbackTournament::SetDisplayNames(std::function<std::string(const std::string &user)> names)
{
    m_api.WithState([&] { m_displayNames = std::move(names); });
}

void CLoopbackTournament::SetCannedData(const std::string &path, const std::string &data)
{
    m_api.WithState([&] { m_cannedData[path] = data; });
}

std::map<std::string, uint64_t> CLoopbackTournament::GetPlayers(const std::string &seasonID,
                                                                const std::string &openID)
{
    return m_api.WithState(
        [&]
        {
            // Maps each user to a score. An unknown season and one without players both give an
            // empty map.
            const auto found = m_seasons.find({seasonID, openID});
            return found != m_seasons.end() ? found->second.players : std::map<std::string, uint64_t>();
        });
}

SWebAPIReply CLoopbackTournament::Join(const std::string &user, const SWebAPICall &call)
{
    const Json::Value data = TournamentCallData(call);
    const auto found = m_seasons.find({TournamentText(data, "seasonID"), TournamentText(data, "openID")});
    if (found == m_seasons.end())
        return CLoopbackWebAPI::MakeErrorReply(200, "ERR_TOURNAMENT_SEASON_UNKNOWN", "No such season");
    SSeason &season = found->second;
    // Time is what Tick last gave, not the system clock. With entryEndMS 1000, a join after
    // Tick(999) is taken and one after Tick(1000) is refused. A player already entered passes this
    // check and the next, so joining again answers success. A season without a plan has no end of
    // entry.
    if (season.plan && m_nowMS >= season.plan->entryEndMS && season.players.count(user) == 0)
        return CLoopbackWebAPI::MakeErrorReply(200, "ERR_TOURNAMENT_ENTRY_CLOSED", "Entry has closed");
    // With a limit of 2 and two players in, a third is refused while either of the two may repeat
    // the join.
    if (season.players.size() >= season.maximumPlayers && season.players.count(user) == 0)
        return CLoopbackWebAPI::MakeErrorReply(200, "ERR_TOURNAMENT_SEASON_FULL", "The season is full");
    // The row is written first and the player added to memory after it, so no join is confirmed
    // that the database did not take. A repeated join writes nothing.
    if (season.players.count(user) == 0 &&
        !Store("INSERT OR IGNORE INTO open_entrants (season_id, open_id, user_id) VALUES (?, ?, ?)",
               {found->first.first, found->first.second, user}))
        return CLoopbackWebAPI::MakeErrorReply(500, "ERR_INTERNAL", "The entry was not kept");
    season.players.emplace(user, 0);
    Json::Value answer(Json::objectValue);
    answer["success"] = true;
    return TournamentData(answer);
}

SWebAPIReply CLoopbackTournament::Leave(const std::string &user, const SWebAPICall &call)
{
    const Json::Value data = TournamentCallData(call);
    const auto found = m_seasons.find({TournamentText(data, "seasonID"), TournamentText(data, "openID")});
    Json::Value answer(Json::objectValue);
    // Before the end of entry, or without a plan, leaving removes the entrant. From the end of
    // entry on the bracket rests on the list of entrants, so taking one out would shift the
    // others; the entrant stays in players and is only marked as withdrawn. A caller who never
    // entered falls through to the answer below.
    if (found != m_seasons.end() && found->second.plan && m_nowMS >= found->second.plan->entryEndMS &&
        found->second.players.count(user) != 0)
    {
        // After entry closed the places stand: the entrant withdraws and forfeits what is left.
        SSeason &season = found->second;
        // A second withdrawal is answered as kept without another write. When the write fails the
        // mark is not set and the state stays "playing".
        const bool kept = season.withdrawn.count(user) != 0 ||
                          Store("INSERT OR IGNORE INTO open_withdrawals (season_id, open_id, user_id) VALUES (?, ?, ?)",
                                {found->first.first, found->first.second, user});
        if (kept)
            season.withdrawn.insert(user);
        answer["success"] = kept;
        answer["currentState"] = kept ? "withdrawn" : "playing";
        return TournamentData(answer);
    }
    // The order of this chain counts: the row is deleted only for a player on the list, and the
    // player is taken from memory only once the delete has succeeded.
    const bool left = found != m_seasons.end() && found->second.players.count(user) != 0 &&
                      Store("DELETE FROM open_entrants WHERE season_id = ? AND open_id = ? AND user_id = ?",
                            {found->first.first, found->first.second, user}) &&
                      found->second.players.erase(user) != 0;
    answer["success"] = left;
    answer["currentState"] = left ? "left" : "absent";
    return TournamentData(answer);
}

// Answers the state of an open: its stages, its players and its limit. For an unknown season only
// loaded, as false, is sent. The stages come from the plan if there is one, otherwise from
// SetStages, and otherwise a single open tournament is made up from the list of players.
SWebAPIReply CLoopbackTournament::View(const std::string &user, const SWebAPICall &call)
{
    const Json::Value data = TournamentCallData(call);
    const auto found = m_seasons.find({TournamentText(data, "seasonID"), TournamentText(data, "openID")});
    Json::Value open(Json::objectValue);
    open["loaded"] = found != m_seasons.end();
    if (found != m_seasons.end())
    {
        // A copy, so that clearing and refilling it leaves the stages given to SetStages as they
        // are.
        std::vector<std::vector<SStageTournament>> stages = found->second.stages;
        if (found->second.plan)
        {
            stages.clear();
            for (const std::vector<COpenStages::SGroup> &list : OutcomeOf(found->second).stages)
            {
                std::vector<SStageTournament> &served = stages.emplace_back();
                for (const COpenStages::SGroup &group : list)
                {
                    SStageTournament tournament;
                    tournament.id = group.id;
                    tournament.state = group.state;
                    tournament.completed = group.completed;
                    tournament.startAt = group.startAt;
                    // Counts places that hold a player; empty ones are byes.
                    tournament.playerCount = static_cast<uint64_t>(
                        std::count_if(group.players.begin(), group.players.end(),
                                      [](const std::string &player) { return !player.empty(); }));
                    tournament.nextTournament = group.nextTournament;
                    served.push_back(std::move(tournament));
                }
            }
        }
        // With neither a plan's stages nor set ones, the open still shows one tournament. For the
        // openID "cup" it is "cup-1" in state "open", counting all entrants.
        if (stages.empty())
        {
            SStageTournament tournament;
            tournament.id = TournamentText(data, "openID") + "-1";
            tournament.state = "open";
            tournament.playerCount = found->second.players.size();
            stages.push_back({tournament});
        }
        // Made an array before the loop so that it has the right type from the start; players
        // below needs this more, since a season without entrants must send [] and not null.
        open["stages"] = Json::Value(Json::arrayValue);
        for (const std::vector<SStageTournament> &list : stages)
        {
            Json::Value stage(Json::arrayValue);
            for (const SStageTournament &entry : list)
            {
                Json::Value tournament(Json::objectValue);
                tournament["id"] = entry.id;
                tournament["completed"] = entry.completed;
                tournament["startAt"] = Json::UInt64(entry.startAt);
                tournament["nextTournament"] = entry.nextTournament;
                tournament["tournamentState"] = entry.state;
                tournament["playerCount"] = Json::UInt64(entry.playerCount);
                stage.append(tournament);
            }
            open["stages"].append(stage);
        }
        open["players"] = Json::Value(Json::arrayValue);
        for (const auto &[player, score] : found->second.players)
        {
            Json::Value record(Json::objectValue);
            record["userID"] = player;
            record["score"] = Json::UInt64(score);
            // Marks the caller's own record. For a caller without a session user is "", so
            // entrants with an id are not marked.
            record["isNew"] = player == user;
            // Metadata is sent as JSON text inside a string, not as a nested object. Text set for
            // the player wins, then one made from the display name, then "{}", so the member is
            // always present.
            const auto metadata = m_metadata.find(player);
            if (metadata != m_metadata.end())
                record["metadata"] = metadata->second;
            else if (m_displayNames)
            {
                Json::Value made(Json::objectValue);
                made["status"] = "joined";
                made["displayName"] = m_displayNames(player);
                record["metadata"] = TournamentData(made).data;
            }
            else
                record["metadata"] = "{}";
            open["players"].append(record);
        }
        open["maximumPlayers"] = Json::UInt64(found->second.maximumPlayers);
    }
    Json::Value answer(Json::objectValue);
    answer["open"] = open;
    return TournamentData(answer);
}

// Runs one statement with the texts bound in order to its question marks. Without a database it
// answers true, so callers treat memory alone as a successful write. On false they must leave
// their state unchanged.
bool CLoopbackTournament::Store(const std::string &sql, const std::vector<std::string> &texts)
{
    if (m_database == nullptr)
        return true;
    CServerDatabase::tValues values;
    for (const std::string &text : texts)
        values.push_back(SServerDatabaseValue::Str(text));
    return m_database->Execute(sql, values);
}

COpenStages::SOutcome CLoopbackTournament::OutcomeOf(const SSeason &season) const
{
    // Withdrawn players are still among the entrants, since Leave keeps them in players after
    // entry has closed; they are passed separately so that their places stand.
    std::set<std::string> entrants;
    for (const auto &[player, score] : season.players)
        entrants.insert(player);
    // The plan is dereferenced unchecked: a caller must have made sure that the season has one.
    // Nothing is cached, so a new result, withdrawal or time shows in the next call.
    return COpenStages::At(*season.plan, entrants, season.withdrawn, season.seeded, season.results, m_nowMS);
}

bool CLoopbackTournament::RunStages(const std::string &seasonID, const std::string &openID, COpenStages::SPlan plan,
                                    std::vector<std::string> seeded, std::vector<std::string> badges)
{
    // An invalid plan is refused before the season is touched, so OutcomeOf works on plans that
    // passed this check.
    if (!COpenStages::IsValid(plan))
        return false;
    return m_api.WithState([&] {
        const auto found = m_seasons.find({seasonID, openID});
        if (found == m_seasons.end())
            return false;
        found->second.plan = std::move(plan);
        found->second.seeded = std::move(seeded);
        // Badges go by place: the first is the champion's, the second the finalist's.
        found->second.badges = std::move(badges);
        return true;
    });
}

// Records who won a match of a running open. It is accepted only while the match is pending at the
// time of the last Tick and the two names are exactly its two players. True means that the result
// is stored and counts from the next outcome on.
bool CLoopbackTournament::ReportResult(const std::string &seasonID, const std::string &openID,
                                       const COpenStages::SMatchKey &key, const std::string &winner,
                                       const std::string &loser)
{
    return m_api.WithState([&] {
        const auto found = m_seasons.find({seasonID, openID});
        if (found == m_seasons.end() || !found->second.plan)
            return false;
        const COpenStages::SOutcome outcome = OutcomeOf(found->second);
        const auto waiting = std::find_if(outcome.pending.begin(), outcome.pending.end(),
                                          [&](const COpenStages::SPending &pending) { return pending.key == key; });
        // For a pending match of "a" and "b", the pairs a, b and b, a pass. The pair a, c fails as
        // c does not play, and a, a fails on the first test, without which it would satisfy the
        // other two.
        if (waiting == outcome.pending.end() || winner == loser ||
            (waiting->players[0] != winner && waiting->players[1] != winner) ||
            (waiting->players[0] != loser && waiting->players[1] != loser))
            return false;
        // Executed directly and not through Store, because the round and match indexes are bound
        // as integers and Store binds only texts.
        if (m_database != nullptr &&
            !m_database->Execute("INSERT OR REPLACE INTO open_results (season_id, open_id, group_id, round_index, match_index, "
                                 "winner) VALUES (?, ?, ?, ?, ?, ?)",
                                 {SServerDatabaseValue::Str(seasonID), SServerDatabaseValue::Str(openID),
                                  SServerDatabaseValue::Str(key.group),
                                  SServerDatabaseValue::Int(static_cast<int64_t>(key.round)),
                                  SServerDatabaseValue::Int(static_cast<int64_t>(key.match)),
                                  SServerDatabaseValue::Str(winner)}))
            return false;
        // Memory follows the database, so a result that could not be written does not move the
        // bracket on and can be reported again.
        found->second.results[key] = winner;
        return true;
    });
}

COpenStages::SOutcome CLoopbackTournament::GetStages(const std::string &seasonID, const std::string &openID)
{
    return m_api.WithState([&] {
        const auto found = m_seasons.find({seasonID, openID});
        // An unknown season and one without a plan both give an empty outcome; the check for the
        // plan must come before OutcomeOf.
        return found != m_seasons.end() && found->second.plan ? OutcomeOf(found->second) : COpenStages::SOutcome();
    });
}

std::map<std::string, std::string> CLoopbackTournament::GetBadges(const std::string &seasonID,
                                                                  const std::string &openID)
{
    return m_api.WithState([&] {
        const auto found = m_seasons.find({seasonID, openID});
        return found != m_seasons.end() ? found->second.granted : std::map<std::string, std::string>();
    });
}

// Moves the service's clock to nowMS, grants the badges that are due and returns the messages not
// returned before. Seasons without a plan are passed over. Join, Leave, View and ReportResult
// judge time by the value set here, so entry does not close and stages do not start unless this is
// called regularly.
std::vector<CLoopbackTournament::SNotice> CLoopbackTournament::Tick(uint64_t nowMS)
{
    return m_api.WithState([&] {
        m_nowMS = nowMS;
        std::vector<SNotice> notices;
        for (auto &entry : m_seasons)
        {
            SSeason &season = entry.second;
            if (!season.plan)
                continue;
            const std::string &seasonID = entry.first.first;
            const std::string &openID = entry.first.second;
            const COpenStages::SOutcome outcome = OutcomeOf(season);
            // The final's badges, each granted once and kept before it counts.
            const std::string *places[] = {&outcome.champion, &outcome.finalist};
            // Stops at the shorter of the two lists: with one badge given, only the champion gets
            // one, and with none nobody does.
            for (size_t place = 0; place < std::size(places) && place < season.badges.size(); ++place)
            {
                const std::string &user = *places[place];
                // Skips a place not yet decided, a winner who is not an entrant, and a user who
                // already has a badge in this season, as granted holds one per user.
                if (user.empty() || season.players.count(user) == 0 || season.granted.count(user) != 0)
                    continue;
                if (!Store("INSERT OR IGNORE INTO open_badges (season_id, open_id, user_id, badge) VALUES (?, ?, ?, ?)",
                           {seasonID, openID, user, season.badges[place]}))
                {
                    std::fprintf(stderr, "local servers: an open's badge could not be kept; it is tried again\n");
                    // Since granted is left without the user, the next Tick comes to the same
                    // place and tries the write again.
                    continue;
                }
                season.granted[user] = season.badges[place];
            }
            const auto notice = [&](SNotice sent) {
                // The set remembers user, channel and payload, and insert tells whether the three
                // are new. An unchanged message is thus returned once, while one whose payload
                // changed goes out again. The set is not written to the database, so after a
                // restart the messages are returned anew.
                if (season.noticed.insert(sent.user + "\n" + sent.channel + "\n" + sent.payload).second)
                    notices.push_back(std::move(sent));
            };
            // The group's id is in the payload, so a player who moves to another group gets a
            // further inbox message.
            for (const auto &[user, group] : outcome.groupOf)
            {
                Json::Value inbox(Json::objectValue);
                inbox["tournamentID"] = group;
                inbox["openID"] = openID;
                inbox["seasonID"] = seasonID;
                notice({user, kInboxChannel, kInboxType, TournamentData(inbox).data});
            }
            for (const COpenStages::SProgression &move : outcome.progressions)
            {
                Json::Value progression(Json::objectValue);
                progression["id"] = move.user;
                progression["sourceTournament"] = move.source;
                progression["destinationTournament"] = move.destination;
                // No single user is addressed: the channel itself is named after season, open and
                // player, such as "s1_cup_a" for player "a".
                notice({"", seasonID + "_" + openID + "_" + move.user, kProgressionType,
                        TournamentData(progression).data});
            }
            for (size_t stage = 0; stage < outcome.stages.size(); ++stage)
                for (size_t index = 0; index < outcome.stages[stage].size(); ++index)
                {
                    const COpenStages::SGroup &group = outcome.stages[stage][index];
                    if (!group.known)
                        continue;
                    // The create is added before any result of the same group, so on the group's
                    // channel the tournament precedes its results in the returned list.
                    notice({"", kChannelPrefix + group.id, kCreateType,
                            StageRecord(seasonID, openID, *season.plan, stage, index, group)});
                    // A match decided without being played has its result put on the channel once the match's
                    // window and grace have passed, as the game reads an absent player; a played one has the
                    // relay's.
                    if (nowMS < group.startAt + kStageMatchWindowMS + kStageMatchGraceMS)
                        continue;
                    for (const COpenStages::SUnplayed &match : outcome.unplayed)
                        if (match.key.group == group.id)
                            notice({"", kChannelPrefix + group.id, kAdminResultType, UnplayedResult(match)});
                }
        }
        return notices;
    });
}

// Reads the kept state into the seasons held now and writes later changes to the database, which
// must outlive this service. It has to follow AddSeason, since a season added afterwards gets none
// of its rows. False means that a read failed and nothing was taken over.
bool CLoopbackTournament::AttachDatabase(CServerDatabase &database)
{
    return m_api.WithState([&] {
        using tRow = CServerDatabase::tValues;
        // All four tables are read into locals first. If the last query fails, the seasons are
        // still untouched, and not half filled.
        std::map<tSeasonKey, std::set<std::string>> entrants;
        std::map<tSeasonKey, std::set<std::string>> withdrawn;
        std::map<tSeasonKey, std::map<COpenStages::SMatchKey, std::string>> results;
        std::map<tSeasonKey, std::map<std::string, std::string>> granted;
        const bool read =
            database.Query("SELECT season_id, open_id, user_id FROM open_entrants", {},
                           [&](const tRow &row) { entrants[{row[0].text, row[1].text}].insert(row[2].text); }) &&
            database.Query("SELECT season_id, open_id, user_id FROM open_withdrawals", {},
                           [&](const tRow &row) { withdrawn[{row[0].text, row[1].text}].insert(row[2].text); }) &&
            database.Query("SELECT season_id, open_id, group_id, round_index, match_index, winner FROM open_results", {},
                           [&](const tRow &row) {
                               results[{row[0].text, row[1].text}][{row[2].text, static_cast<size_t>(row[3].integer),
                                                                    static_cast<size_t>(row[4].integer)}] = row[5].text;
                           }) &&
            database.Query("SELECT season_id, open_id, user_id, badge FROM open_badges", {},
                           [&](const tRow &row) { granted[{row[0].text, row[1].text}][row[2].text] = row[3].text; });
        if (!read)
            return false;
        // Kept for the seasons this service holds; another season's rows stay in the file untouched.
        for (auto &[key, season] : m_seasons)
        {
            // Stored entrants join those already in memory, while withdrawals, results and badges
            // replace what was there. A season without rows gets empty sets, as the lookup by key
            // creates them.
            for (const std::string &user : entrants[key])
                season.players.emplace(user, 0);
            season.withdrawn = std::move(withdrawn[key]);
            season.results = std::move(results[key]);
            season.granted = std::move(granted[key]);
        }
        // Set last, so after a failed read the service goes on as it did before the call.
        m_database = &database;
        return true;
    });
}

// Turns the end of a relay match into the message for its tournament's channel, or nullopt when
// the metadata does not name a valid tournament and position. It works on its arguments alone and
// does not check whether the tournament exists or the match is pending.
std::optional<CLoopbackTournament::SRelayResult> CLoopbackTournament::RelayResult(const json_spirit::mObject &metadata,
                                                                                   const std::string &matchID,
                                                                                   int32_t loser)
{
    const std::string tournament = MetadataText(metadata, "tournament_id");
    json_spirit::mValue position;
    // The position is JSON text inside a text member, so it is parsed a second time here. The
    // loser must be side 0 or 1; any other value, such as one for no loser, gives no result.
    if (!IsPlainId(tournament) || !IsPlainId(matchID) || (loser != 0 && loser != 1) ||
        !json_spirit::read(MetadataText(metadata, "tournament_position"), position) ||
        position.type() != json_spirit::obj_type)
        return std::nullopt;
    int64_t round = 0;
    int64_t match = 0;
    int64_t map = 0;
    if (!PositionNumber(position.get_obj(), "round", kMostRounds, round) ||
        !PositionNumber(position.get_obj(), "match", kMostMatchups, match) ||
        !PositionNumber(position.get_obj(), "map", kMostMaps, map))
        return std::nullopt;
    // Built anew from the three checked numbers, so other members of the relay's position are not
    // passed on. Side is fixed at 0.
    json_spirit::mObject place {{"round", round}, {"match", match}, {"map", map}, {"side", 0}};
    // The relay's coding: 1 won, 0 lost.
    json_spirit::mArray results {loser == 0 ? 0 : 1, loser == 1 ? 0 : 1};
    json_spirit::mObject payload {{"position", place}, {"matchId", matchID}, {"results", results}};
    // For the tournament "cup-1" the channel is "tournament_cup-1", the same name Tick uses for
    // the group's create message. With loser 0 the payload's results are [0, 1].
    return SRelayResult {kChannelPrefix + tournament, json_spirit::write(json_spirit::mValue(payload))};
}
