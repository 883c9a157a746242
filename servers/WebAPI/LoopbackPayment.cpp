#include "servers/WebAPI/LoopbackPayment.h"

#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

namespace
{
// The text member of a call's data object, "" when absent.
std::string PaymentText(const std::string &data, const std::string &key)
{
    json_spirit::mValue value;
    if (!json_spirit::read(data, value) || value.type() != json_spirit::obj_type)
        return {};
    const json_spirit::mObject &object = value.get_obj();
    const auto found = object.find(key);
    return found != object.end() && found->second.type() == json_spirit::str_type ? found->second.get_str()
                                                                                   : std::string();
}
}

CLoopbackPayment::CLoopbackPayment(CLoopbackWebAPI &api) : m_api(api, eWebAPIFamily::Services)
{
    m_api.Handle("/payment/verify/ios", [this](const SWebAPICall &call) { return Verify(call); });
    m_api.Handle("/payment/apple/attribution", [this](const SWebAPICall &call) { return Attribution(call); });
}

void CLoopbackPayment::AddValidReceipt(const std::string &receipt)
{
    m_api.WithState([&] { m_valid.insert(receipt); });
}

void CLoopbackPayment::AddUnavailableReceipt(const std::string &receipt)
{
    m_api.WithState([&] { m_unavailable.insert(receipt); });
}

std::vector<std::string> CLoopbackPayment::GetAttributionTokens()
{
    return m_api.WithState([&] { return m_tokens; });
}

SWebAPIReply CLoopbackPayment::Verify(const SWebAPICall &call)
{
    const std::string receipt = PaymentText(call.data, "receipt");
    if (m_unavailable.count(receipt) != 0)
        return CLoopbackWebAPI::MakeErrorReply(503, "UNAVAILABLE", kUnavailable);
    SWebAPIReply reply;
    reply.data = std::string("{\"receipt\":{\"valid\":") + (m_valid.count(receipt) != 0 ? "true" : "false") + "}}";
    return reply;
}

SWebAPIReply CLoopbackPayment::Attribution(const SWebAPICall &call)
{
    m_tokens.push_back(PaymentText(call.data, "token"));
    SWebAPIReply reply;
    reply.data = "{}";
    return reply;
}
