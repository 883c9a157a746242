/*
 * Writes the tag and four numbers in the constructor and reads them back in that order.
 */
#include "Networking/Legacy/Multiplayer/LatencyTestMessage.h"

#include <string>

namespace LegacyNet
{
CLatencyTestMessage::CLatencyTestMessage(uint64_t sendTimeMs, int32_t value0, int32_t value1, int32_t lastLatencyMs)
    : m_sendTimeMs(sendTimeMs), m_value0(value0), m_value1(value1), m_lastLatencyMs(lastLatencyMs)
{
    AddItem(kTag);
    AddInt64(m_sendTimeMs);
    AddInt(m_value0);
    AddInt(m_value1);
    AddInt(m_lastLatencyMs);
}

bool CLatencyTestMessage::ReadFrom(const CNetworkMessage &received)
{
    CopyBytesFrom(received);
    std::string tag;
    if (!ReadItem(tag) || tag != kTag)
        return false;
    // Fields are overwritten as they are read: a message cut off after its send time returns false
    // with m_sendTimeMs already replaced.
    if (!ReadInt64(m_sendTimeMs) || !ReadInt(m_value0) || !ReadInt(m_value1))
        return false;
    if (!ReadInt(m_lastLatencyMs))
        m_lastLatencyMs = 0;
    return true;
}
}
