#pragma once

#include "Networking/Core/Message/NetworkMessage.h"

#include <cstdint>
#include <string>

namespace LegacyNet
{
// The latency report "ECHR": a round-trip time sent to the other side. Bytes: item "ECHR", latencyMs (8).
class CLatencyReportMessage : public CNetworkMessage
{
public:
    static constexpr char kTag[] = "ECHR";

    explicit CLatencyReportMessage(uint64_t latencyMs = 0);

    // True for an "ECHR" with its eight bytes of latency.
    bool ReadFrom(const CNetworkMessage &received) override;

    uint64_t GetLatencyMs() const { return m_latencyMs; }

private:
    std::string m_tag;
    uint64_t m_latencyMs;
};
}
