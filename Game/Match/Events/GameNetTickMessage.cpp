/*
 * Writes and reads the periodic match tick as a delta: a flag word says which values follow, and
 * encoder and decoder must walk its bits in the same order. Encode compares with the tick sent
 * before, while ReadFrom decodes over the values of the tick received before, so the receiver has
 * to reuse one object from tick to tick.
 */
#include "Game/Match/Events/GameNetTickMessage.h"

#include <bit>
#include <cmath>
#include <string>

namespace LegacyNet
{
namespace
{
// Takes the raw bits as an integer and reinterprets them; the value stays untouched when the read
// fails.
bool ReadDouble(CNetworkMessage &message, double &value)
{
    std::uint64_t bits = 0;
    if (!message.ReadInt64(bits))
        return false;
    value = std::bit_cast<double>(bits);
    return true;
}

bool ReadFloat(CNetworkMessage &message, float &value)
{
    std::uint32_t bits = 0;
    if (!message.ReadUInt32(bits))
        return false;
    value = std::bit_cast<float>(bits);
    return true;
}

// A NaN becomes the repair value; true when it did.
template <class T> bool Repair(T &value, T repaired)
{
    if (!std::isnan(value))
        return false;
    value = repaired;
    return true;
}
}

void CGameNetTickMessage::Encode(const CGameNetTickMessage *lastSent)
{
    Flags = kFullTick;
    if (lastSent != nullptr)
    {
        // If only Round went from 3 to 4 and Cash from 650 to 700, Flags becomes 4 | 8 = 12 and
        // just those two follow it.
        Flags = 0;
        if (LatencyMs != lastSent->LatencyMs)
            Flags |= kLatencyBit;
        if (!(Speed == lastSent->Speed))
            Flags |= kSpeedBit;
        if (Round != lastSent->Round)
            Flags |= kRoundBit;
        if (Cash != lastSent->Cash)
            Flags |= kCashBit;
        if (Income != lastSent->Income)
            Flags |= kIncomeBit;
    }
    // Empties the buffer so that encoding the same object again does not append to its previous
    // tick.
    SetBytes({});
    AddItem(kTag);
    AddDouble(GameTime);
    AddUInt32(Flags);
    if ((Flags & kLatencyBit) != 0)
        AddUInt32(LatencyMs);
    if ((Flags & kSpeedBit) != 0)
        AddUInt32(std::bit_cast<std::uint32_t>(Speed));
    if ((Flags & kRoundBit) != 0)
        AddInt(Round);
    if ((Flags & kCashBit) != 0)
        AddDouble(Cash);
    if ((Flags & kIncomeBit) != 0)
        AddDouble(Income);
}

bool CGameNetTickMessage::ReadFrom(const CNetworkMessage &received)
{
    CopyBytesFrom(received);
    std::string tag;
    if (!ReadItem(tag) || tag != kTag)
        return false;
    // Each read runs only if the one before succeeded, since a value's offset depends on which
    // earlier ones were present.
    bool complete = ReadDouble(*this, GameTime) && ReadUInt32(Flags);
    if (complete && (Flags & kLatencyBit) != 0)
        complete = ReadUInt32(LatencyMs);
    if (complete && (Flags & kSpeedBit) != 0)
        complete = ReadFloat(*this, Speed);
    if (complete && (Flags & kRoundBit) != 0)
        complete = ReadInt(Round);
    if (complete && (Flags & kCashBit) != 0)
        complete = ReadDouble(*this, Cash);
    if (complete && (Flags & kIncomeBit) != 0)
        complete = ReadDouble(*this, Income);
    // Every repair runs, whatever was read, and each fails the tick.
    bool repaired = Repair(GameTime, 0.0);
    // The call stands left of the ||, so an earlier repair cannot short-circuit it.
    repaired = Repair(Speed, 1.0f) || repaired;
    repaired = Repair(Cash, 0.0) || repaired;
    repaired = Repair(Income, 0.0) || repaired;
    return complete && !repaired;
}
}
