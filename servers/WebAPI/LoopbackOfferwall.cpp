#include "servers/WebAPI/LoopbackOfferwall.h"

#include "servers/WebAPI/LoopbackBank.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace
{
constexpr size_t kMaxTextLength = 64;

// A member of text of at most kMaxTextLength characters.
bool ReadShortText(const json_spirit::mObject &data, const char *key, std::string &out)
{
    const auto found = data.find(key);
    if (found == data.end() || found->second.type() != json_spirit::str_type ||
        found->second.get_str().size() > kMaxTextLength)
        return false;
    out = found->second.get_str();
    return !out.empty();
}
} // namespace

CLoopbackOfferwall::CLoopbackOfferwall(CLoopbackWebAPI &api, CLoopbackBank &bank)
    : m_api(api, eWebAPIFamily::Offerwall), m_bank(bank)
{
    m_api.Handle(kOffersPath, [this](const SWebAPICall &call) { return Offers(call); });
    m_api.Handle(kCompletePath, [this](const SWebAPICall &call) { return Complete(call); });
}

void CLoopbackOfferwall::SetSessionResolver(std::function<std::string(const std::string &session)> resolver)
{
    m_api.WithState([&] { m_sessionResolver = std::move(resolver); });
}

SWebAPIReply CLoopbackOfferwall::Offers(const SWebAPICall &call)
{
    if (m_sessionResolver && m_sessionResolver(call.session).empty())
        return CLoopbackWebAPI::MakeErrorReply(403, "ERR_NOT_LOGGED_IN", "offers asked without a session");
    // The listed texts hold no character JSON would escape.
    std::string offers;
    for (const SOffer &offer : kOffers)
        offers += std::string(offers.empty() ? "" : ",") + R"({"id":")" + offer.id + R"(","title":")" + offer.title +
                  R"(","medallions":)" + std::to_string(offer.medallions) + "}";
    SWebAPIReply reply;
    reply.data = R"({"offers":[)" + offers + "]}";
    return reply;
}

SWebAPIReply CLoopbackOfferwall::Complete(const SWebAPICall &call)
{
    const std::string user = m_sessionResolver ? m_sessionResolver(call.session) : std::string();
    if (user.empty())
        return CLoopbackWebAPI::MakeErrorReply(403, "ERR_NOT_LOGGED_IN", "an offer completed without a session");
    json_spirit::mValue value;
    std::string holder;
    std::string offerID;
    if (!json_spirit::read(call.data, value) || value.type() != json_spirit::obj_type ||
        !ReadShortText(value.get_obj(), "accountHolder", holder) || !ReadShortText(value.get_obj(), "offerID", offerID))
        return CLoopbackWebAPI::MakeErrorReply(400, "ERR_INVALID_INPUT", "a malformed offer completion");
    const auto offer = std::find_if(std::begin(kOffers), std::end(kOffers),
                                    [&offerID](const SOffer &listed) { return offerID == listed.id; });
    if (offer == std::end(kOffers))
    {
        std::fprintf(stderr, "local offerwall: a completion of an offer it does not list was refused\n");
        return CLoopbackWebAPI::MakeErrorReply(404, "ERR_UNKNOWN_OFFER", "no such offer");
    }
    switch (m_bank.CreditProvider(user, holder, offer->medallions, std::string(kChangePrefix) + offer->id))
    {
    case CLoopbackBank::eProviderCredit::Credited:
        break;
    case CLoopbackBank::eProviderCredit::Repeated:
    {
        SWebAPIReply repeated;
        repeated.data = "{\"credited\":false}";
        return repeated;
    }
    case CLoopbackBank::eProviderCredit::NotOwner:
        std::fprintf(stderr, "local offerwall: a completion for a device wallet not the caller's was refused\n");
        return CLoopbackWebAPI::MakeErrorReply(403, "ERR_NOT_OWNER", "not the caller's device wallet");
    case CLoopbackBank::eProviderCredit::OutOfRange:
        return CLoopbackWebAPI::MakeErrorReply(409, "ERR_OUT_OF_RANGE", "a balance beyond the bank's bound");
    case CLoopbackBank::eProviderCredit::NotStored:
        return CLoopbackWebAPI::MakeErrorReply(500, "ERR_SERVER", "the credit could not be stored");
    }
    SWebAPIReply reply;
    reply.data = "{\"credited\":true}";
    return reply;
}
