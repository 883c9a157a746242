/*
 * Answers the gamestate call with a table of counts by name that a test sets; the setter goes
 * through WithState because calls read the same table.
 */
#include "Support/WebAPI/LoopbackPresence.h"

#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

CLoopbackPresence::CLoopbackPresence(CLoopbackWebAPI &api) : m_api(api)
{
    m_api.Handle("/user/online/gamestate", [this](const SWebAPICall &call) { return Gamestate(call); });
}

void CLoopbackPresence::SetGamestateCounts(const std::map<std::string, uint64_t> &counts)
{
    // Replaces the whole table, so names absent from counts disappear from later answers.
    m_api.WithState([&] { m_counts = counts; });
}

SWebAPIReply CLoopbackPresence::Gamestate(const SWebAPICall &)
{
    json_spirit::mObject counts;
    for (const auto &[name, count] : m_counts)
        counts[name] = count;
    json_spirit::mObject answer;
    answer["gamestate"] = counts;
    SWebAPIReply reply;
    reply.data = json_spirit::write(json_spirit::mValue(answer));
    return reply;
}
