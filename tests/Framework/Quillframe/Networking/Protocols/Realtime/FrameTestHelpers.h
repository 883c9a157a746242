#pragma once

#include "Networking/Core/Buffering/RingBuffer.h"
#include "Networking/Core/Message/NetworkMessage.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace FrameTest
{
using Bytes = std::vector<uint8_t>;

inline Bytes S(const std::string &text)
{
    return Bytes(text.begin(), text.end());
}

inline Bytes B(std::initializer_list<int> values)
{
    Bytes out;
    for (int value : values)
        out.push_back(static_cast<uint8_t>(value));
    return out;
}

inline Bytes operator+(Bytes left, const Bytes &right)
{
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

inline Bytes Repeat(uint8_t value, size_t count)
{
    return Bytes(count, value);
}

inline Bytes U16(size_t value)
{
    return B({static_cast<int>(value & 0xff), static_cast<int>((value >> 8) & 0xff)});
}

inline Bytes U32(uint32_t value)
{
    return B({static_cast<int>(value & 0xff), static_cast<int>((value >> 8) & 0xff),
              static_cast<int>((value >> 16) & 0xff), static_cast<int>((value >> 24) & 0xff)});
}

inline CNetworkMessage Message(const Bytes &bytes)
{
    CNetworkMessage message;
    message.SetBytes(bytes.data(), bytes.size());
    return message;
}

inline std::unique_ptr<tPacketReceiveBuffer> BufferWith(const Bytes &bytes)
{
    auto buffer = std::make_unique<tPacketReceiveBuffer>();
    buffer->Write(bytes.data(), bytes.size());
    return buffer;
}

inline Bytes Remaining(tPacketReceiveBuffer &buffer)
{
    const size_t cursor = buffer.GetOffset();
    buffer.Seek(0);
    Bytes out(buffer.GetLength());
    for (uint8_t &byte : out)
        buffer.Read(byte);
    buffer.Seek(cursor);
    return out;
}
}
