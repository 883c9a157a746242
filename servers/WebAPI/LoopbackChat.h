#pragma once

#include "servers/HTTP/LoopbackHttpServer.h"
#include "servers/HTTP/TestCertificateAuthority.h"
#include "servers/WebAPI/LoopbackRefusalLog.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CServerDatabase;

// One request the loopback chat service received.
struct SChatRequestSeen
{
    std::string method;
    std::string verb;
    std::string group;
    std::string room;
    std::string user;
    uint64_t since = 0;  // a poll's last event
    uint32_t waitMS = 0; // a poll's wait
    std::string body;
    bool hasSession = false; // a "qx-sessionid" header came
    std::string session;
    std::string appID;
    bool signatureValid = false;
    std::vector<std::string> ids; // of the messages it carried
    std::vector<std::string> texts;
};

// What the next request of a verb meets instead of the usual answer.
enum class eChatFault
{
    None,
    Fail,  // 500
    Hold,  // answered once ReleaseHeld is called
    Close, // the connection closed without an answer
    TakeThenFail, // the messages are taken, then 500
};

// The chat service on 127.0.0.1 over TLS, with a certificate authority made for it. URLs are
// <base>/<namespace>/<verb>/<group>/<room>/<user>[tail]. "history" (GET) answers the room's events as a JSON
// array, 204 when there are none; "poll" and "send" (POST) must carry sig = md5(key ":" body), else 403; their
// messages become string events of the room ("time|rooms:message|id|from|addr|text"). A poll answers the events
// at or after its last event, holding the request until one arrives or its wait has passed (then 204); a send
// answers 200 with no body. Nothing here sleeps: holds wait on a condition with a deadline, and the destructor
// wakes them.
//
// Event times are milliseconds of the clock SetClock gives, each later than the one before; without a clock they
// count up from kFirstTime. With SetMembership every request needs the "qx-sessionid" of a member of the URL's
// group (the clan), and a room of that group ("<group>:..."), else 403; a message's sender is that member,
// whatever the message names. A message carries at most kMaxMessageBytes of text and an id of at most
// kMaxIdBytes without "|" (413 or 400 otherwise, nothing kept); "|" in a text becomes ":", as the game sends it.
// A room keeps its newest kMaxKeptEvents events, and of them no more than fit kMaxRoomAnswerBytes, so that a
// history stays within the game's answer cap whatever was sent; with a database they are written before a send
// is answered and read back at the next start. A clan has at most kMaxRoomsPerGroup rooms (the game talks in
// one): a message to one more is refused with 429, logged once a minute.
class CLoopbackChat
{
public:
    static constexpr const char *kNamespace = "clanchat";
    static constexpr uint64_t kFirstTime = 100;
    static constexpr size_t kMaxMessageBytes = 8192;
    static constexpr size_t kMaxIdBytes = 64;
    static constexpr size_t kMaxMessagesPerRequest = 20;
    // More than the game's history holds, so that the game's own limit is what a player meets.
    static constexpr size_t kMaxKeptEvents = 1000;
    // Below the game's 4 MiB answer cap for a history, with room to spare.
    static constexpr size_t kMaxRoomAnswerBytes = 3 * 1024 * 1024;
    static constexpr size_t kMaxRoomsPerGroup = 2;
    // The requests GetRequests lists while recording (the most frequent verb's oldest are let go); WaitForRequests
    // counts them all.
    static constexpr size_t kMaxRequestsSeen = 256;

    // The member a session names for a group, "" for none; called without the chat's lock.
    using tMemberOf = std::function<std::string(const std::string &session, const std::string &group)>;
    // Milliseconds since 1970.
    using tClock = std::function<uint64_t()>;
    // Runs the body with the database under the lock its owner keeps it under; false when the body failed.
    using tDatabaseAccess = std::function<bool(const std::function<bool(CServerDatabase &)> &body)>;

    explicit CLoopbackChat(std::string key, const SLoopbackServing &serving = SLoopbackServing());
    ~CLoopbackChat();
    CLoopbackChat(const CLoopbackChat &) = delete;
    CLoopbackChat &operator=(const CLoopbackChat &) = delete;

    std::string GetBaseURL() const { return m_server->GetBaseURL(); }
    uint16_t GetPort() const { return m_server->GetPort(); }
    // A new certificate from the authority when the one served ends soon (seconds since 1970); true when renewed.
    bool RenewCertificate(int64_t now);
    const std::string &GetCAFile() const { return m_caFile; }

    void SetMembership(tMemberOf memberOf);
    // The requests seen are kept while recording (the default); a server that runs for long turns it off, so that
    // nothing of a request is kept after its answer. The counts are kept either way.
    void SetRecording(bool record);
    void SetClock(tClock clock);
    // Reads the kept events and keeps every later one through access. False (nothing taken over) when they
    // cannot be read.
    bool AttachDatabase(tDatabaseAccess access);

    // The "chat" section of the server settings that points here.
    json_spirit::mObject MakeSettings(bool useSendEndpoint, double pollingInterval, double backoff) const;

    // An element of the room's event list as the service sends it: a string or an object, well formed or not.
    void AddRawEvent(const std::string &room, const json_spirit::mValue &element);
    // Several elements at once: a poll under way answers them together.
    void AddRawEvents(const std::string &room, const std::vector<json_spirit::mValue> &elements);
    // A message of another user.
    void Post(const std::string &room, const std::string &from, const std::string &text);

    void SetFault(const std::string &verb, eChatFault fault, int count = 1);
    void ReleaseHeld() { m_server->ReleaseHeld(); }

    std::vector<SChatRequestSeen> GetRequests(const std::string &verb = std::string()) const;
    bool WaitForRequests(const std::string &verb, size_t count, std::chrono::milliseconds limit) const;
    // The texts of the room's messages in event order.
    std::vector<std::string> GetTexts(const std::string &room) const;
    // The room's events as the service sends them, oldest first.
    std::vector<std::string> GetEvents(const std::string &room) const;

    // A request as a connection thread of the server hands it over; public for the fuzz target.
    SLoopbackResponse Serve(const SLoopbackRequest &request);

private:
    struct SEvent
    {
        uint64_t time;
        json_spirit::mValue element;
        // What it adds to a history's answer: its text and a comma; counted as the room takes it.
        size_t bytes = 0;
    };
    struct SFault
    {
        eChatFault fault = eChatFault::None;
        int count = 0;
    };

    // Under the lock: the next event's time.
    uint64_t NextTime();
    // Under the lock: adds the events to the room (written first when there is a database; false, nothing
    // added, when that write fails) and wakes the polls.
    bool Append(const std::string &room, std::vector<SEvent> added);
    // Under the lock: the message as its string event, at the next time.
    SEvent MessageEvent(const std::string &room, const std::string &id, const std::string &from,
                        const std::string &text);
    // The events at or after since, as the JSON array text; "" for none.
    std::string EventsText(const std::string &room, uint64_t since) const;
    // Under the lock: whether a message may go to the room of the group (a room it has, or one more within the
    // group's rooms).
    bool MayAddTo(const std::string &group, const std::string &room) const;
    // What the event adds to a history's answer.
    static size_t AnswerBytes(const json_spirit::mValue &element);

    std::string m_key;
    std::shared_ptr<const CTestCertificateAuthority> m_authority;
    std::string m_caFile;
    tMemberOf m_memberOf;
    tClock m_clock;
    tDatabaseAccess m_database;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_stopping = false;
    std::map<std::string, std::deque<SEvent>> m_rooms;
    // The bytes of each room's events.
    std::map<std::string, size_t> m_roomBytes;
    std::map<std::string, SFault> m_faults;
    bool m_recording = true;
    std::deque<SChatRequestSeen> m_requests;
    std::map<std::string, size_t> m_seenPerVerb; // of m_requests
    std::map<std::string, size_t> m_requestCounts; // verb -> requests
    uint64_t m_lastTime = kFirstTime - 1;
    CLoopbackRefusalLog m_refusals {"clan chat"};
    // Destroyed first (declared last): its connection threads run Serve.
    std::unique_ptr<CLoopbackHttpServer> m_server;
};
