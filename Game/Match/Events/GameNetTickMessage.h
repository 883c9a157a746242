#pragma once

#include "Networking/Core/Message/NetworkMessage.h"

#include <cstdint>

namespace LegacyNet
{
// The periodic "GT" tick of a local side: the tag item, then raw GameTime (8 bytes) and Flags (4), then each
// value whose bit is set in Flags, in bit order. The first tick is full; later ones carry only what changed
// since the tick sent before.
class CGameNetTickMessage : public CNetworkMessage
{
public:
    static constexpr char kTag[] = "GT";
    static constexpr std::uint32_t kLatencyBit = 1u << 0;
    static constexpr std::uint32_t kSpeedBit = 1u << 1;
    static constexpr std::uint32_t kRoundBit = 1u << 2;
    static constexpr std::uint32_t kCashBit = 1u << 3;
    static constexpr std::uint32_t kIncomeBit = 1u << 4;
    static constexpr std::uint32_t kFullTick = 0xFFFFFFFFu;

    // Every value 0 and no bytes yet.
    CGameNetTickMessage() = default;

    // Sets Flags and writes the bytes: all values when lastSent is null, else those that differ from it (a NaN
    // speed always differs).
    void Encode(const CGameNetTickMessage *lastSent);

    // Decodes over this message's values, which hold the last tick received: a value the tick leaves out keeps
    // its value. False for anything but a whole "GT" tick, and for a tick holding a NaN GameTime, Speed, Cash or
    // Income (each repaired to 0, 1, 0 and 0).
    bool ReadFrom(const CNetworkMessage &received) override;

    double GameTime = 0.0;
    std::uint32_t Flags = 0;
    std::uint32_t LatencyMs = 0;
    float Speed = 0.0f;
    std::int32_t Round = 0;
    double Cash = 0.0;
    double Income = 0.0;
};
}
