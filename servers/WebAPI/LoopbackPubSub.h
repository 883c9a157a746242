#pragma once

#include "servers/WebAPI/LoopbackRefusalLog.h"
#include "servers/WebAPI/LoopbackSessionUsers.h"
#include "servers/WebAPI/LoopbackWebAPI.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <iterator>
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
// tournament is created and joined by clan members only (403 "ERR_NOT_CLUB_MEMBER"); the servers' own
// tournaments are created by them only (403 "ERR_TOURNAMENT_RESERVED"). Each refusal stores
// nothing and logs one line.
// Bounds (each refusal stores nothing and is logged once a minute): a send names at most kMaxChannelsPerMessage
// channels of kMaxChannelNameBytes (400 "ERR_TOO_MANY_CHANNELS") and carries at most kMaxPayloadBytes (413
// "ERR_PAYLOAD_TOO_LARGE"); one sender's messages take at most kMaxSenderBytes, and all messages
// kMaxStoredBytes (429 "ERR_PUBSUB_QUOTA"), counted as a read answers them, and are let go kMessageLifetimeMS
// after they were made. A channel keeps its newest messages within kMaxChannelAnswerBytes, so that a read of it
// stays within the game's answer cap whatever was sent to it; a tournament channel keeps its first create
// message, which makes the tournament, whatever came after. The game sends one channel and a few KiB a message.
class CLoopbackPubSub
{
public:
    static constexpr uint64_t kFirstTime = 1000;
    static constexpr size_t kMaxChannelsPerMessage = 8;
    static constexpr size_t kMaxChannelNameBytes = 128;
    static constexpr size_t kMaxPayloadBytes = 64 * 1024;
    // Below the game's 4 MiB answer cap, with room for the rest of the answer.
    static constexpr size_t kMaxChannelAnswerBytes = 3 * 1024 * 1024;
    static constexpr size_t kMaxSenderBytes = 4 * 1024 * 1024;
    static constexpr size_t kMaxStoredBytes = 256 * 1024 * 1024;
    // Longer than the week a tournament's messages ask for.
    static constexpr uint64_t kMessageLifetimeMS = 8ull * 24 * 60 * 60 * 1000;
    // The user reads GetUserReadStamps lists, the newest.
    static constexpr size_t kMaxUserReadsSeen = 1024;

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
        m_api.WithState([&] { Keep(channel, Message(sender, payload, type, createdAt)); });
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
    // Tournaments whose id begins with one of these are the servers' own (an open's stage groups): a create on
    // their channel from a sender is refused (403 "ERR_TOURNAMENT_RESERVED"), so that nobody makes a group's
    // record before the servers do.
    void ReserveTournaments(std::vector<std::string> prefixes)
    {
        m_api.WithState([&] { m_reservedTournaments = std::move(prefixes); });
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
        return m_api.WithState([&] {
            const auto found = m_channels.find(channel);
            return found != m_channels.end() ? found->second.size() : size_t {0};
        });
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
        return m_api.WithState([&] {
            std::vector<uint64_t> stamps;
            for (const auto &read : m_userReads)
                stamps.push_back(read.second);
            return stamps;
        });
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
            if (SWebAPIReply refusal = LimitRefusal(value.get_obj(), sender); !refusal.errorType.empty())
                return refusal;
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
            m_userReads.emplace_back(data.at("channel").get_str(), data.at("lastUpdated").get_uint64());
            if (m_userReads.size() > kMaxUserReadsSeen)
                m_userReads.pop_front();
            const auto channels = m_userChannels.find(user);
            return ReadFrom(channels != m_userChannels.end() ? channels->second : tChannels(), data);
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
                const std::string id = name.substr(std::char_traits<char>::length(kTournamentPrefix));
                for (const std::string &prefix : m_reservedTournaments)
                    if (id.rfind(prefix, 0) == 0)
                        return "ERR_TOURNAMENT_RESERVED";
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
    // The refusal of a send past a limit, an empty error type when it is within them.
    SWebAPIReply LimitRefusal(const json_spirit::mObject &data, const std::string &sender)
    {
        const json_spirit::mArray &channels = data.at("channels").get_array();
        // A name that is not a text is malformed, answered as such further on.
        const bool named = std::all_of(channels.begin(), channels.end(), [](const json_spirit::mValue &channel) {
            return channel.type() != json_spirit::str_type || channel.get_str().size() <= kMaxChannelNameBytes;
        });
        if (channels.size() > kMaxChannelsPerMessage || !named)
        {
            m_refusals.Refused("a message past its channels", std::to_string(channels.size()) + " channels from " +
                                                                  sender + ", at most " +
                                                                  std::to_string(kMaxChannelsPerMessage));
            return CLoopbackWebAPI::MakeErrorReply(400, "ERR_TOO_MANY_CHANNELS",
                                                   "A message names at most " + std::to_string(kMaxChannelsPerMessage) +
                                                       " channels of " + std::to_string(kMaxChannelNameBytes) + " bytes");
        }
        const std::string &payload = data.at("messageData").get_obj().at("payload").get_str();
        if (payload.size() > kMaxPayloadBytes)
        {
            m_refusals.Refused("a message past its size", std::to_string(payload.size()) + " bytes from " + sender +
                                                              ", at most " + std::to_string(kMaxPayloadBytes));
            return CLoopbackWebAPI::MakeErrorReply(413, "ERR_PAYLOAD_TOO_LARGE",
                                                   "A message carries at most " + std::to_string(kMaxPayloadBytes) +
                                                       " bytes");
        }
        // Counted as it would be stored, once per channel.
        const size_t needed =
            AnswerBytes(MessageWithID("m" + std::to_string(m_time), sender, payload, data.at("type").get_uint64(), m_time)) *
            channels.size();
        const auto fits = [&] {
            const auto held = m_senderBytes.find(sender);
            return (held != m_senderBytes.end() ? held->second : 0) + needed <= kMaxSenderBytes &&
                   m_storedBytes + needed <= kMaxStoredBytes;
        };
        if (fits() || (PurgeExpired() && fits()))
            return SWebAPIReply();
        const auto held = m_senderBytes.find(sender);
        m_refusals.Refused("a message past the quota",
                           sender + " holds " + std::to_string(held != m_senderBytes.end() ? held->second : 0) +
                               " bytes, at most " + std::to_string(kMaxSenderBytes) + "; all hold " +
                               std::to_string(m_storedBytes));
        return CLoopbackWebAPI::MakeErrorReply(429, "ERR_PUBSUB_QUOTA", "Too many messages are held for this sender");
    }

    // What the message adds to a read's answer: its text and the escapes the answer's envelope adds, and a comma.
    static size_t AnswerBytes(const json_spirit::mObject &message)
    {
        const std::string text = json_spirit::write(json_spirit::mValue(message));
        return text.size() + 1 +
               static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return c == '"' || c == '\\'; }));
    }

    // Counts the message in (sign 1) or out (sign -1) of its channel's and its sender's use.
    void Account(const std::string &channel, const json_spirit::mObject &message, int sign)
    {
        const size_t bytes = AnswerBytes(message);
        const auto change = [&](size_t &use) { use = sign > 0 ? use + bytes : use - std::min(use, bytes); };
        const std::string sender = message.at("sender").get_str();
        change(m_channelBytes[channel]);
        change(m_senderBytes[sender]);
        change(m_storedBytes);
        if (m_senderBytes[sender] == 0)
            m_senderBytes.erase(sender);
        if (m_channelBytes[channel] == 0)
            m_channelBytes.erase(channel);
    }

    // Adds the message to the channel, then lets the channel's oldest go past its bound.
    void Keep(const std::string &channel, json_spirit::mObject message)
    {
        std::vector<json_spirit::mObject> &messages = m_channels[channel];
        messages.push_back(std::move(message));
        Account(channel, messages.back(), 1);
        const bool tournament = channel.rfind(kTournamentPrefix, 0) == 0;
        while (m_channelBytes[channel] > kMaxChannelAnswerBytes && messages.size() > 1)
        {
            const auto isCreate = [](const json_spirit::mObject &held) { return held.at("type").get_uint64() == kCreateKind; };
            const auto create = tournament ? std::find_if(messages.begin(), messages.end(), isCreate) : messages.end();
            const auto oldest = create == messages.begin() ? messages.begin() + 1 : messages.begin();
            Account(channel, *oldest, -1);
            messages.erase(oldest);
        }
    }

    // Lets every message past its lifetime go, at most once per kPurgeSpacing; whether it looked.
    bool PurgeExpired()
    {
        const auto now = std::chrono::steady_clock::now();
        if (m_purged && now - m_lastPurge < kPurgeSpacing)
            return false;
        m_purged = true;
        m_lastPurge = now;
        for (auto channel = m_channels.begin(); channel != m_channels.end();)
        {
            std::erase_if(channel->second, [&](const json_spirit::mObject &message) {
                const bool expired = message.at("createdAt").get_uint64() + kMessageLifetimeMS <= m_time;
                if (expired)
                    Account(channel->first, message, -1);
                return expired;
            });
            channel = channel->second.empty() ? m_channels.erase(channel) : std::next(channel);
        }
        return true;
    }

    // The channel's first create message made a club-only tournament.
    bool IsClubOnly(const std::string &channel)
    {
        const auto found = m_channels.find(channel);
        if (found == m_channels.end())
            return false;
        for (const json_spirit::mObject &message : found->second)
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
        Keep(channel, message);
        return message;
    }

    json_spirit::mObject Message(const std::string &sender, const std::string &payload, uint64_t type,
                                 uint64_t createdAt)
    {
        const uint32_t repeat = m_idsAt[createdAt]++;
        // Only times still being written need their count: the oldest go.
        while (m_idsAt.size() > kMaxIdTimes && m_idsAt.begin()->first < createdAt)
            m_idsAt.erase(m_idsAt.begin());
        return MessageWithID("m" + std::to_string(createdAt) + (repeat == 0 ? std::string() : "." + std::to_string(repeat)),
                             sender, payload, type, createdAt);
    }

    static json_spirit::mObject MessageWithID(const std::string &id, const std::string &sender, const std::string &payload,
                                              uint64_t type, uint64_t createdAt)
    {
        json_spirit::mObject data;
        data["payload"] = payload;
        json_spirit::mObject message;
        message["createdAt"] = createdAt;
        message["id"] = id;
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

    using tChannels = std::map<std::string, std::vector<json_spirit::mObject>>;

    SWebAPIReply Read(const json_spirit::mObject &data) { return ReadFrom(m_channels, data); }

    // A read names any channel: one that holds nothing is answered without being made.
    SWebAPIReply ReadFrom(const tChannels &channels, const json_spirit::mObject &data)
    {
        const std::string name = data.at("channel").get_str();
        const uint64_t after = data.at("lastUpdated").get_uint64();
        json_spirit::mArray messages;
        uint64_t latest = 0;
        const auto found = channels.find(name);
        static const std::vector<json_spirit::mObject> kNone;
        for (const json_spirit::mObject &message : found != channels.end() ? found->second : kNone)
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
    tChannels m_channels;
    // session -> user, and user -> the user's own channels.
    SLoopbackSessionUsers m_users;
    std::map<std::string, tChannels> m_userChannels;
    // The newest user reads' channels and "lastUpdated".
    std::deque<std::pair<std::string, uint64_t>> m_userReads;
    bool m_repeatsNewest = false;
    uint64_t m_time = kFirstTime;
    bool m_stepping = true;
    bool m_newestFirst = false;
    int m_failSendIn = 0;
    size_t m_sends = 0;
    static constexpr uint64_t kCreateKind = 1001;
    static constexpr uint64_t kJoinKind = 1002;
    bool m_publishChecks = true;
    std::vector<std::string> m_reservedTournaments;
    std::function<bool(const std::string &user)> m_isClanMember;
    // How many messages were made per creation time, for unique ids; the newest kMaxIdTimes times.
    static constexpr size_t kMaxIdTimes = 4096;
    std::map<uint64_t, uint32_t> m_idsAt;
    // The bytes each channel's and each sender's messages take, and all of them (AnswerBytes).
    std::map<std::string, size_t> m_channelBytes;
    std::map<std::string, size_t> m_senderBytes;
    size_t m_storedBytes = 0;
    static constexpr std::chrono::seconds kPurgeSpacing {60};
    bool m_purged = false;
    std::chrono::steady_clock::time_point m_lastPurge;
    CLoopbackRefusalLog m_refusals {"local pub/sub"};
};
