#pragma once

#include "servers/WebAPI/LoopbackSessionUsers.h"
#include "servers/WebAPI/LoopbackWebAPI.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The pub/sub calls of the loopback web API: "/pubsub/global/send" stores the message in each named channel,
// its sender stamped from the session (the session's user, "self" for a session no one named), and answers it
// as stored; "/pubsub/global/read" and "/pubsub/user/read" answer a channel with its messages created after
// "lastUpdated", oldest first unless told to answer newest first. A user read from a session of a known user
// reads that user's own channels (filled by PostToUser); from any other session it reads the shared ones.
// Message times come from a clock that starts at kFirstTime and steps once per message unless the test sets
// it; ids are "m" + time, with ".n" for the n-th further message of one millisecond. Faults per path are the
// API's own (SetFault; Held keeps an answer until ReleaseHeld); FailSend fails one chosen send. State is read
// and changed under the API's lock.
class CLoopbackPubSub
{
public:
    static constexpr uint64_t kFirstTime = 1000;

    // Registers the handlers on api, which must outlive this.
    explicit CLoopbackPubSub(CLoopbackWebAPI &api) : m_api(api)
    {
        m_api.Handle("/pubsub/global/send", [this](const SWebAPICall &call) { return Guarded(call, true); });
        m_api.Handle("/pubsub/global/read", [this](const SWebAPICall &call) { return Guarded(call, false); });
        m_api.Handle("/pubsub/user/read", [this](const SWebAPICall &call) { return GuardedUserRead(call); });
    }

    // A message as another sender would have published it, at the clock's time.
    void Publish(const std::string &channel, const std::string &payload, uint64_t type,
                 const std::string &sender = "other")
    {
        m_api.WithState([&] { Store(channel, sender, payload, type); });
    }
    // A message with the creation time given; the clock does not move.
    void PublishAt(const std::string &channel, const std::string &sender, uint64_t type, const std::string &payload,
                   uint64_t createdAt)
    {
        m_api.WithState([&] { m_channels[channel].push_back(Message(sender, payload, type, createdAt)); });
    }
    // The clock stands at time from now on; with stepping it moves one millisecond per stored message.
    void SetTime(uint64_t time, bool stepping = false)
    {
        m_api.WithState([&] {
            m_time = time;
            m_stepping = stepping;
        });
    }
    // Reads answer their messages newest first.
    void SetNewestFirst(bool newestFirst)
    {
        m_api.WithState([&] { m_newestFirst = newestFirst; });
    }
    // The n-th send from now (1 the next) is answered 503 and stores nothing.
    void FailSend(int n)
    {
        m_api.WithState([&] { m_failSendIn = n; });
    }
    size_t CountSends()
    {
        return m_api.WithState([&] { return m_sends; });
    }
    // The user of a session no test named (the login's table, say).
    void SetSessionResolver(std::function<std::string(const std::string &session)> resolver)
    {
        m_api.WithState([&] { m_users.resolver = std::move(resolver); });
    }
    size_t CountMessages(const std::string &channel)
    {
        return m_api.WithState([&] { return m_channels[channel].size(); });
    }
    // User reads from this session read the user's own channels.
    void AddSession(const std::string &session, const std::string &user)
    {
        m_api.WithState([&] { m_users.named[session] = user; });
    }
    // A message in the user's own channel, with the sender, type, payload and creation time given.
    void PostToUser(const std::string &user, const std::string &channel, const std::string &sender, uint64_t type,
                    const std::string &payload, uint64_t createdAt)
    {
        m_api.WithState([&] { m_userChannels[user][channel].push_back(Message(sender, payload, type, createdAt)); });
    }
    // A server that also answers the messages created at "lastUpdated" itself, as a repeat of the last answer.
    void SetRepeatsNewest(bool repeats)
    {
        m_api.WithState([&] { m_repeatsNewest = repeats; });
    }
    // The "lastUpdated" of every user read, in order.
    std::vector<uint64_t> GetUserReadStamps()
    {
        return m_api.WithState([&] { return m_userReadStamps; });
    }
    // The "lastUpdated" of the user reads of one channel, in order.
    std::vector<uint64_t> GetUserReadStampsOf(const std::string &channel)
    {
        return m_api.WithState([&] {
            std::vector<uint64_t> stamps;
            for (const auto &[read, stamp] : m_userReads)
                if (read == channel)
                    stamps.push_back(stamp);
            return stamps;
        });
    }

private:
    SWebAPIReply Guarded(const SWebAPICall &call, bool send)
    {
        try
        {
            json_spirit::mValue value;
            if (!json_spirit::read(call.data, value) || value.type() != json_spirit::obj_type)
                return BadRequest();
            if (!send)
                return Read(value.get_obj());
            ++m_sends;
            if (m_failSendIn > 0 && --m_failSendIn == 0)
                return CLoopbackWebAPI::MakeErrorReply(503, "ERR_UNAVAILABLE", "Send failed as scripted");
            const std::string user = m_users.UserOf(call.session);
            return Send(value.get_obj(), user.empty() ? "self" : user);
        }
        catch (const std::exception &)
        {
            return BadRequest();
        }
    }
    SWebAPIReply GuardedUserRead(const SWebAPICall &call)
    {
        const std::string user = m_users.UserOf(call.session);
        if (user.empty())
            return Guarded(call, false);
        try
        {
            json_spirit::mValue value;
            if (!json_spirit::read(call.data, value) || value.type() != json_spirit::obj_type)
                return BadRequest();
            const json_spirit::mObject &data = value.get_obj();
            m_userReadStamps.push_back(data.at("lastUpdated").get_uint64());
            m_userReads.emplace_back(data.at("channel").get_str(), m_userReadStamps.back());
            return ReadFrom(m_userChannels[user], data);
        }
        catch (const std::exception &)
        {
            return BadRequest();
        }
    }
    static SWebAPIReply BadRequest()
    {
        return CLoopbackWebAPI::MakeErrorReply(400, "ERR_INVALID_INPUT", "Malformed pub/sub request");
    }

    json_spirit::mObject Store(const std::string &channel, const std::string &sender, const std::string &payload,
                               uint64_t type)
    {
        json_spirit::mObject message = Message(sender, payload, type, m_time);
        if (m_stepping)
            ++m_time;
        m_channels[channel].push_back(message);
        return message;
    }

    json_spirit::mObject Message(const std::string &sender, const std::string &payload, uint64_t type,
                                 uint64_t createdAt)
    {
        const uint32_t repeat = m_idsAt[createdAt]++;
        json_spirit::mObject data;
        data["payload"] = payload;
        json_spirit::mObject message;
        message["createdAt"] = createdAt;
        message["id"] = "m" + std::to_string(createdAt) + (repeat == 0 ? std::string() : "." + std::to_string(repeat));
        message["sender"] = sender;
        message["messageData"] = data;
        message["expiresIn"] = uint64_t {0};
        message["expiresAt"] = uint64_t {0};
        message["isPublic"] = true;
        message["type"] = type;
        message["loaded"] = true;
        return message;
    }

    SWebAPIReply Send(const json_spirit::mObject &data, const std::string &sender)
    {
        json_spirit::mObject stored;
        for (const json_spirit::mValue &channel : data.at("channels").get_array())
            stored = Store(channel.get_str(), sender, data.at("messageData").get_obj().at("payload").get_str(),
                           data.at("type").get_uint64());
        json_spirit::mObject reply;
        reply["message"] = stored;
        SWebAPIReply answer;
        answer.data = json_spirit::write(json_spirit::mValue(reply));
        return answer;
    }

    SWebAPIReply Read(const json_spirit::mObject &data) { return ReadFrom(m_channels, data); }

    SWebAPIReply ReadFrom(std::map<std::string, std::vector<json_spirit::mObject>> &channels,
                          const json_spirit::mObject &data)
    {
        const std::string name = data.at("channel").get_str();
        const uint64_t after = data.at("lastUpdated").get_uint64();
        json_spirit::mArray messages;
        uint64_t latest = 0;
        for (const json_spirit::mObject &message : channels[name])
        {
            const uint64_t created = message.at("createdAt").get_uint64();
            latest = std::max(latest, created);
            if (created > after || (m_repeatsNewest && created == after))
                messages.push_back(message);
        }
        if (m_newestFirst)
            std::reverse(messages.begin(), messages.end());
        json_spirit::mObject channel;
        channel["channel"] = name;
        channel["accessLevelRequired"] = uint64_t {0};
        channel["messages"] = messages;
        channel["latestMessageCreatedAt"] = latest;
        channel["serverTime"] = m_time;
        json_spirit::mObject reply;
        reply["channel"] = channel;
        SWebAPIReply answer;
        answer.data = json_spirit::write(json_spirit::mValue(reply));
        return answer;
    }

    CLoopbackWebAPI &m_api;
    std::map<std::string, std::vector<json_spirit::mObject>> m_channels;
    // session -> user, and user -> the user's own channels.
    SLoopbackSessionUsers m_users;
    std::map<std::string, std::map<std::string, std::vector<json_spirit::mObject>>> m_userChannels;
    std::vector<uint64_t> m_userReadStamps;
    std::vector<std::pair<std::string, uint64_t>> m_userReads;
    bool m_repeatsNewest = false;
    uint64_t m_time = kFirstTime;
    bool m_stepping = true;
    bool m_newestFirst = false;
    int m_failSendIn = 0;
    size_t m_sends = 0;
    // How many messages were made per creation time, for unique ids.
    std::map<uint64_t, uint32_t> m_idsAt;
};
