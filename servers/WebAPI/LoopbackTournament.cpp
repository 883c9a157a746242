#include "servers/WebAPI/LoopbackTournament.h"

#include "servers/WebAPI/LoopbackCanned.h"

#include <json/reader.h>
#include <json/writer.h>

#include <memory>

namespace
{
// The call's data as jsoncpp reads it; anything but an object reads as null.
Json::Value TournamentCallData(const SWebAPICall &call)
{
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    if (!reader->parse(call.data.data(), call.data.data() + call.data.size(), &value, nullptr) || !value.isObject())
        return Json::Value();
    return value;
}

// A text member of the call's data, "" when it is absent or not a text.
std::string TournamentText(const Json::Value &data, const char *key)
{
    const Json::Value &member = data[key];
    return member.isString() ? member.asString() : std::string();
}

SWebAPIReply TournamentData(const Json::Value &value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    SWebAPIReply reply;
    reply.data = Json::writeString(builder, value);
    return reply;
}
}

CLoopbackTournament::CLoopbackTournament(CLoopbackWebAPI &api) : m_api(api)
{
    using tOperation = SWebAPIReply (CLoopbackTournament::*)(const std::string &, const SWebAPICall &);
    const std::pair<const char *, tOperation> operations[] = {
        {"/tournament/season/open/join", &CLoopbackTournament::Join},
        {"/tournament/season/open/leave", &CLoopbackTournament::Leave},
        {"/tournament/season/open/view", &CLoopbackTournament::View},
    };
    for (const auto &[path, operation] : operations)
    {
        m_api.Handle(path,
                     [this, path = std::string(path), operation = operation](const SWebAPICall &call)
                     {
                         SWebAPIReply reply;
                         if (FindCannedReply(m_cannedData, path, reply))
                             return reply;
                         const std::string user = UserOf(call.session);
                         if (user.empty())
                             return CLoopbackWebAPI::MakeErrorReply(403, "ERR_NOT_LOGGED_IN", "No such session");
                         return (this->*operation)(user, call);
                     });
    }
}

void CLoopbackTournament::AddSession(const std::string &session, const std::string &user)
{
    m_api.WithState([&] { m_sessionUsers.named[session] = user; });
}

void CLoopbackTournament::SetSessionResolver(std::function<std::string(const std::string &session)> resolver)
{
    m_api.WithState([&] { m_sessionUsers.resolver = std::move(resolver); });
}

std::string CLoopbackTournament::UserOf(const std::string &session) const { return m_sessionUsers.UserOf(session); }

void CLoopbackTournament::AddSeason(const std::string &seasonID, const std::string &openID, uint64_t maximumPlayers)
{
    m_api.WithState([&] { m_seasons[{seasonID, openID}].maximumPlayers = maximumPlayers; });
}

void CLoopbackTournament::SetStages(const std::string &seasonID, const std::string &openID,
                                    std::vector<std::vector<SStageTournament>> stages)
{
    m_api.WithState([&] {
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
        found->second.players.emplace(user, 0);
        return true;
    });
}

void CLoopbackTournament::SetPlayerMetadata(const std::string &user, const std::string &metadata)
{
    m_api.WithState([&] { m_metadata[user] = metadata; });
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
    if (found->second.players.size() >= found->second.maximumPlayers && found->second.players.count(user) == 0)
        return CLoopbackWebAPI::MakeErrorReply(200, "ERR_TOURNAMENT_SEASON_FULL", "The season is full");
    found->second.players.emplace(user, 0);
    Json::Value answer(Json::objectValue);
    answer["success"] = true;
    return TournamentData(answer);
}

SWebAPIReply CLoopbackTournament::Leave(const std::string &user, const SWebAPICall &call)
{
    const Json::Value data = TournamentCallData(call);
    const auto found = m_seasons.find({TournamentText(data, "seasonID"), TournamentText(data, "openID")});
    const bool left = found != m_seasons.end() && found->second.players.erase(user) != 0;
    Json::Value answer(Json::objectValue);
    answer["success"] = left;
    answer["currentState"] = left ? "left" : "absent";
    return TournamentData(answer);
}

SWebAPIReply CLoopbackTournament::View(const std::string &user, const SWebAPICall &call)
{
    const Json::Value data = TournamentCallData(call);
    const auto found = m_seasons.find({TournamentText(data, "seasonID"), TournamentText(data, "openID")});
    Json::Value open(Json::objectValue);
    open["loaded"] = found != m_seasons.end();
    if (found != m_seasons.end())
    {
        std::vector<std::vector<SStageTournament>> stages = found->second.stages;
        if (stages.empty())
        {
            SStageTournament tournament;
            tournament.id = TournamentText(data, "openID") + "-1";
            tournament.state = "open";
            tournament.playerCount = found->second.players.size();
            stages.push_back({tournament});
        }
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
            record["isNew"] = player == user;
            const auto metadata = m_metadata.find(player);
            record["metadata"] = metadata != m_metadata.end() ? metadata->second : std::string("{}");
            open["players"].append(record);
        }
        open["maximumPlayers"] = Json::UInt64(found->second.maximumPlayers);
    }
    Json::Value answer(Json::objectValue);
    answer["open"] = open;
    return TournamentData(answer);
}
