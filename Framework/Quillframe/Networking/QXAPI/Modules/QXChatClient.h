#pragma once

#include "Networking/Protocols/HTTP/HttpRequestManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CCurlHttpRequestManager;

namespace QXChat
{
// One chat message or event.
struct SChatMessage
{
    std::string id; // unsigned decimal for messages sent from here
    std::string from;
    std::string addr;
    std::string body;
    uint64_t time = 0; // the server's event time; 0 for messages made here
};

// What tests put in place of the device.
struct SChatClientSeams
{
    // Seconds of a monotonic clock; null: the media clock.
    std::function<double()> clock;
    // Seeds the first message counter; none: the clock in milliseconds.
    std::optional<uint32_t> counterSeed;
};

// The client of one chat room for one user over HTTP long polling: the room's history once, then one poll at a
// time carrying the messages waiting to go out and asking for every event after the last one seen. The
// service's address, namespace, signing key and timings come from the "chat" section of the server settings.
//
// The service's wire stays as it is (a prefix-MAC signature under a key every client downloads, a "from" the
// client writes); every request carries the session, by which the service knows the member who asks and sends
// (the history's GET too). The client's side is kept safe: it sends only to an https base URL on
// an allowed host (webapi.chat_hosts), checks every URL part it joins, never logs the key, a signature or the
// session id, and cuts received texts to kMaxBodyBytes.
//
// Threads: the client owns an HTTP manager of its own, whose "HTTP Request Consumer" thread runs the transfers;
// their completions reach HttpComplete and HttpFailed only inside Update, on the main thread. Every request has
// a total time-out (its hold plus kTimeoutMarginS), and destroying the client drops its transfers first.
class CChatClient : public IHttpCallback
{
public:
    enum eStatus : int32_t
    {
        eStatusOK = 0,
        eStatusDisabled = 1,
        eStatusRequestFailed = 2,
        eStatusBadResponse = 3,
        eStatusSettingsError = 4, // also an unsafe base URL or URL part: nothing is ever sent
    };
    enum ePollState : int32_t
    {
        ePollHistoryNotAsked = 0,
        ePollHistoryInFlight = 1,
        ePollReady = 2,
        ePollInFlight = 3,
        ePollFailed = 4, // retried after the back-off
    };

    static constexpr size_t kMaxBodyBytes = 2048;
    // Enough for a long history; a larger answer fails the request.
    static constexpr uint64_t kMaxAnswerBytes = 4ULL * 1024 * 1024;
    static constexpr int64_t kTimeoutMarginS = 10;
    static constexpr uint32_t kRetryWaitMS = 1000;
    static constexpr const char *kEventMessage = "rooms:message";
    static constexpr const char *kEventJoin = "rooms:join";

    CChatClient(const std::string &groupID, const std::string &roomAddress, const std::string &userID,
                SChatClientSeams seams = {});
    ~CChatClient() override;
    CChatClient(const CChatClient &) = delete;
    CChatClient &operator=(const CChatClient &) = delete;

    int32_t GetStatus() const { return m_status; }
    int32_t GetPollState() const { return m_pollState; }
    uint32_t GetMessageCounter() const { return m_messageCounter; }
    uint64_t GetLastEvent() const { return m_lastEvent; }
    size_t GetOutgoingCount() const { return m_outgoing.size(); }
    // Separate sends that failed: the service may have taken them, so they are not sent again.
    size_t GetFailedSendCount() const { return m_failedSendCount; }
    // Messages sent that the service has not taken yet: in flight, waiting for the next poll or to go again.
    bool HasUnfinishedSends() const
    {
        return !m_sending.empty() || !m_outgoing.empty() || !m_inFlight.empty();
    }

    // The new message's id, "ERROR" while disabled or misconfigured, "EMPTY_MESSAGE" for an empty text.
    std::string SendMessage(const std::string &text);
    // Once per frame, main thread: delivers finished requests, sends the next one, and replaces messages with
    // what arrived (left alone when nothing did).
    void Update(std::vector<SChatMessage> &messages);

    void HttpComplete(const SHttpRequest &request) override;
    void HttpFailed(const SHttpRequest &request) override;

    // The "buffer" body of a poll or send, ending in a line feed.
    static std::string WriteMessageBuffer(const std::vector<SChatMessage> &messages);
    // Appends the events of a history or poll body (a JSON array); false at the first element that is not an
    // event, with the ones before it appended. "rooms:join" objects are skipped.
    static bool ReadEvents(const std::string &body, std::vector<SChatMessage> &out);
    // The last event after messages arrived: each time past it moves it to that time + 1.
    static uint64_t AdvanceLastEvent(uint64_t lastEvent, const std::vector<SChatMessage> &messages);
    // A part joined into a request URL: not empty, no "/", "?", "#", "%" or "..", no control characters.
    static bool IsSafeURLPart(const std::string &part);

private:
    // Reads the "chat" settings; the status they leave.
    eStatus ReadSettings();
    // An https URL on an allowed host, with no query or fragment.
    static bool IsAllowedBaseURL(const std::string &url);
    std::string BuildURL(const char *verb) const;
    SHttpRequest MakeRequest(const char *verb, HTTP_METHOD method, const std::string &tail, const std::string &body,
                             uint32_t holdMS) const;
    // The history or the next poll, by the poll state.
    void SendNext();
    void SendPoll();
    void SendHistory();
    double Now() const;

    float m_pollingInterval = 5.0f;
    std::string m_secretKey;
    std::string m_baseURL;
    std::string m_namespace;
    SHttpTimeoutOptions m_limits;
    bool m_useSendEndpoint = true;
    float m_retryBackoff = 5.0f;
    std::string m_userID;
    std::string m_groupID;
    std::string m_roomAddress;
    std::unique_ptr<CCurlHttpRequestManager> m_http;
    std::vector<SChatMessage> m_outgoing;
    std::vector<SChatMessage> m_inFlight;
    std::vector<SChatMessage> m_received;
    // Separate sends in flight by request id.
    std::set<int32_t> m_sending;
    size_t m_failedSendCount = 0;
    eStatus m_status = eStatusOK;
    ePollState m_pollState = ePollHistoryNotAsked;
    uint32_t m_messageCounter = 0;
    uint64_t m_lastEvent = 0;
    double m_retryTime = 0.0;
    std::function<double()> m_clock;
};
}
