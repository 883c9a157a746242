#include "Game/Objects/Profile/Guilds/ChatSystemManager.h"

#include <algorithm>

CChatSystemManager::~CChatSystemManager() = default;

void CChatSystemManager::Process(float) {}

std::uint64_t CChatSystemManager::GetMessagesSince(std::vector<CChatMessage> &messages,
                                                   std::uint64_t timeStamp) const
{
    std::uint64_t newest = timeStamp;
    for (const CChatMessage &message : m_messages)
    {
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
