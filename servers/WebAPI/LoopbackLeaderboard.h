#pragma once

#include "servers/Database/ServerDatabase.h"
#include "servers/WebAPI/LoopbackWebAPI.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

// One leaderboard's scores: each user's, and the same in order, highest first, so that a rank (the number of
// higher scores) is found without walking the board.
class CLoopbackBoardScores
{
public:
    size_t Size() const { return m_scores.size(); }
    bool Has(const std::string &user) const { return m_scores.count(user) != 0; }
    // 0 for a user without a score.
    uint64_t Get(const std::string &user) const
    {
        const auto found = m_scores.find(user);
        return found != m_scores.end() ? found->second : 0;
    }
    void Set(const std::string &user, uint64_t score)
    {
        const auto [entry, added] = m_scores.try_emplace(user, score);
        if (!added)
        {
            if (entry->second == score)
                return;
            m_order.erase({entry->second, entry->first});
            entry->second = score;
        }
        // The key's text lives in the map's node, which stays put.
        m_order.insert({score, entry->first});
    }
    // The scores above this one: its rank from 0, ties sharing one.
    uint64_t Above(uint64_t score) const { return m_order.order_of_key({score, std::string_view()}); }

private:
    using tEntry = std::pair<uint64_t, std::string_view>;
    struct SHigherFirst
    {
        bool operator()(const tEntry &a, const tEntry &b) const
        {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        }
    };
    std::map<std::string, uint64_t> m_scores;
    __gnu_pbds::tree<tEntry, __gnu_pbds::null_type, SHigherFirst, __gnu_pbds::rb_tree_tag,
                     __gnu_pbds::tree_order_statistics_node_update>
        m_order;
};

// The leaderboard calls of the loopback web API: "/leaderboard/set/multi" stores scores ("max" and
// "NO_DECREASE" keep the higher one, "INCREMENT" adds, "DECREMENT" subtracts down to 0, anything else replaces)
// for the entry's user, or the session's user when the entry names none, and answers what each leaderboard now
// holds. An INCREMENT or DECREMENT with a "submissionID" already applied for that user and leaderboard is not
// applied again (a client's retry of a submission whose answer it lost); "/leaderboard/ranks/multi"
// ranks the asked users by score, highest first, from 0; "/leaderboard/epoch" names a template's period counted back
// by the offset from the current one with its times: the period number replaces the template's
// "{{EPOCH_WEEK}}", else it follows the template after a '-'. With a clock the current period and the time spent
// in it follow the clock (periods counted from 1970); without one the period is set and has just begun. Faults
// per path are the API's own (SetFault). State is read and changed under the leaderboard family's lock.
// A score is a whole number 0..kMaxScore; a set that would leave one outside (a negative score, an INCREMENT
// past the top) is refused whole (400 "ERR_INVALID_INPUT"). With a session resolver (as the shipped servers run)
// a set needs a session of a known user (403 "ERR_NOT_LOGGED_IN") and stores that user's scores only: an entry
// naming another user is refused (403 "ERR_NOT_OWNER"). With a clan membership a clan's boards ("guild:..."
// ending in the clan's id) take the scores of its members only, and its compiled boards ("guild:compiled:...",
// the server's own totals) none from a client: such an entry is left out (logged, not answered), the request's
// other entries stored. With a database (AttachDatabase) the scores players set and the submissions applied are
// kept in it, so that a restart of the servers keeps every player's rank: a set is stored in one transaction
// before it is answered, and one the database cannot take is refused whole (503 "ERR_NOT_STORED"). A set names at
// most kMaxScoresPerSet entries, each board id at most kMaxBoardIDBytes bytes, and a user holds scores on at most
// kMaxBoardsPerUser boards (400 "ERR_INVALID_INPUT" past them).
// A rank is found in the board's kept order, in a time that grows with the log of its size.
class CLoopbackLeaderboard
{
public:
    static constexpr int64_t kPeriodMS = 7LL * 24 * 60 * 60 * 1000;
    // The ranks answer scores as signed 64-bit numbers.
    static constexpr uint64_t kMaxScore = static_cast<uint64_t>(INT64_MAX);
    static constexpr size_t kMaxScoresPerSet = 32;
    static constexpr size_t kMaxBoardIDBytes = 160;
    static constexpr size_t kMaxBoardsPerUser = 1024;

    // Registers the handlers on api, which must outlive this.
    explicit CLoopbackLeaderboard(CLoopbackWebAPI &api) : m_api(api, eWebAPIFamily::Leaderboard)
    {
        using tOperation = SWebAPIReply (CLoopbackLeaderboard::*)(const SWebAPICall &);
        const std::pair<const char *, tOperation> operations[] = {
            {"/leaderboard/set/multi", &CLoopbackLeaderboard::SetMulti},
            {"/leaderboard/ranks/multi", &CLoopbackLeaderboard::RanksMulti},
            {"/leaderboard/epoch", &CLoopbackLeaderboard::Epoch},
        };
        for (const auto &[path, operation] : operations)
        {
            m_api.Handle(path,
                         [this, operation = operation](const SWebAPICall &call)
                         {
                             // A member of the wrong type is a bad request, not a server crash.
                             try
                             {
                                 return (this->*operation)(call);
                             }
                             catch (const std::exception &)
                             {
                                 return BadRequest();
                             }
                         });
        }
    }
    // A request still arriving (the server outlives this) is answered unavailable, never by a handler of a
    // board that has gone; Handle waits for the family's running handlers, so none is running past this.
    ~CLoopbackLeaderboard()
    {
        for (const char *path : {"/leaderboard/set/multi", "/leaderboard/ranks/multi", "/leaderboard/epoch"})
        {
            m_api.Handle(path, [](const SWebAPICall &) {
                SWebAPIReply reply;
                reply.status = 503;
                reply.errorType = "Unavailable";
                return reply;
            });
        }
    }
    CLoopbackLeaderboard(const CLoopbackLeaderboard &) = delete;
    CLoopbackLeaderboard &operator=(const CLoopbackLeaderboard &) = delete;

    static constexpr const char *kWeekMarker = "{{EPOCH_WEEK}}";

    void SetCurrentPeriod(uint64_t period)
    {
        m_api.WithState([&] { m_currentPeriod = period; });
    }
    // Milliseconds since 1970; empty: the set period.
    void SetClock(std::function<uint64_t()> nowMS)
    {
        m_api.WithState([&] { m_clock = std::move(nowMS); });
    }
    // Reads the scores and submissions the database holds over those set so far and keeps later ones there;
    // false (nothing changed) when it cannot be read.
    bool AttachDatabase(CServerDatabase &database)
    {
        return m_api.WithState(
            [&]
            {
                std::map<std::string, std::map<std::string, uint64_t>> scores;
                std::set<std::string> applied;
                const bool read =
                    database.Query("SELECT board, user_id, score FROM leaderboard_scores", {},
                                   [&](const CServerDatabase::tValues &row)
                                   { scores[row[0].text][row[1].text] = static_cast<uint64_t>(row[2].integer); }) &&
                    database.Query("SELECT applied FROM leaderboard_submissions", {},
                                   [&](const CServerDatabase::tValues &row) { applied.insert(row[0].text); });
                if (!read)
                    return false;
                for (auto &[board, users] : scores)
                    for (auto &[user, score] : users)
                        m_scores[board].Set(user, score);
                m_appliedSubmissions.insert(applied.begin(), applied.end());
                m_database = &database;
                return true;
            });
    }
    // Places a score as stored, without a request.
    void SetScore(const std::string &leaderboardID, const std::string &userID, uint64_t score)
    {
        m_api.WithState([&] { m_scores[leaderboardID].Set(userID, score); });
    }
    uint64_t GetScore(const std::string &leaderboardID, const std::string &userID)
    {
        return m_api.WithState([&] { return StoredScore(leaderboardID, userID); });
    }
    // The id "/leaderboard/set/multi" answers as the one the submitted id resolves to (itself without one).
    void ResolveAs(const std::string &submitted, const std::string &resolved)
    {
        m_api.WithState([&] { m_resolvedIDs[submitted] = resolved; });
    }
    // Who a session belongs to: the user of every set from now on.
    void SetSessionResolver(std::function<std::string(const std::string &session)> resolver)
    {
        m_api.WithState([&] { m_sessionUsers = std::move(resolver); });
    }
    // Asked under the leaderboards' lock whether a user is a member of a clan; unset: clan boards are not checked.
    void SetClanMembership(std::function<bool(const std::string &user, const std::string &clanID)> isMember)
    {
        m_api.WithState([&] { m_isMemberOf = std::move(isMember); });
    }

private:
    static json_spirit::mObject CallObject(const SWebAPICall &call)
    {
        json_spirit::mValue value;
        if (!json_spirit::read(call.data, value) || value.type() != json_spirit::obj_type)
            return {};
        return value.get_obj();
    }
    // The array the request holds under key.
    static bool ReadList(const SWebAPICall &call, const char *key, json_spirit::mArray &list)
    {
        const json_spirit::mObject data = CallObject(call);
        const auto found = data.find(key);
        if (found == data.end() || found->second.type() != json_spirit::array_type)
            return false;
        list = found->second.get_array();
        return true;
    }
    static SWebAPIReply Data(const json_spirit::mObject &object)
    {
        SWebAPIReply reply;
        reply.data = json_spirit::write(json_spirit::mValue(object));
        return reply;
    }
    // The answer's data with its one member.
    static SWebAPIReply Wrapped(const char *key, const json_spirit::mObject &answer)
    {
        json_spirit::mObject reply;
        reply[key] = answer;
        return Data(reply);
    }
    static SWebAPIReply BadRequest()
    {
        return CLoopbackWebAPI::MakeErrorReply(400, "ERR_INVALID_INPUT", "Malformed leaderboard request");
    }

    static SWebAPIReply Refused(int status, const char *type, const std::string &reason)
    {
        std::fprintf(stderr, "local leaderboard: a set refused: %s\n", reason.c_str());
        return CLoopbackWebAPI::MakeErrorReply(status, type, reason);
    }
    // A score member: a whole number 0..kMaxScore.
    static bool ReadScore(const json_spirit::mValue &value, uint64_t &score)
    {
        if (value.type() != json_spirit::int_type || (!value.is_uint64() && value.get_int64() < 0))
            return false;
        score = value.get_uint64();
        return score <= kMaxScore;
    }
    uint64_t StoredScore(const std::string &board, const std::string &user) const
    {
        const auto scores = m_scores.find(board);
        return scores != m_scores.end() ? scores->second.Get(user) : 0;
    }
    // A clan's board takes its members' scores; its compiled boards are the server's own.
    bool MaySetOn(const std::string &board, const std::string &user) const
    {
        constexpr const char *kClanBoards = "guild:";
        constexpr const char *kCompiledBoards = "guild:compiled:";
        if (!m_isMemberOf || board.rfind(kClanBoards, 0) != 0)
            return true;
        return board.rfind(kCompiledBoards, 0) != 0 && m_isMemberOf(user, board.substr(board.rfind(':') + 1));
    }

    SWebAPIReply SetMulti(const SWebAPICall &call)
    {
        json_spirit::mArray scores;
        if (!ReadList(call, "scores", scores))
            return BadRequest();
        const std::string caller = m_sessionUsers ? m_sessionUsers(call.session) : std::string();
        if (m_sessionUsers && caller.empty())
            return Refused(403, "ERR_NOT_LOGGED_IN", "a score without a session");
        if (scores.size() > kMaxScoresPerSet)
            return Refused(400, "ERR_INVALID_INPUT", "more than " + std::to_string(kMaxScoresPerSet) + " scores");
        // Checked whole before anything is stored: a refused set changes nothing.
        std::set<const json_spirit::mValue *> outsider;
        for (const json_spirit::mValue &entry : scores)
        {
            if (entry.type() != json_spirit::obj_type)
                return BadRequest();
            const json_spirit::mObject &score = entry.get_obj();
            const std::string &user = score.at("userID").get_str();
            uint64_t value = 0;
            if (!ReadScore(score.at("score"), value))
                return Refused(400, "ERR_INVALID_INPUT", "a score outside 0.." + std::to_string(kMaxScore));
            if (m_sessionUsers && !user.empty() && user != caller)
                return Refused(403, "ERR_NOT_OWNER", "a score for another user");
            const std::string board = score.at("leaderboardID").get_str();
            if (board.size() > kMaxBoardIDBytes)
                return Refused(400, "ERR_INVALID_INPUT", "a board id past " + std::to_string(kMaxBoardIDBytes) + " bytes");
            const std::string holder = user.empty() ? caller : user;
            const auto held = m_scores.find(board);
            if ((held == m_scores.end() || !held->second.Has(holder)) && BoardsOf(holder) >= kMaxBoardsPerUser)
                return Refused(400, "ERR_INVALID_INPUT", "a user's scores on more than " +
                                                             std::to_string(kMaxBoardsPerUser) + " boards");
            if (!MaySetOn(board, caller))
            {
                // Only that entry is left out: the caller's other boards of the same result still count.
                std::fprintf(stderr, "local leaderboard: a score on a clan's board from outside the clan left out\n");
                outsider.insert(&entry);
                continue;
            }
            if (score.at("setModifier").get_str() == "INCREMENT" &&
                value > kMaxScore - StoredScore(board, user.empty() ? caller : user))
                return Refused(400, "ERR_INVALID_INPUT", "an increment past the top score");
        }
        json_spirit::mObject results;
        json_spirit::mObject ids;
        // The scores it leaves, stored, then kept: a set the database refuses changes nothing.
        std::map<std::pair<std::string, std::string>, uint64_t> writes;
        std::set<std::string> applied;
        for (const json_spirit::mValue &entry : scores)
        {
            if (outsider.count(&entry) != 0)
                continue;
            const json_spirit::mObject &score = entry.get_obj();
            const std::string board = score.at("leaderboardID").get_str();
            std::string user = score.at("userID").get_str();
            if (user.empty() && m_sessionUsers)
                user = caller;
            uint64_t value = 0;
            ReadScore(score.at("score"), value);
            const std::string modifier = score.at("setModifier").get_str();
            const auto submission = score.find("submissionID");
            const std::string submissionID =
                submission != score.end() ? submission->second.get_str() : std::string();
            const std::pair<std::string, std::string> key {board, user};
            const auto written = writes.find(key);
            const auto onBoard = m_scores.find(board);
            const bool isNew = written == writes.end() && (onBoard == m_scores.end() || !onBoard->second.Has(user));
            const bool counted = modifier == "INCREMENT" || modifier == "DECREMENT";
            const std::string submissionKey = user + "\n" + board + "\n" + submissionID;
            const bool repeated = counted && !submissionID.empty() &&
                                  (m_appliedSubmissions.count(submissionKey) != 0 ||
                                   !applied.insert(submissionKey).second);
            uint64_t held = written != writes.end() ? written->second : StoredScore(board, user);
            if (!repeated && modifier == "INCREMENT")
                held = value > kMaxScore - held ? kMaxScore : held + value;
            else if (!repeated && modifier == "DECREMENT")
                held = value > held ? 0 : held - value;
            else if (!counted && ((modifier != "max" && modifier != "NO_DECREASE") || isNew || value > held))
                held = value;
            writes[{board, user}] = held;
            json_spirit::mObject result;
            result["userID"] = user;
            result["score"] = held;
            result["isNew"] = isNew;
            result["metadata"] = score.at("metadata").get_str();
            results[board] = result;
            const auto resolved = m_resolvedIDs.find(board);
            ids[board] = resolved != m_resolvedIDs.end() ? resolved->second : board;
        }
        if (m_database != nullptr && !m_database->Transaction(
                                         [&]
                                         {
                                             bool ok = true;
                                             for (const auto &[key, score] : writes)
                                                 ok = ok && m_database->Execute(
                                                                "INSERT OR REPLACE INTO leaderboard_scores "
                                                                "(board, user_id, score) VALUES (?, ?, ?)",
                                                                {SServerDatabaseValue::Str(key.first),
                                                                 SServerDatabaseValue::Str(key.second),
                                                                 SServerDatabaseValue::Int(static_cast<int64_t>(score))});
                                             for (const std::string &submission : applied)
                                                 ok = ok && m_database->Execute(
                                                                "INSERT OR IGNORE INTO leaderboard_submissions (applied) "
                                                                "VALUES (?)",
                                                                {SServerDatabaseValue::Str(submission)});
                                             return ok;
                                         }))
            return Refused(503, "ERR_NOT_STORED", "the scores could not be stored");
        for (const auto &[key, score] : writes)
            m_scores[key.first].Set(key.second, score);
        m_appliedSubmissions.insert(applied.begin(), applied.end());
        json_spirit::mObject answer;
        answer["results"] = results;
        answer["leaderboardIDs"] = ids;
        return Wrapped("scores", answer);
    }
    size_t BoardsOf(const std::string &user) const
    {
        size_t boards = 0;
        for (const auto &[board, users] : m_scores)
            boards += users.Has(user) ? 1 : 0;
        return boards;
    }

    SWebAPIReply RanksMulti(const SWebAPICall &call)
    {
        json_spirit::mArray ranks;
        if (!ReadList(call, "ranks", ranks))
            return BadRequest();
        json_spirit::mObject results;
        for (const json_spirit::mValue &entry : ranks)
        {
            if (entry.type() != json_spirit::obj_type)
                return BadRequest();
            const std::string board = entry.get_obj().at("leaderboardID").get_str();
            // A board nobody has a score on is read as empty, not made.
            static const CLoopbackBoardScores kNoScores;
            const auto held = m_scores.find(board);
            const CLoopbackBoardScores &scores = held != m_scores.end() ? held->second : kNoScores;
            json_spirit::mArray list;
            for (const json_spirit::mValue &user : entry.get_obj().at("userIDs").get_array())
            {
                if (!scores.Has(user.get_str()))
                    continue;
                const uint64_t score = scores.Get(user.get_str());
                json_spirit::mObject row;
                row["leaderboardID"] = board;
                // Ranks count from 0: the best score is rank 0, ties share a rank.
                row["rank"] = static_cast<int64_t>(scores.Above(score));
                row["total"] = static_cast<uint64_t>(scores.Size());
                row["userID"] = user.get_str();
                row["score"] = static_cast<int64_t>(score);
                list.push_back(row);
            }
            json_spirit::mObject result;
            result["ranks"] = list;
            result["leaderboardID"] = board;
            results[board] = result;
        }
        json_spirit::mObject answer;
        answer["results"] = results;
        return Wrapped("ranks", answer);
    }

    SWebAPIReply Epoch(const SWebAPICall &call)
    {
        const json_spirit::mObject data = CallObject(call);
        const auto templateID = data.find("templateID");
        const auto offset = data.find("offset");
        const uint64_t nowMS = m_clock ? m_clock() : m_currentPeriod * kPeriodMS;
        const uint64_t current = nowMS / kPeriodMS;
        if (templateID == data.end() || offset == data.end() || offset->second.get_uint64() > current)
            return BadRequest();
        const uint64_t period = current - offset->second.get_uint64();
        const uint64_t consumed = offset->second.get_uint64() == 0 ? nowMS % kPeriodMS : kPeriodMS;
        const auto times = [](uint64_t value)
        {
            json_spirit::mObject time;
            time["EPOCH_DAY"] = value;
            time["EPOCH_WEEK"] = value;
            return time;
        };
        json_spirit::mObject reply;
        std::string id = templateID->second.get_str();
        const size_t marker = id.find(kWeekMarker);
        if (marker == std::string::npos)
            id += "-" + std::to_string(period);
        else
            id.replace(marker, std::char_traits<char>::length(kWeekMarker), std::to_string(period));
        reply["leaderboardID"] = id;
        reply["timeConsumed"] = times(consumed);
        reply["startedAtMS"] = times(period * kPeriodMS);
        reply["timeLeft"] = times(kPeriodMS - consumed);
        reply["endsAtMS"] = times((period + 1) * kPeriodMS);
        return Data(reply);
    }

    CLoopbackWebAPI::CFamily m_api;
    // leaderboard -> its scores
    std::map<std::string, CLoopbackBoardScores> m_scores;
    uint64_t m_currentPeriod = 10;
    std::function<uint64_t()> m_clock;
    std::function<std::string(const std::string &)> m_sessionUsers;
    std::function<bool(const std::string &user, const std::string &clanID)> m_isMemberOf;
    std::map<std::string, std::string> m_resolvedIDs;
    CServerDatabase *m_database = nullptr;
    // user, leaderboard and submission id of every counted set applied
    std::set<std::string> m_appliedSubmissions;
};
