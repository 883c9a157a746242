#include "servers/WebAPI/LoopbackPush.h"

#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

namespace
{
bool LoopbackPushRead(const std::string &text, SLoopbackPushRegistration &out)
{
    json_spirit::mValue value;
    if (!json_spirit::read(text, value) || value.type() != json_spirit::obj_type)
        return false;
    json_spirit::mObject &data = value.get_obj();
    if (data.count("accessToken") == 0 || data["accessToken"].type() != json_spirit::str_type ||
        data.count("identifier") == 0 || data["identifier"].type() != json_spirit::str_type ||
        data.count("cohort") == 0 || data["cohort"].type() != json_spirit::obj_type)
        return false;
    for (const auto &[name, member] : data["cohort"].get_obj())
    {
        if (member.type() != json_spirit::int_type)
            return false;
        out.cohort[name] = member.get_int64();
    }
    out.accessToken = data["accessToken"].get_str();
    out.identifier = data["identifier"].get_str();
    out.data = text;
    return true;
}
} // namespace

CLoopbackPush::CLoopbackPush(CLoopbackWebAPI &api) : m_api(api, eWebAPIFamily::Services)
{
    m_api.Handle(kPath, [this](const SWebAPICall &call) { return Register(call); });
}

std::vector<SLoopbackPushRegistration> CLoopbackPush::GetRegistrations(const std::string &session)
{
    return m_api.WithState([&] { return m_bySession[session]; });
}

std::vector<SLoopbackPushRegistration> CLoopbackPush::GetAllRegistrations()
{
    return m_api.WithState([&] { return m_all; });
}

void CLoopbackPush::RefuseNext(int count)
{
    m_api.WithState([&] { m_refusals = count; });
}

SWebAPIReply CLoopbackPush::Register(const SWebAPICall &call)
{
    SLoopbackPushRegistration registration;
    if (!LoopbackPushRead(call.data, registration))
        return CLoopbackWebAPI::MakeErrorReply(400, "ERR_INVALID_INPUT", "bad push registration");
    SWebAPIReply reply;
    if (m_refusals > 0)
    {
        --m_refusals;
        reply.data = "{\"success\":false}";
        return reply;
    }
    m_bySession[call.session].push_back(registration);
    m_all.push_back(registration);
    reply.data = "{\"success\":true}";
    return reply;
}
