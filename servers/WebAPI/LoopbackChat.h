#pragma once

#include "servers/HTTP/LoopbackHttpServer.h"
#include "servers/HTTP/TestCertificateAuthority.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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
};

// The chat service on 127.0.0.1 over TLS, with a certificate authority made for it. URLs are
// <base>/<namespace>/<verb>/<group>/<room>/<user>[tail]. "history" (GET) answers the room's events as a JSON
// array, 204 when there are none; "poll" and "send" (POST) must carry sig = md5(key ":" body), else 403; their
// messages become string events of the room ("time|rooms:message|id|from|addr|text"), times counting up from
// kFirstTime. A poll answers the events at or after its last event, holding the request until one arrives or
// its wait has passed (then 204); a send answers 200 with no body. Nothing here sleeps: holds wait on a
// condition with a deadline, and the destructor wakes them.
class CLoopbackChat
{
public:
    static constexpr const char *kNamespace = "clanchat";
    static constexpr uint64_t kFirstTime = 100;

    explicit CLoopbackChat(std::string key) : m_key(std::move(key))
    {
        m_caFile = m_authority.WriteCertificateFile("qf_chat_ca_");
        const STestIdentity identity = m_authority.Issue("IP:127.0.0.1");
        m_server = std::make_unique<CLoopbackHttpServer>(
            [this](const SLoopbackRequest &request) { return Serve(request); }, &identity);
    }

    ~CLoopbackChat()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_changed.notify_all();
        }
        m_server.reset();
        if (!m_caFile.empty())
            std::remove(m_caFile.c_str());
    }

    CLoopbackChat(const CLoopbackChat &) = delete;
    CLoopbackChat &operator=(const CLoopbackChat &) = delete;

    std::string GetBaseURL() const { return m_server->GetBaseURL(); }
    const std::string &GetCAFile() const { return m_caFile; }

    // The "chat" section of the server settings that points here.
    json_spirit::mObject MakeSettings(bool useSendEndpoint, double pollingInterval, double backoff) const
    {
        json_spirit::mObject chat;
        chat["enabled"] = true;
        chat["polling_interval"] = pollingInterval;
        chat["base_url"] = GetBaseURL();
        chat["namespace"] = kNamespace;
        chat["secret_key"] = m_key;
        chat["connection_timeout"] = 5;
        chat["low_speed_limit"] = 0;
        chat["low_speed_time"] = 0;
        chat["retry_request_backoff"] = backoff;
        chat["use_send_endpoint"] = useSendEndpoint;
        return chat;
    }

    // An element of the room's event list as the service sends it: a string or an object, well formed or not.
    void AddRawEvent(const std::string &room, const json_spirit::mValue &element)
    {
        std::lock_guard lock(m_mutex);
        m_rooms[room].push_back({m_nextTime++, element});
        m_changed.notify_all();
    }
    // Several elements at once: a poll under way answers them together.
    void AddRawEvents(const std::string &room, const std::vector<json_spirit::mValue> &elements)
    {
        std::lock_guard lock(m_mutex);
        for (const json_spirit::mValue &element : elements)
            m_rooms[room].push_back({m_nextTime++, element});
        m_changed.notify_all();
    }
    // A message of another user.
    void Post(const std::string &room, const std::string &from, const std::string &text)
    {
        std::lock_guard lock(m_mutex);
        Store(room, "x" + std::to_string(m_nextTime), from, text);
    }

    void SetFault(const std::string &verb, eChatFault fault, int count = 1)
    {
        std::lock_guard lock(m_mutex);
        m_faults[verb] = {fault, count};
    }
    void ReleaseHeld() { m_server->ReleaseHeld(); }

    std::vector<SChatRequestSeen> GetRequests(const std::string &verb = std::string()) const
    {
        std::lock_guard lock(m_mutex);
        std::vector<SChatRequestSeen> seen;
        for (const SChatRequestSeen &request : m_requests)
        {
            if (verb.empty() || request.verb == verb)
                seen.push_back(request);
        }
        return seen;
    }
    bool WaitForRequests(const std::string &verb, size_t count, std::chrono::milliseconds limit) const
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return CountLocked(verb) >= count; });
    }
    // The texts of the room's messages in event order.
    std::vector<std::string> GetTexts(const std::string &room) const
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> texts;
        const auto found = m_rooms.find(room);
        if (found == m_rooms.end())
            return texts;
        for (const SEvent &event : found->second)
        {
            if (event.element.type() != json_spirit::str_type)
                continue;
            const std::string &text = event.element.get_str();
            texts.push_back(text.substr(text.rfind('|') + 1));
        }
        return texts;
    }

private:
    struct SEvent
    {
        uint64_t time;
        json_spirit::mValue element;
    };
    struct SFault
    {
        eChatFault fault = eChatFault::None;
        int count = 0;
    };

    size_t CountLocked(const std::string &verb) const
    {
        size_t count = 0;
        for (const SChatRequestSeen &request : m_requests)
            count += request.verb == verb ? 1 : 0;
        return count;
    }

    // Under the lock.
    void Store(const std::string &room, const std::string &id, const std::string &from, const std::string &text)
    {
        const uint64_t time = m_nextTime++;
        m_rooms[room].push_back(
            {time, json_spirit::mValue(std::to_string(time) + "|rooms:message|" + id + "|" + from + "|" + room + "|" +
                                       text)});
        m_changed.notify_all();
    }

    static SLoopbackResponse Status(int status, const char *reason)
    {
        SLoopbackResponse response;
        response.status = status;
        response.reason = reason;
        return response;
    }

    // The events at or after since, as the JSON array text; "" for none.
    std::string EventsText(const std::string &room, uint64_t since) const
    {
        json_spirit::mArray events;
        const auto found = m_rooms.find(room);
        if (found != m_rooms.end())
        {
            for (const SEvent &event : found->second)
            {
                if (event.time >= since)
                    events.push_back(event.element);
            }
        }
        return events.empty() ? std::string() : json_spirit::write(json_spirit::mValue(events));
    }

    // A connection thread of the server.
    SLoopbackResponse Serve(const SLoopbackRequest &request)
    {
        std::unique_lock lock(m_mutex);
        SChatRequestSeen seen;
        seen.method = request.method;
        seen.body = request.body;
        seen.hasSession = HasHeader(request, "qx-sessionid");
        seen.session = request.GetHeader("qx-sessionid");
        seen.appID = request.GetHeader("qx-appid");
        seen.signatureValid = request.GetHeader("sig") == Md5Hex(m_key + ":" + request.body);
        const std::vector<std::string> parts = SplitTarget(request.target);
        if (parts.size() < 5 || parts[0] != kNamespace)
            return Status(404, "Not Found");
        seen.verb = parts[1];
        seen.group = parts[2];
        seen.room = parts[3];
        seen.user = parts[4];
        if (seen.verb == "poll" && parts.size() == 7)
        {
            seen.since = std::strtoull(parts[5].c_str(), nullptr, 10);
            seen.waitMS = static_cast<uint32_t>(std::strtoul(parts[6].c_str(), nullptr, 10));
        }
        const json_spirit::mArray carried = ReadBuffer(request.body);
        for (const json_spirit::mValue &message : carried)
        {
            seen.ids.push_back(Text(message, "id"));
            seen.texts.push_back(Text(message, "body"));
        }
        m_requests.push_back(seen);
        m_changed.notify_all();

        SFault &fault = m_faults[seen.verb];
        const eChatFault met = fault.count > 0 ? fault.fault : eChatFault::None;
        if (fault.count > 0)
            --fault.count;
        if (met == eChatFault::Fail)
            return Status(500, "Internal Server Error");
        SLoopbackResponse answer;
        answer.hold = met == eChatFault::Hold;
        answer.close = met == eChatFault::Close;
        if (answer.close)
            return answer;

        if (seen.verb == "history" && request.method == "GET")
        {
            answer.body = EventsText(seen.room, 0);
            if (answer.body.empty())
                return Status(204, "No Content");
            return answer;
        }
        if (request.method != "POST" || (seen.verb != "poll" && seen.verb != "send"))
            return Status(404, "Not Found");
        if (!seen.signatureValid)
            return Status(403, "Forbidden");
        for (const json_spirit::mValue &message : carried)
            Store(seen.room, Text(message, "id"), Text(message, "from"), Text(message, "body"));
        if (seen.verb == "send")
            return answer;

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(seen.waitMS);
        m_changed.wait_until(lock, deadline,
                             [&] { return m_stopping || !EventsText(seen.room, seen.since).empty(); });
        answer.body = EventsText(seen.room, seen.since);
        if (answer.body.empty())
        {
            answer.status = 204;
            answer.reason = "No Content";
        }
        return answer;
    }

    // A header line of that name came, with or without a value.
    static bool HasHeader(const SLoopbackRequest &request, const std::string &name)
    {
        for (const std::string &line : request.headerLines)
        {
            if (line.size() <= name.size() || line[name.size()] != ':')
                continue;
            bool same = true;
            for (size_t i = 0; i < name.size(); ++i)
                same = same && std::tolower(static_cast<unsigned char>(line[i])) == name[i];
            if (same)
                return true;
        }
        return false;
    }

    static std::vector<std::string> SplitTarget(const std::string &target)
    {
        std::vector<std::string> parts;
        size_t start = 1;
        while (start <= target.size())
        {
            const size_t end = target.find('/', start);
            parts.push_back(target.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return parts;
    }

    static json_spirit::mArray ReadBuffer(const std::string &body)
    {
        try
        {
            json_spirit::mValue value;
            if (!json_spirit::read(body, value) || value.type() != json_spirit::obj_type)
                return {};
            const auto found = value.get_obj().find("buffer");
            if (found == value.get_obj().end() || found->second.type() != json_spirit::array_type)
                return {};
            return found->second.get_array();
        }
        catch (const std::exception &)
        {
            return {};
        }
    }

    static std::string Text(const json_spirit::mValue &message, const char *key)
    {
        if (message.type() != json_spirit::obj_type)
            return std::string();
        const auto found = message.get_obj().find(key);
        return found != message.get_obj().end() && found->second.type() == json_spirit::str_type
                   ? found->second.get_str()
                   : std::string();
    }

    std::string m_key;
    CTestCertificateAuthority m_authority;
    std::string m_caFile;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_stopping = false;
    std::map<std::string, std::vector<SEvent>> m_rooms;
    std::map<std::string, SFault> m_faults;
    std::vector<SChatRequestSeen> m_requests;
    uint64_t m_nextTime = kFirstTime;
    // Destroyed first (declared last): its connection threads run Serve.
    std::unique_ptr<CLoopbackHttpServer> m_server;
};
