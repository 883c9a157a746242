#pragma once

#include "Networking/Core/Message/NetworkMessage.h"

#include <cstdint>

namespace LegacyNet
{
// The latency test "ECHO": the relay bounces it back and its sender takes the media clock minus sendTimeMs as the
// round-trip time. Bytes: item "ECHO", sendTimeMs (8), two int32 that are always 0, lastLatencyMs (4).
class CLatencyTestMessage : public CNetworkMessage
{
public:
    static constexpr char kTag[] = "ECHO";

    explicit CLatencyTestMessage(uint64_t sendTimeMs = 0, int32_t value0 = 0, int32_t value1 = 0,
                                 int32_t lastLatencyMs = 0);

    // True for an "ECHO" with at least its first three values; a missing lastLatencyMs reads as 0.
    bool ReadFrom(const CNetworkMessage &received) override;

    uint64_t GetSendTimeMs() const { return m_sendTimeMs; }
    int32_t GetLastLatencyMs() const { return m_lastLatencyMs; }

private:
    uint64_t m_sendTimeMs;
    int32_t m_value0;
    int32_t m_value1;
    int32_t m_lastLatencyMs;
};
}
