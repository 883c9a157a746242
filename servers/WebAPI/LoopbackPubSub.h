#pragma once

#include "servers/WebAPI/LoopbackSessionUsers.h"
#include "servers/WebAPI/LoopbackWebAPI.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The pub/sub calls of the loopback web API: "/pubsub/global/send" stores the message in each named channel,
// its sender stamped from the session (the session's user; "self" for a session no one named, refused with 403
// "ERR_NOT_LOGGED_IN" once a session resolver is set, as the shipped servers run), and answers it as stored;
// "/pubsub/global/read" and "/pubsub/user/read" answer a channel with its messages created after "lastUpdated",
// oldest first unless told to answer newest first. A user read from a session of a known user reads that user's
// own channels (filled by PostToUser); from any other session it reads the shared ones.
// Message times come from a clock that starts at kFirstTime and steps once per message unless the test sets
// it; ids are "m" + time, with ".n" for the n-th further message of one millisecond. Faults per path are the
// API's own (SetFault; Held keeps an answer until ReleaseHeld); FailSend fails one chosen send. State is read
// and changed under its family's lock (LoopbackWebAPI.h).
// Publish checks (on unless switched off): a create message on a tournament channel ("tournament_" + id) must
// carry a record and rules of a format this server knows (403 "ERR_VERSION_MISMATCH"); a club-only
// tournament is created and joined by clan members only (403 "ERR_NOT_CLUB_MEMBER"). Each refusal stores
// nothing and logs one line.
class CLoopbackPubSub
{
public:
    static constexpr uint64_t kFirstTime = 1000;

    // Registers the handlers on api, which must outlive this.
    explicit CLoopbackPubSub(CLoopbackWebAPI &api) : m_api(api, eWebAPIFamily::PubSub)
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
    // Newest record and rules formats a tournament's create message may carry.
    static constexpr int64_t kNewestRecordVersion = 2;
    static constexpr int64_t kNewestRulesVersion = 9;
    static constexpr const char *kTournamentPrefix = "tournament_";

    void SetPublishChecks(bool on)
    {
        m_api.WithState([&] { m_publishChecks = on; });
    }
    // Asked under this service's family lock whether a user belongs to a clan; unset: nobody does.
    void SetClanMembership(std::function<bool(const std::string &user)> isMember)
    {
        m_api.WithState([&] { m_isClanMember = std::move(isMember); });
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
    // Whether the channel holds a message (without making it).
    bool HasMessages(const std::string &channel)
    {
        return m_api.WithState([&] {
            const auto found = m_channels.find(channel);
            return found != m_channels.end() && !found->second.empty();
        });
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
            // The shipped servers know every player by the login's sessions: a message needs one.
            if (user.empty() && m_users.resolver)
            {
                std::fprintf(stderr, "local pub/sub: a message without a session refused\n");
                return CLoopbackWebAPI::MakeErrorReply(403, "ERR_NOT_LOGGED_IN", "A message needs a session");
            }
            const std::string sender = user.empty() ? "self" : user;
            if (m_publishChecks)
            {
                const std::string refusal = RefusalOf(value.get_obj(), sender);
                if (!refusal.empty())
                {
                    std::fprintf(stderr, "local pub/sub: a message from %s refused: %s\n", sender.c_str(), refusal.c_str());
                    return CLoopbackWebAPI::MakeErrorReply(403, refusal, "Refused by the tournament's rules");
                }
            }
            return Send(value.get_obj(), sender);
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

    // The error type a publish is refused with, "" when it may go out.
    std::string RefusalOf(const json_spirit::mObject &data, const std::string &sender)
    {
        const uint64_t type = data.at("type").get_uint64();
        if (type != kCreateKind && type != kJoinKind)
            return std::string();
        const bool mayJoinClubs = m_isClanMember && m_isClanMember(sender);
        for (const json_spirit::mValue &channel : data.at("channels").get_array())
        {
            const std::string &name = channel.get_str();
            if (name.rfind(kTournamentPrefix, 0) != 0)
                continue;
            if (type == kCreateKind)
            {
                bool clubOnly = false;
                if (!KnownFormat(data.at("messageData").get_obj().at("payload").get_str(), clubOnly))
                    return "ERR_VERSION_MISMATCH";
                if (clubOnly && !mayJoinClubs)
                    return "ERR_NOT_CLUB_MEMBER";
            }
            else if (IsClubOnly(name) && !mayJoinClubs)
                return "ERR_NOT_CLUB_MEMBER";
        }
        return std::string();
    }
    // A create payload: a record whose "version" and rules "version" this server knows; its club-only flag.
    static bool KnownFormat(const std::string &payload, bool &clubOnly)
    {
        json_spirit::mValue record;
        if (!json_spirit::read(payload, record) || record.type() != json_spirit::obj_type)
            return false;
        const json_spirit::mObject &fields = record.get_obj();
        const auto version = fields.find("version");
        const auto rules = fields.find("rules");
        if (version == fields.end() || version->second.type() != json_spirit::int_type ||
            version->second.get_int64() < 1 || version->second.get_int64() > kNewestRecordVersion ||
            rules == fields.end() || rules->second.type() != json_spirit::obj_type)
            return false;
        const json_spirit::mObject &ruleFields = rules->second.get_obj();
        const auto rulesVersion = ruleFields.find("version");
        if (rulesVersion != ruleFields.end() &&
            (rulesVersion->second.type() != json_spirit::int_type || rulesVersion->second.get_int64() < 1 ||
             rulesVersion->second.get_int64() > kNewestRulesVersion))
            return false;
        const auto club = ruleFields.find("isClubOnly");
        clubOnly = club != ruleFields.end() && club->second.type() == json_spirit::bool_type && club->second.get_bool();
        return true;
    }
    // The channel's first create message made a club-only tournament.
    bool IsClubOnly(const std::string &channel)
    {
        for (const json_spirit::mObject &message : m_channels[channel])
        {
            if (message.at("type").get_uint64() != kCreateKind)
                continue;
            bool clubOnly = false;
            return KnownFormat(message.at("messageData").get_obj().at("payload").get_str(), clubOnly) && clubOnly;
        }
        return false;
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

    CLoopbackWebAPI::CFamily m_api;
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
    static constexpr uint64_t kCreateKind = 1001;
    static constexpr uint64_t kJoinKind = 1002;
    bool m_publishChecks = true;
    std::function<bool(const std::string &user)> m_isClanMember;
    // How many messages were made per creation time, for unique ids.
    std::map<uint64_t, uint32_t> m_idsAt;
};
