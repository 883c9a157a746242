#pragma once

#include "Networking/Core/Buffering/RingBuffer.h"
#include "Networking/Protocols/Realtime/FrameLog.h"

#include <cstdint>
#include <string>
#include <vector>

// Small readers over a receive buffer's cursor (the buffer, or the view its Locked hands out), shared by the
// frame decoders.
namespace RingBufferReader
{
// Reads count bytes at the cursor; false (cursor somewhere after its start) when they are not all there.
template <class TBuffer>
bool ReadBytes(TBuffer &buffer, uint8_t *out, size_t count)
{
    return buffer.ReadSpan(out, count) == count;
}

template <class TBuffer>
bool ReadU8(TBuffer &buffer, uint8_t &value)
{
    return ReadBytes(buffer, &value, 1);
}

template <class TBuffer>
bool ReadU16(TBuffer &buffer, uint16_t &value)
{
    uint8_t raw[2];
    if (!ReadBytes(buffer, raw, 2))
        return false;
    value = static_cast<uint16_t>(raw[0] | (raw[1] << 8));
    return true;
}

template <class TBuffer>
bool ReadU32(TBuffer &buffer, uint32_t &value)
{
    uint8_t raw[4];
    if (!ReadBytes(buffer, raw, 4))
        return false;
    value = static_cast<uint32_t>(raw[0]) | (static_cast<uint32_t>(raw[1]) << 8) |
            (static_cast<uint32_t>(raw[2]) << 16) | (static_cast<uint32_t>(raw[3]) << 24);
    return true;
}

// Every buffered byte, oldest first, as log text; the cursor stays where it was.
template <class TBuffer>
std::string Dump(TBuffer &buffer)
{
    const size_t cursor = buffer.GetOffset();
    std::vector<uint8_t> bytes(buffer.GetLength());
    buffer.Seek(0);
    ReadBytes(buffer, bytes.data(), bytes.size());
    buffer.Seek(cursor);
    return FrameLog::Hex(bytes.data(), bytes.size(), " ");
}
}
