#include "servers/Replays/LiveMatchIndex.h"

#include "servers/WebAPI/LoopbackSearchStore.h"

#include <cstdio>
#include <vector>

namespace
{
json_spirit::mObject LiveDocument(const std::string &id, const SLoopbackMatch &match, std::uint64_t startedMS,
                                  std::uint64_t nowMS, bool running)
{
    json_spirit::mObject metadata = match.metadata;
    // The length is the game time its players report ("duration"), not the time since the matchmaker saw it
    // start: the lobby before the match and the end screens after it are not played.
    const auto reported = metadata.find("duration");
    if (reported == metadata.end() || reported->second.type() != json_spirit::int_type ||
        (!reported->second.is_uint64() && reported->second.get_int64() < 0))
        metadata["duration"] = static_cast<std::uint64_t>(0);
    if (metadata.find("views") == metadata.end())
        metadata["views"] = static_cast<std::uint64_t>(match.viewedBy.size());
    if (metadata.find("likes") == metadata.end())
        metadata["likes"] = static_cast<std::uint64_t>(match.likedBy.size());
    json_spirit::mObject document;
    document["id"] = id;
    document["matchID"] = id;
    document["state"] = std::string(running ? "running" : "finished");
    document["metadata"] = metadata;
    document["createdAt"] = startedMS;
    document["updatedAt"] = nowMS;
    document["viewers"] = 0;
    json_spirit::mArray players;
    for (const std::string &player : match.players)
        players.push_back(player);
    document["players"] = players;
    return document;
}
} // namespace

void CLiveMatchIndex::Refresh(const std::map<std::string, SLoopbackMatch> &matches, CLoopbackSearchStore &store,
                              std::uint64_t nowMS, const std::map<std::string, SLoopbackMatch> &dropped)
{
    for (const auto &[id, match] : matches)
    {
        if (!match.started || CLoopbackMatchmaker::IsPrivate(match) || id.empty() ||
            id.size() > CLoopbackSearchStore::kMaxIdBytes)
            continue;
        const auto started = m_startedAt.emplace(id, nowMS).first->second;
        // The document follows the metadata the players send while they play.
        if (!store.AddDocument("matches", LiveDocument(id, match, started, nowMS, true), kOwner))
            std::fprintf(stderr, "live matches: the match %s could not be listed\n", id.c_str());
        else
            m_running.insert(id);
    }
    std::vector<std::string> ended;
    for (const std::string &id : m_running)
        if (matches.find(id) == matches.end())
            ended.push_back(id);
    for (const std::string &id : ended)
    {
        m_running.erase(id);
        std::optional<json_spirit::mObject> document = store.GetDocument("matches", id);
        if (!document)
            continue;
        // What its players sent after the last step (its final length, a last view) is in its dropped record.
        if (const auto last = dropped.find(id); last != dropped.end())
            (*document)["metadata"] =
                LiveDocument(id, last->second, m_startedAt[id], nowMS, false).at("metadata").get_obj();
        (*document)["state"] = std::string("finished");
        (*document)["updatedAt"] = nowMS;
        store.AddDocument("matches", *document, kOwner);
        m_startedAt.erase(id);
    }
}
