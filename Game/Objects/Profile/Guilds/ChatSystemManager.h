#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One clan-chat message as the chat system collected it.
class CChatMessage
{
public:
    std::string m_id;
    // Server time of the message, milliseconds.
    std::uint64_t m_timeStamp = 0;
};

// Least form of the clan chat system: no chat client is polled yet; it keeps the messages handed to it
// (CollectMessage) for the game's frame step to read.
class CChatSystemManager
{
public:
    virtual ~CChatSystemManager();

    // Per-frame step: polls the chat client and collects its new messages. There is no client yet.
    void Process(float frameTime);
    // Appends copies of the collected messages later than timeStamp, in collection order; the newest time
    // stamp seen (timeStamp itself when none is later).
    std::uint64_t GetMessagesSince(std::vector<CChatMessage> &messages, std::uint64_t timeStamp) const;
    void CollectMessage(CChatMessage message);

private:
    std::vector<CChatMessage> m_messages;
};
