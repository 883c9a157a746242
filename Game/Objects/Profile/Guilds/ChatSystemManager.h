#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CProfanityFilterConfig;

// One clan-chat message as the chat system collected it.
class CChatMessage
{
public:
    std::string m_id;
    // Server time of the message, milliseconds.
    std::uint64_t m_timeStamp = 0;
};

// Least form of the clan chat system: no chat client is polled yet; it keeps the messages handed to it
// (CollectMessage) for the game's frame step to read, the clan channel it would connect to and the profanity
// configuration its filter uses.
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

    // Drops the current client and connects a new one to the clan's channel (clanID + ":main"), clearing the
    // pending messages; sends "chatSystemReloaded".
    void Reload(const std::string &clanID, const std::string &userID);
    // Drops the client and the configuration.
    void Stop();
    // Null is ignored. Held by shared ownership, so a configuration replaced elsewhere stays valid here.
    void SetProfanityConfig(std::shared_ptr<CProfanityFilterConfig> config);
    const std::shared_ptr<CProfanityFilterConfig> &GetProfanityConfig() const { return m_profanityConfig; }
    // An outgoing clan message (type 7 a shared replay), kept until a chat client sends it (the caller checks
    // the player's clan); an empty text is refused (false).
    struct SOutgoing
    {
        std::int32_t type = 0;
        std::string sender;
        std::string text;
        std::int32_t rank = -1;
    };
    bool SendClanChatMessage(std::int32_t type, const std::string &sender, const std::string &text, std::int32_t rank);
    const std::vector<SOutgoing> &GetOutgoing() const { return m_outgoing; }
    // Empty while no client runs.
    const std::string &GetChannel() const { return m_channel; }
    int GetReloadCount() const { return m_reloads; }

private:
    std::vector<CChatMessage> m_messages;
    std::vector<SOutgoing> m_outgoing;
    std::shared_ptr<CProfanityFilterConfig> m_profanityConfig;
    std::string m_channel;
    int m_reloads = 0;
};
