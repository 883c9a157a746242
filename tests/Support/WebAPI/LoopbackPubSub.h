/*
 * Keeps published messages in memory by channel and serves them back to polling readers. Calls
 * pass through Guarded, which parses the data and turns malformed input into an error reply, then
 * go on to Send or Read. Send and the test's Publish both end in Store, which stamps the message
 * from one counter shared by the channels. Read filters on that stamp, so its answers depend on
 * the counter rising with each stored message.
 */
#pragma once

#include "Support/WebAPI/LoopbackWebAPI.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <vector>

// The pub/sub calls of the loopback web API: "/pubsub/global/send" stores the message in each named channel
// and answers it as stored; "/pubsub/global/read" and "/pubsub/user/read" answer a channel with its messages
// created after "lastUpdated". Message times come from a counter that starts at kFirstTime. Faults per path
// are the API's own (SetFault). State is read and changed under the API's lock.
class CLoopbackPubSub
{
public:
    // The first message gets time 1000 and id "m1000": a read with "lastUpdated" 999 returns it,
    // one with 1000 does not.
    static constexpr uint64_t kFirstTime = 1000;

    // Registers the handlers on api, which must outlive this.
    explicit CLoopbackPubSub(CLoopbackWebAPI &api) : m_api(api)
    {
        m_api.Handle("/pubsub/global/send", [this](const SWebAPICall &call) { return Guarded(call, true); });
        m_api.Handle("/pubsub/global/read", [this](const SWebAPICall &call) { return Guarded(call, false); });
        m_api.Handle("/pubsub/user/read", [this](const SWebAPICall &call) { return Guarded(call, false); });
    }

    // A message as another sender would have published it.
    void Publish(const std::string &channel, const std::string &payload, uint64_t type)
    {
        m_api.WithState([&] { Store(channel, "other", payload, type); });
    }
    size_t CountMessages(const std::string &channel)
    {
        // Indexing adds an empty entry for an unknown channel, so the count is 0 rather than a
        // failure.
        return m_api.WithState([&] { return m_channels[channel].size(); });
    }

private:
    SWebAPIReply Guarded(const SWebAPICall &call, bool send)
    {
        // Send and Read don't check members themselves: at() throws on a missing one and the typed
        // getters on a wrong type, and both end here as a 400 reply.
        try
        {
            json_spirit::mValue value;
            if (!json_spirit::read(call.data, value) || value.type() != json_spirit::obj_type)
                return BadRequest();
            return send ? Send(value.get_obj()) : Read(value.get_obj());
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

    // Runs with the state already held by the caller: Publish wraps it in WithState, Send runs
    // inside a handler.
    json_spirit::mObject Store(const std::string &channel, const std::string &sender, const std::string &payload,
                               uint64_t type)
    {
        json_spirit::mObject data;
        data["payload"] = payload;
        json_spirit::mObject message;
        message["createdAt"] = m_time;
        message["id"] = "m" + std::to_string(m_time);
        message["sender"] = sender;
        message["messageData"] = data;
        message["expiresIn"] = uint64_t {0};
        message["expiresAt"] = uint64_t {0};
        message["isPublic"] = true;
        message["type"] = type;
        message["loaded"] = true;
        // Moves on after the stamp is used, so no two messages share a time or id, and each
        // channel's list stays sorted by creation.
        ++m_time;
        m_channels[channel].push_back(message);
        return message;
    }

    SWebAPIReply Send(const json_spirit::mObject &data)
    {
        // Every channel gets its own copy with its own time and id; the reply carries the last
        // one. For two channels at the start, times 1000 and 1001 are stored and 1001 is answered.
        // An empty channel list answers an empty object.
        json_spirit::mObject stored;
        for (const json_spirit::mValue &channel : data.at("channels").get_array())
            stored = Store(channel.get_str(), "self", data.at("messageData").get_obj().at("payload").get_str(),
                           data.at("type").get_uint64());
        json_spirit::mObject reply;
        reply["message"] = stored;
        SWebAPIReply answer;
        answer.data = json_spirit::write(json_spirit::mValue(reply));
        return answer;
    }

    SWebAPIReply Read(const json_spirit::mObject &data)
    {
        const std::string name = data.at("channel").get_str();
        const uint64_t after = data.at("lastUpdated").get_uint64();
        json_spirit::mArray messages;
        uint64_t latest = 0;
        for (const json_spirit::mObject &message : m_channels[name])
        {
            const uint64_t created = message.at("createdAt").get_uint64();
            // Set before the filter, so it ends as the time of the channel's newest message even
            // when none is new to the reader; it stays 0 for an empty channel.
            latest = created;
            if (created > after)
                messages.push_back(message);
        }
        json_spirit::mObject channel;
        channel["channel"] = name;
        channel["accessLevelRequired"] = uint64_t {0};
        channel["messages"] = messages;
        channel["latestMessageCreatedAt"] = latest;
        // The time the next message will get: after messages at 1000 and 1001 this is 1002, while
        // the latest is 1001.
        channel["serverTime"] = m_time;
        json_spirit::mObject reply;
        reply["channel"] = channel;
        SWebAPIReply answer;
        answer.data = json_spirit::write(json_spirit::mValue(reply));
        return answer;
    }

    CLoopbackWebAPI &m_api;
    std::map<std::string, std::vector<json_spirit::mObject>> m_channels;
    uint64_t m_time = kFirstTime;
};
