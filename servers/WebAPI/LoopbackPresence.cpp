#include "servers/WebAPI/LoopbackPresence.h"

#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

CLoopbackPresence::CLoopbackPresence(CLoopbackWebAPI &api) : m_api(api, eWebAPIFamily::Presence)
{
    m_api.Handle("/user/online/gamestate", [this](const SWebAPICall &call) { return Gamestate(call); });
    m_api.Handle("/user/online", [this](const SWebAPICall &call) { return Mark(call); });
    m_api.Handle("/user/online/check", [this](const SWebAPICall &call) { return Check(call); });
}

void CLoopbackPresence::SetGamestateCounts(const std::map<std::string, uint64_t> &counts)
{
    m_api.WithState([&] { m_counts = counts; });
}

void CLoopbackPresence::SetActivePlayersSource(std::function<std::map<std::string, uint64_t>()> source)
{
    m_api.WithState([&] { m_activePlayers = std::move(source); });
}

void CLoopbackPresence::SwitchToAnotherDevice(const std::string &otherSessionID)
{
    m_api.WithState([&] { m_otherDeviceSession = otherSessionID; });
}

std::vector<std::string> CLoopbackPresence::GetMarkedGamestates() const
{
    return m_api.WithState([&] { return m_markedGamestates; });
}

uint64_t CLoopbackPresence::GetLastMarkDuration() const
{
    return m_api.WithState([&] { return m_lastDuration; });
}

int CLoopbackPresence::GetCheckCount() const
{
    return m_api.WithState([&] { return m_checks; });
}

void CLoopbackPresence::SetSessionResolver(std::function<std::string(const std::string &session)> resolver)
{
    m_api.WithState([&] { m_sessionResolver = std::move(resolver); });
}

CLoopbackPresence::SMark &CLoopbackPresence::MarkOf(const SWebAPICall &call)
{
    return m_marks[m_sessionResolver ? m_sessionResolver(call.session) : std::string()];
}

SWebAPIReply CLoopbackPresence::Gamestate(const SWebAPICall &)
{
    std::map<std::string, uint64_t> summed = m_counts;
    if (m_activePlayers)
        for (const auto &[name, count] : m_activePlayers())
            summed[name] += count;
    json_spirit::mObject counts;
    for (const auto &[name, count] : summed)
        counts[name] = count;
    json_spirit::mObject answer;
    answer["gamestate"] = counts;
    SWebAPIReply reply;
    reply.data = json_spirit::write(json_spirit::mValue(answer));
    return reply;
}

SWebAPIReply CLoopbackPresence::Mark(const SWebAPICall &call)
{
    json_spirit::mValue data;
    SWebAPIReply reply;
    const bool parsed = json_spirit::read(call.data, data) && data.type() == json_spirit::obj_type;
    const json_spirit::mObject *fields = parsed ? &data.get_obj() : nullptr;
    const auto has = [&](const char *name, json_spirit::Value_type type) {
        const auto found = fields->find(name);
        return found != fields->end() && found->second.type() == type;
    };
    if (fields == nullptr || !has("sessionID", json_spirit::str_type) || !has("duration", json_spirit::int_type) ||
        !has("gamestate", json_spirit::str_type))
    {
        reply.status = 400;
        reply.errorType = "ERR_INVALID_DATA";
        reply.errorReason = "sessionID, duration and gamestate are required";
        return reply;
    }
    SMark &mark = MarkOf(call);
    mark.marked = true;
    mark.sessionID = fields->at("sessionID").get_str();
    mark.gamestate = fields->at("gamestate").get_str();
    mark.duration = fields->at("duration").get_uint64();
    m_lastDuration = mark.duration;
    m_markedGamestates.push_back(mark.gamestate);
    json_spirit::mObject online;
    online["hasSession"] = true;
    online["sessionID"] = m_otherDeviceSession.empty() ? mark.sessionID : m_otherDeviceSession;
    online["expiresIn"] = mark.duration;
    json_spirit::mObject answer;
    answer["online"] = online;
    reply.data = json_spirit::write(json_spirit::mValue(answer));
    return reply;
}

SWebAPIReply CLoopbackPresence::Check(const SWebAPICall &call)
{
    ++m_checks;
    const SMark &mark = MarkOf(call);
    json_spirit::mObject online;
    online["hasSession"] = mark.marked || !m_otherDeviceSession.empty();
    online["sessionID"] = m_otherDeviceSession.empty() ? mark.sessionID : m_otherDeviceSession;
    online["expiresIn"] = mark.marked ? mark.duration : 0;
    online["gamestate"] = m_otherDeviceSession.empty() ? mark.gamestate : std::string("menu");
    json_spirit::mObject answer;
    answer["online"] = online;
    SWebAPIReply reply;
    reply.data = json_spirit::write(json_spirit::mValue(answer));
    return reply;
}
