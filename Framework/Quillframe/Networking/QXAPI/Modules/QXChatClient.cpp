/*
 * Runs one chat room as a polling state machine stepped by Update. The constructor reads and
 * checks the settings, and a disabled or misconfigured status from there is final, because Update
 * and SendMessage both return early on it. Otherwise Update delivers finished requests to
 * HttpComplete or HttpFailed, which set the poll state, and SendNext picks the history or a poll
 * from that state. Outgoing text leaves either by its own request at once or through m_outgoing,
 * which the next poll carries and holds in m_inFlight until it is answered. Received events gather
 * in m_received, move m_lastEvent on, and are handed to the caller at the end of the same Update.
 */
#include "Networking/QXAPI/Modules/QXChatClient.h"

#include "Networking/Protocols/HTTP/CurlHttpRequestManager.h"
#include "Networking/QXAPI/Impl/QXMessagesJsonCpp.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Networking/QXAPI/QXSession.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/JSONWrapper.h"
#include "Utilities/Strings/StringHelper.h"

#include <json/value.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <random>
#include <utility>

namespace QXChat
{
namespace
{
// Each verb is both a path segment of the URL and the tag of the request; HttpComplete and
// HttpFailed compare the tag with these constants to tell whose answer came.
constexpr const char *kVerbHistory = "history";
constexpr const char *kVerbPoll = "poll";
constexpr const char *kVerbSend = "send";
constexpr const char *kHistoryTail = "/1";
constexpr size_t kEventFieldCount = 6;
// Server timings are kept within sense: a hold no longer than this, a back-off no longer than an hour.
constexpr double kLongestPollSeconds = 300.0;
constexpr double kLongestBackoffSeconds = 3600.0;

// A non-empty run of decimal digits that fits 64 bits.
bool ReadUnsigned(const std::string &text, uint64_t &out)
{
    // out is written only on success, so a caller's value survives a rejected text.
    if (text.empty())
        return false;
    uint64_t value = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tests before multiplying, so value never wraps. With value 1844674407370955161, digit 5
        // gives the largest 64-bit number and passes; digit 6 lowers the bound to
        // 1844674407370955160 and is rejected.
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    out = value;
    return true;
}

// A member as text: strings as they are, integers in decimal, anything else (or nothing) empty.
std::string MemberText(const json_spirit::mObject &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end())
        return std::string();
    const json_spirit::mValue &value = found->second;
    if (value.type() == json_spirit::str_type)
        return value.get_str();
    // Values above the signed range need the unsigned getter to keep their digits. A negative time
    // becomes text such as "-5", which ReadUnsigned then rejects at the minus sign.
    if (value.type() == json_spirit::int_type)
        return value.is_uint64() ? std::to_string(value.get_uint64()) : std::to_string(value.get_int64());
    return std::string();
}

// A received text shown as text, at most kMaxBodyBytes long and cut between UTF-8 sequences.
void CapBody(std::string &body)
{
    if (body.size() <= CChatClient::kMaxBodyBytes)
        return;
    const size_t received = body.size();
    // body[end] is the first byte to be dropped, and it exists because the body is longer than the
    // limit. While it is a continuation byte (10xxxxxx) the cut would split a character, so end
    // steps back to the lead byte. A three-byte character at 2047 to 2049 has a continuation byte
    // at 2048, so end becomes 2047 and the whole character goes.
    size_t end = CChatClient::kMaxBodyBytes;
    while (end > 0 && (static_cast<unsigned char>(body[end]) & 0xC0) == 0x80)
        --end;
    body.resize(end);
    QX_PRINT("A chat message of %zu bytes was cut to %zu", received, end);
}

// Reads an event in the form of one string with "|" between its fields: the time first, then a
// field that is not used, then id, from, addr and body. The count must be exactly six, so a "|"
// inside a body would make the event unreadable; SendMessage replaces that character for this
// reason.
bool ReadStringEvent(const std::string &text, SChatMessage &message)
{
    std::vector<std::string> pieces;
    StringHelper::Split(text, "|", pieces);
    if (pieces.size() != kEventFieldCount || !ReadUnsigned(pieces[0], message.time))
        return false;
    message.id = pieces[2];
    message.from = pieces[3];
    message.addr = pieces[4];
    message.body = pieces[5];
    return true;
}

// False for an element that is no event; skip is set for a join.
bool ReadObjectEvent(const json_spirit::mObject &object, SChatMessage &message, bool &skip)
{
    // The time is the one member an event must have. The others become empty strings when missing,
    // and a join without a valid time is rejected rather than skipped.
    if (!ReadUnsigned(MemberText(object, "time"), message.time))
        return false;
    skip = MemberText(object, "eventID") == CChatClient::kEventJoin;
    message.id = MemberText(object, "id");
    message.from = MemberText(object, "from");
    message.addr = MemberText(object, "addr");
    message.body = MemberText(object, "body");
    return true;
}

// Reads a number of the settings section into out; false when it is missing or not a number.
bool ReadNumber(const json_spirit::mObject &chat, const char *key, double &out)
{
    const auto found = chat.find(key);
    if (found == chat.end() ||
        (found->second.type() != json_spirit::int_type && found->second.type() != json_spirit::real_type))
        return false;
    out = found->second.get_real();
    return true;
}

// Reads a whole number and raises a negative one to 0; a real such as 5.0 is of the wrong type
// here, unlike in ReadNumber.
bool ReadInteger(const json_spirit::mObject &chat, const char *key, int64_t &out)
{
    const auto found = chat.find(key);
    if (found == chat.end() || found->second.type() != json_spirit::int_type)
        return false;
    out = std::max<int64_t>(0, found->second.get_int64());
    return true;
}

// Accepts an empty string: only a missing key or another type fails. The caller checks the content
// of the parts that go into the URL.
bool ReadText(const json_spirit::mObject &chat, const char *key, std::string &out)
{
    const auto found = chat.find(key);
    if (found == chat.end() || found->second.type() != json_spirit::str_type)
        return false;
    out = found->second.get_str();
    return true;
}

// Takes only a JSON boolean; 0, 1 or "true" count as the wrong type, and out keeps its value.
bool ReadFlag(const json_spirit::mObject &chat, const char *key, bool &out)
{
    const auto found = chat.find(key);
    if (found == chat.end() || found->second.type() != json_spirit::bool_type)
        return false;
    out = found->second.get_bool();
    return true;
}

// Limits a value to 0 up to highest. The comparison is written so that NaN fails it and gives 0 as
// well, which keeps the later casts to an unsigned number of milliseconds in range.
double Clamp(double value, double highest)
{
    return value >= 0.0 ? std::min(value, highest) : 0.0;
}

// Gives the hosts the chat base URL may name: the configured list in lower case, or, when that
// list yields nothing, the hosts of the web API's own base URLs. A base URL that does not parse
// adds no host, and an empty result means no chat URL is accepted.
std::vector<std::string> AllowedChatHosts()
{
    const SQXWebAPISettings &settings = QXEndpoints::GetSettings();
    std::vector<std::string> hosts;
    std::vector<std::string> listed;
    StringHelper::Split(settings.chatHosts, ", ", listed);
    for (std::string host : listed)
    {
        std::transform(host.begin(), host.end(), host.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        hosts.push_back(host);
    }
    if (hosts.empty())
    {
        for (const std::string &base : settings.baseURL)
        {
            QXEndpoints::SURLOrigin origin;
            if (QXEndpoints::ParseURLOrigin(base, origin))
                hosts.push_back(origin.host);
        }
    }
    return hosts;
}
}

CChatClient::CChatClient(const std::string &groupID, const std::string &roomAddress, const std::string &userID,
                         SChatClientSeams seams)
    : m_userID(userID), m_groupID(groupID), m_roomAddress(roomAddress), m_clock(std::move(seams.clock))
{
    // Both the seed and the clock lead to a repeatable first counter: the same seed always gives
    // the same first message id. A clock at 12.5 seconds seeds with 12500.
    std::mt19937 generator(seams.counterSeed ? *seams.counterSeed : static_cast<uint32_t>(Now() * 1000.0));
    m_messageCounter = static_cast<uint32_t>(generator());
    // Must follow the setting of the user, group and room members, since ReadSettings checks them
    // as URL parts.
    m_status = ReadSettings();
    // Created whatever the status is, so m_http is never null for the other methods; with chat off
    // it simply gets no requests.
    m_http = CCurlHttpRequestManager::Create();
    const std::string &extraCAFile = QXEndpoints::GetSettings().extraCAFile;
    if (!extraCAFile.empty())
        m_http->SetExtraTrustedCAFile(extraCAFile);
}

CChatClient::~CChatClient()
{
    // Stops the transfer thread and drops every request, while this object is still whole.
    m_http.reset();
}

double CChatClient::Now() const
{
    return m_clock ? m_clock() : CCore::GetCurrentMediaTime();
}

// Checks in steps and stops at the first that fails: the section, the enabled flag, the keys, the
// base URL, then the URL parts. The result is the client's starting status, and only eStatusOK
// lets it send.
CChatClient::eStatus CChatClient::ReadSettings()
{
    const json_spirit::mValue settings = QXSKUSettings::Instance().GetSetting("settings", false);
    if (settings.type() != json_spirit::obj_type)
        return eStatusSettingsError;
    const auto section = settings.get_obj().find("chat");
    if (section == settings.get_obj().end() || section->second.type() != json_spirit::obj_type)
    {
        QX_PRINT("Chat settings: no \"chat\" section");
        return eStatusSettingsError;
    }
    const json_spirit::mObject &chat = section->second.get_obj();
    bool enabled = false;
    if (!ReadFlag(chat, "enabled", enabled))
        return eStatusSettingsError;
    // Decided before the other keys are read, so a disabled section may leave them out and still
    // counts as disabled, not as an error.
    if (!enabled)
        return eStatusDisabled;

    // Locals seeded with the member defaults, because the chain below stops at the first bad key
    // and leaves the later ones unread. The clamps then work on defined values either way.
    double pollingInterval = m_pollingInterval;
    double retryBackoff = m_retryBackoff;
    const bool read =
        ReadNumber(chat, "polling_interval", pollingInterval) && ReadText(chat, "base_url", m_baseURL) &&
        ReadText(chat, "namespace", m_namespace) && ReadText(chat, "secret_key", m_secretKey) &&
        ReadInteger(chat, "connection_timeout", m_limits.connectTimeout) &&
        ReadInteger(chat, "low_speed_limit", m_limits.lowSpeedLimit) &&
        ReadInteger(chat, "low_speed_time", m_limits.lowSpeedTime) &&
        ReadNumber(chat, "retry_request_backoff", retryBackoff) &&
        ReadFlag(chat, "use_send_endpoint", m_useSendEndpoint);
    m_pollingInterval = static_cast<float>(Clamp(pollingInterval, kLongestPollSeconds));
    m_retryBackoff = static_cast<float>(Clamp(retryBackoff, kLongestBackoffSeconds));
    if (!read)
    {
        QX_PRINT("Chat settings: a key is missing or of the wrong type");
        return eStatusSettingsError;
    }
    // The session id goes with every signed request: never to a host the program does not trust.
    if (!IsAllowedBaseURL(m_baseURL))
    {
        QX_PRINT("Chat settings: the base URL is not https on an allowed host; chat stays off");
        return eStatusSettingsError;
    }
    const std::pair<const char *, const std::string *> parts[] = {
        {"namespace", &m_namespace}, {"group id", &m_groupID}, {"room address", &m_roomAddress},
        {"user id", &m_userID}};
    for (const auto &[name, part] : parts)
    {
        if (!IsSafeURLPart(*part))
        {
            QX_PRINT("Chat: the %s cannot be part of a URL; chat stays off", name);
            return eStatusSettingsError;
        }
    }
    return eStatusOK;
}

// The path parts are appended to this URL as plain text, so a "?" or "#" in it would turn them
// into a query or fragment. "%" and ".." are refused because they could make the path differ from
// what it appears to be.
bool CChatClient::IsAllowedBaseURL(const std::string &url)
{
    QXEndpoints::SURLOrigin origin;
    if (!QXEndpoints::ParseURLOrigin(url, origin) || origin.scheme != "https" ||
        url.find_first_of("?#%") != std::string::npos || url.find("..") != std::string::npos)
        return false;
    const std::vector<std::string> hosts = AllowedChatHosts();
    return std::find(hosts.begin(), hosts.end(), origin.host) != hosts.end();
}

bool CChatClient::IsSafeURLPart(const std::string &part)
{
    if (part.empty() || part.find("..") != std::string::npos)
        return false;
    return std::none_of(part.begin(), part.end(),
                        [](char c)
                        {
                            // Compared as unsigned, so the bytes of UTF-8 text, 0x80 and above,
                            // pass instead of counting as negative and falling under the 0x20
                            // test.
                            const unsigned char byte = static_cast<unsigned char>(c);
                            return byte <= 0x20 || byte == 0x7f || c == '/' || c == '?' || c == '#' || c == '%' ||
                                   c == '\\';
                        });
}

// Joins base, namespace, verb, group, room and user with "/". It relies on ReadSettings having
// checked the parts and does no escaping of its own.
std::string CChatClient::BuildURL(const char *verb) const
{
    return StringHelper::Format("%s/%s/%s/%s/%s/%s", m_baseURL.c_str(), m_namespace.c_str(), verb, m_groupID.c_str(),
                                m_roomAddress.c_str(), m_userID.c_str());
}

SHttpRequest CChatClient::MakeRequest(const char *verb, HTTP_METHOD method, const std::string &tail,
                                      const std::string &body, uint32_t holdMS) const
{
    SHttpRequest request;
    request.url = BuildURL(verb) + tail;
    request.method = method;
    request.tag = verb;
    request.failOnError = true;
    // Copied first, as the total time-out set next replaces the one in m_limits. The extra second
    // covers the fraction lost in whole-second division: a hold of 5000 ms gives 5 + 1 + 10 = 16
    // seconds, 1500 ms gives 12, and no hold gives 11.
    request.timeouts = m_limits;
    // A held poll ends by itself: the transfer is given the hold and a margin, never more.
    request.timeouts.timeout = static_cast<int64_t>(holdMS / 1000) + 1 + kTimeoutMarginS;
    request.maxResponseBytes = kMaxAnswerBytes;
    // The service tells members apart by their session, on every verb: the history too is a member's only.
    request.headers["qx-appid"] = std::to_string(QXManager::Instance()->GetAppID());
    request.headers["qx-skuid"] = std::to_string(QXManager::Instance()->GetSkuID());
    request.headers["qx-sessionid"] = QXSession::Instance()->GetSessionID();
    if (method == HTTP_POST)
    {
        request.contentType = HTTP_CONTENT_TEXT;
        request.postData = body;
        // Signs exactly the text put in postData, so the body must not be altered after this
        // point.
        request.headers["sig"] = Md5Hex(m_secretKey + ":" + body);
    }
    return request;
}

// Writes no time, since messages made here have none. An empty list still gives a body with an
// empty "buffer" array, which is what a poll with nothing to send posts and signs.
std::string CChatClient::WriteMessageBuffer(const std::vector<SChatMessage> &messages)
{
    Json::Value buffer(Json::arrayValue);
    for (const SChatMessage &message : messages)
    {
        Json::Value written(Json::objectValue);
        written["id"] = message.id;
        written["eventID"] = kEventMessage;
        written["from"] = message.from;
        written["addr"] = message.addr;
        written["body"] = message.body;
        buffer.append(written);
    }
    Json::Value root(Json::objectValue);
    root["buffer"] = buffer;
    return QXJSONCPP::DataText(root);
}

bool CChatClient::ReadEvents(const std::string &body, std::vector<SChatMessage> &out)
{
    json_spirit::mValue value;
    CJSONWrapper reader(nullptr);
    if (!reader.ParseUnencryptedJSONData(body, value, true) || value.type() != json_spirit::array_type)
        return false;
    for (const json_spirit::mValue &element : value.get_array())
    {
        SChatMessage message;
        bool skip = false;
        if (element.type() == json_spirit::str_type)
        {
            if (!ReadStringEvent(element.get_str(), message))
                return false;
        }
        else if (element.type() != json_spirit::obj_type || !ReadObjectEvent(element.get_obj(), message, skip))
        {
            return false;
        }
        if (skip)
            continue;
        CapBody(message.body);
        out.push_back(std::move(message));
    }
    return true;
}

// Expects nothing of a list that brings no later time: an empty one returns lastEvent unchanged.
// From 0, the times 100, 105 and 103 move it to 101, then 106, and the last changes nothing.
uint64_t CChatClient::AdvanceLastEvent(uint64_t lastEvent, const std::vector<SChatMessage> &messages)
{
    for (const SChatMessage &message : messages)
    {
        if (message.time > lastEvent)
            lastEvent = message.time + 1;
    }
    return lastEvent;
}

std::string CChatClient::SendMessage(const std::string &text)
{
    if (m_status == eStatusDisabled || m_status == eStatusSettingsError)
        return "ERROR";
    if (text.empty())
        return "EMPTY_MESSAGE";

    SChatMessage message;
    // The id is the counter before it moves. At 1000, the text "hello" gets the id "1000" and the
    // next message gets "1005"; as an empty text was refused above, the counter moves on for
    // ordinary messages.
    message.id = std::to_string(m_messageCounter);
    message.from = m_userID;
    message.addr = m_roomAddress;
    message.body = text;
    // "|" separates the fields of an event.
    std::replace(message.body.begin(), message.body.end(), '|', ':');
    if (m_useSendEndpoint)
    {
        const SHttpRequest request = MakeRequest(kVerbSend, HTTP_POST, std::string(), WriteMessageBuffer({message}), 0);
        // The id is recorded before its completion can arrive, because completions are delivered
        // only from within Update.
        m_sending.insert(m_http->SendRequest(request, this));
    }
    else
    {
        // Waits here for the next poll, which SendNext starts only when no history or poll request
        // is in flight.
        m_outgoing.push_back(message);
    }
    // The counter moves by the text's length in bytes, wrapping at 32 bits.
    m_messageCounter += static_cast<uint32_t>(message.body.size());
    return message.id;
}

void CChatClient::Update(std::vector<SChatMessage> &messages)
{
    // Until the back-off ends the whole step is skipped, so finished separate sends also wait to
    // be delivered. A separate send can still be started by SendMessage meanwhile.
    if (Now() < m_retryTime)
        return;
    if (m_status == eStatusDisabled || m_status == eStatusSettingsError)
        return;
    m_http->ProcessCompletedRequests();
    // A request that failed just now goes out again only once its back-off has passed.
    if (Now() >= m_retryTime)
        SendNext();
    if (!m_received.empty())
    {
        messages = std::move(m_received);
        // A moved-from vector is valid but its content is unspecified, so clearing it guarantees
        // that nothing is delivered twice.
        m_received.clear();
    }
}

void CChatClient::SendNext()
{
    switch (m_pollState)
    {
    case ePollReady:
    case ePollFailed:
        SendPoll();
        break;
    case ePollHistoryNotAsked:
        SendHistory();
        break;
    // A history or poll is in flight: starting nothing here is what keeps them to one at a time.
    default:
        break;
    }
}

void CChatClient::SendHistory()
{
    m_http->SendRequest(MakeRequest(kVerbHistory, HTTP_GET, kHistoryTail, std::string(), 0), this);
    m_pollState = ePollHistoryInFlight;
}

void CChatClient::SendPoll()
{
    // Read before the state changes below. After a failure the poll asks for a short hold of 1000
    // ms, so recovery shows quickly; otherwise an interval of 5 seconds gives 5000. With
    // m_lastEvent at 101 the tail is then "/101/5000".
    const uint32_t waitMS =
        m_pollState == ePollFailed ? kRetryWaitMS : static_cast<uint32_t>(m_pollingInterval * 1000.0f);
    const std::string tail = "/" + std::to_string(m_lastEvent) + "/" + std::to_string(waitMS);
    // The body is written from m_outgoing before its messages move to m_inFlight; the other way
    // round the poll would carry an empty buffer. They are kept there so that HttpFailed can queue
    // them again.
    m_http->SendRequest(MakeRequest(kVerbPoll, HTTP_POST, tail, WriteMessageBuffer(m_outgoing), waitMS), this);
    m_inFlight.insert(m_inFlight.end(), std::make_move_iterator(m_outgoing.begin()),
                      std::make_move_iterator(m_outgoing.end()));
    m_outgoing.clear();
    m_pollState = ePollInFlight;
}

void CChatClient::HttpComplete(const SHttpRequest &request)
{
    if (request.tag == kVerbSend)
    {
        // A finished send leaves the status and the poll state alone, as polling runs
        // independently of it.
        m_sending.erase(request.id);
        return;
    }
    if (m_pollState != ePollHistoryInFlight && m_pollState != ePollInFlight)
        return;
    m_status = eStatusOK;
    const std::string body = request.GetResponseBody();
    constexpr int64_t kNoContent = 204;
    if (request.responseCode != kNoContent && !body.empty())
    {
        if (ReadEvents(body, m_received))
        {
            m_lastEvent = AdvanceLastEvent(m_lastEvent, m_received);
            // Stable, so events with the same time keep the order in which the service listed
            // them.
            std::stable_sort(m_received.begin(), m_received.end(),
                             [](const SChatMessage &a, const SChatMessage &b) { return a.time < b.time; });
        }
        else
        {
            QX_PRINT("Chat: the answer to a %s is not a list of events", request.tag.c_str());
            m_status = eStatusBadResponse;
        }
    }
    // Any completed poll counts as having delivered its messages, even when its answer could not
    // be read, so they are not sent again.
    if (m_pollState == ePollInFlight)
        m_inFlight.clear();
    // An unreadable answer sets no back-off: the next poll may go out in the same Update, and its
    // completion sets the status afresh.
    m_pollState = ePollReady;
}

void CChatClient::HttpFailed(const SHttpRequest &request)
{
    // Reports the failure without stopping the client: Update and SendMessage refuse only the
    // disabled and settings-error statuses.
    m_status = eStatusRequestFailed;
    if (request.tag == kVerbSend)
    {
        // Not sent again: the service may have taken it before the failure, and it would show twice.
        if (m_sending.erase(request.id) != 0)
        {
            ++m_failedSendCount;
            QX_PRINT("Chat: a message failed to send and is not sent again");
        }
        return;
    }
    if (request.tag == kVerbPoll && m_pollState == ePollInFlight)
    {
        // Unlike a separate send, a failed poll's messages return to the queue and go with the
        // next poll.
        m_outgoing.insert(m_outgoing.end(), std::make_move_iterator(m_inFlight.begin()),
                          std::make_move_iterator(m_inFlight.end()));
        m_inFlight.clear();
        // Holds Update back until then: a failure at 100 seconds with a back-off of 5 is retried
        // from 105. The ePollFailed state then selects the short hold in SendPoll.
        m_retryTime = Now() + m_retryBackoff;
        m_pollState = ePollFailed;
    }
    else if (request.tag == kVerbHistory && m_pollState == ePollHistoryInFlight)
    {
        // Asked again after the back-off, as a failed poll is.
        m_retryTime = Now() + m_retryBackoff;
        m_pollState = ePollHistoryNotAsked;
    }
}
}
