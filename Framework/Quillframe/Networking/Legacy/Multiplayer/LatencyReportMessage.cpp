/*
 * Writes the tag and the latency in the constructor and recognises a received report by reading
 * both back in the same order.
 */
#include "Networking/Legacy/Multiplayer/LatencyReportMessage.h"

namespace LegacyNet
{
CLatencyReportMessage::CLatencyReportMessage(uint64_t latencyMs) : m_tag(kTag), m_latencyMs(latencyMs)
{
    AddItem(m_tag);
    AddInt64(m_latencyMs);
}

bool CLatencyReportMessage::ReadFrom(const CNetworkMessage &received)
{
    CopyBytesFrom(received);
    std::string tag;
    const bool tagRead = ReadItem(tag);
    const bool latencyRead = ReadInt64(m_latencyMs);
    return tagRead && latencyRead && tag == m_tag;
}
}
