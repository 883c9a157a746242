/*
 * Answers the match removal, leave and time calls from a match table and a clock that a test fills
 * through the control methods. The constructor ties the paths to private handlers; these touch the
 * members directly, while the control methods go through WithState to share the same state.
 * Replies are built as JSON objects and written to text by one helper.
 */
#include "Support/WebAPI/LoopbackMatchmaker.h"

#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

namespace
{
// A text member of the call's data, "" when absent.
std::string MatchmakerText(const SWebAPICall &call, const char *key)
{
    json_spirit::mValue value;
    // The type check must come before get_obj, which throws on a value that is no object.
    // Malformed data therefore reads like a missing member.
    if (!json_spirit::read(call.data, value) || value.type() != json_spirit::obj_type)
        return {};
    const json_spirit::mObject &object = value.get_obj();
    const auto found = object.find(key);
    return found != object.end() && found->second.type() == json_spirit::str_type ? found->second.get_str()
                                                                                   : std::string();
}

SWebAPIReply MatchmakerReply(const json_spirit::mObject &data)
{
    SWebAPIReply reply;
    reply.data = json_spirit::write(json_spirit::mValue(data));
    return reply;
}
}

CLoopbackMatchmaker::CLoopbackMatchmaker(CLoopbackWebAPI &api) : m_api(api)
{
    // The handlers capture this, so the object must stay alive as long as calls can arrive.
    m_api.Handle("/matchmaking/remove", [this](const SWebAPICall &call) { return Remove(call); });
    m_api.Handle("/matchmaking/anon/leave", [this](const SWebAPICall &call) { return Leave(call); });
    m_api.Handle("/utility/time", [this](const SWebAPICall &call) { return Time(call); });
    m_api.Handle(kFastTimePath, [this](const SWebAPICall &call) { return Time(call); });
}

void CLoopbackMatchmaker::AddMatch(const std::string &matchID, const std::set<std::string> &players)
{
    // Adding a known id replaces its whole player set.
    m_api.WithState([&] { m_matches[matchID] = players; });
}

std::map<std::string, std::set<std::string>> CLoopbackMatchmaker::GetMatches()
{
    return m_api.WithState([&] { return m_matches; });
}

void CLoopbackMatchmaker::SetServerTime(uint64_t timeMS)
{
    m_api.WithState([&] { m_timeMS = timeMS; });
}

int CLoopbackMatchmaker::GetTimeAnswers()
{
    return m_api.WithState([&] { return m_timeAnswers; });
}

SWebAPIReply CLoopbackMatchmaker::Remove(const SWebAPICall &call)
{
    json_spirit::mObject answer;
    // erase gives the number of entries removed, 0 or 1 in a map. A call without "matchID" looks
    // up "" and normally answers false.
    answer["removed_match"] = m_matches.erase(MatchmakerText(call, "matchID")) != 0;
    return MatchmakerReply(answer);
}

SWebAPIReply CLoopbackMatchmaker::Leave(const SWebAPICall &call)
{
    bool left = false;
    const auto match = m_matches.find(MatchmakerText(call, "matchID"));
    // The match stays in the table even when its last player leaves, with an empty set, until it
    // is removed.
    if (match != m_matches.end())
        left = match->second.erase(MatchmakerText(call, "playerGlobalID")) != 0;
    json_spirit::mObject answer;
    answer["leftMatch"] = left;
    return MatchmakerReply(answer);
}

SWebAPIReply CLoopbackMatchmaker::Time(const SWebAPICall &)
{
    ++m_timeAnswers;
    json_spirit::mObject date;
    date["time"] = m_timeMS;
    json_spirit::mObject answer;
    answer["date"] = date;
    return MatchmakerReply(answer);
}
