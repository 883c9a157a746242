/*
 * Answers the game's two platform login calls on a loopback web API from a table of accounts that
 * a test fills. Both routes run the same check and differ only in the provider tag they pass,
 * which becomes part of the account key. A login must parse, carry a matching salted digest and
 * name a known account, in that order, before a session is made up for it.
 */
#include "Support/WebAPI/LoopbackLogin.h"

#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

namespace
{
constexpr int kForbidden = 403;
constexpr int kUnavailable = 503;

// A missing member and one that is not a string both come back as empty text, so the caller needs
// just one check.
std::string TextMember(const json_spirit::mObject &object, const char *key)
{
    const auto found = object.find(key);
    return found != object.end() && found->second.type() == json_spirit::str_type ? found->second.get_str() : "";
}

SWebAPIReply Refusal(int status, const char *type, const char *reason)
{
    SWebAPIReply reply;
    reply.status = status;
    reply.errorType = type;
    reply.errorReason = reason;
    return reply;
}
}

CLoopbackLogin::CLoopbackLogin(CLoopbackWebAPI &api, std::string salt) : m_api(api), m_salt(std::move(salt))
{
    // The handlers keep this object's address, so it must outlive every login the API serves.
    m_api.Handle("/user/login/gamecenter", [this](const SWebAPICall &call) { return Login("gc", call); });
    m_api.Handle("/user/login/apple", [this](const SWebAPICall &call) { return Login("apl", call); });
}

void CLoopbackLogin::AddAccount(const std::string &provider, const std::string &identifier, const std::string &userID)
{
    // The key must use the tag its route passes: "gc" with "123" is stored as "gc:123", which an
    // "apl" login never finds. Adding the same pair again replaces its user.
    m_api.WithState([&] { m_accounts[provider + ":" + identifier] = userID; });
}

void CLoopbackLogin::SetSessionExpiry(uint64_t expiresMS)
{
    m_api.WithState([&] { m_expiresMS = expiresMS; });
}

// Runs under the API's lock.
SWebAPIReply CLoopbackLogin::Login(const std::string &provider, const SWebAPICall &call)
{
    json_spirit::mValue data;
    if (!json_spirit::read(call.data, data) || data.type() != json_spirit::obj_type)
        return Refusal(kForbidden, "ERR_INVALID_DATA", "The data is not an object");
    const std::string identifier = TextMember(data.get_obj(), "identifier");
    const std::string confirmation = TextMember(data.get_obj(), "confirmation");
    // The salt is hashed by itself first, and its hex text is appended to the identifier before
    // the second hash.
    if (identifier.empty() || confirmation != "v2-" + Md5Hex(identifier + Md5Hex(m_salt)))
        return Refusal(kForbidden, kRefusedConfirmation, "The identifier is not confirmed");
    const auto account = m_accounts.find(provider + ":" + identifier);
    if (account == m_accounts.end())
        return Refusal(kUnavailable, kNoAccount, "No account for this identifier");

    json_spirit::mObject session;
    // The counter moves only for accepted logins, so each gets a session ID of its own.
    session["sessionID"] = "loopback-session-" + std::to_string(++m_sessionCount);
    session["expires"] = m_expiresMS;
    json_spirit::mObject user;
    user["qxapiID"] = account->second;
    user["shortcode"] = "LOOP";
    user["displayName"] = "Loopback";
    user["clan"] = 0;
    user["country"] = "GB";
    user["continent"] = "EU";
    user["avatar"] = 0;
    user["online"] = true;
    user["onlineApp"] = 0;
    user["providersAvailable"] = json_spirit::mArray{json_spirit::mValue(provider)};
    user["access"] = 0;
    user["age"] = 0;
    json_spirit::mObject answer;
    answer["session"] = session;
    answer["user"] = user;
    SWebAPIReply reply;
    reply.data = json_spirit::write(json_spirit::mValue(answer));
    return reply;
}
