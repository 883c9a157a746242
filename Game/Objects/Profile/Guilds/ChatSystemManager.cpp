/*
 * Stores collected clan messages for reading by time stamp, queues outgoing ones and tracks the
 * clan channel. An empty channel means stopped: Reload fills it and Stop clears it.
 */
#include "Game/Objects/Profile/Guilds/ChatSystemManager.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"

#include <algorithm>

CChatSystemManager::~CChatSystemManager() = default;

void CChatSystemManager::Process(float) {}

std::uint64_t CChatSystemManager::GetMessagesSince(std::vector<CChatMessage> &messages,
                                                   std::uint64_t timeStamp) const
{
    std::uint64_t newest = timeStamp;
    for (const CChatMessage &message : m_messages)
    {
        // Strictly later only, so a caller passing the returned stamp back in gets no message
        // twice. With stamps 10, 20 and 30 and a timeStamp of 20, only 30 is appended and 30 is
        // returned.
        if (message.m_timeStamp <= timeStamp)
            continue;
        messages.push_back(message);
        newest = std::max(newest, message.m_timeStamp);
    }
    return newest;
}

void CChatSystemManager::CollectMessage(CChatMessage message)
{
    m_messages.push_back(std::move(message));
}

void CChatSystemManager::Reload(const std::string &clanID, const std::string &userID)
{
    AnalyticsEventBuilder reloaded("chatSystemReloaded");
    reloaded.AddAnalyticsString("clanId", clanID)
        .AddAnalyticsString("uniqueUserId", userID)
        .AddAnalyticsString("oldState", m_channel.empty() ? "stopped" : "running");
    QFAnalytics::Instance()->LogEvent(reloaded, true, 0, 2);
    // Only collected messages go; the outgoing queue and the profanity configuration survive a
    // reload.
    m_messages.clear();
    m_channel = clanID + ":main";
    ++m_reloads;
}

void CChatSystemManager::Stop()
{
    // Collected and outgoing messages stay readable after a stop.
    m_channel.clear();
    m_profanityConfig.reset();
}

void CChatSystemManager::SetProfanityConfig(std::shared_ptr<CProfanityFilterConfig> config)
{
    if (config)
        m_profanityConfig = std::move(config);
}

bool CChatSystemManager::SendClanChatMessage(std::int32_t type, const std::string &sender, const std::string &text,
                                             std::int32_t rank)
{
    if (text.empty())
        return false;
    m_outgoing.push_back({type, sender, text, rank});
    return true;
}
