#include "Networking/Core/Message/NetworkMessage.h"

#include <atomic>
#include <cstring>

namespace
{
std::atomic<uint64_t> s_messageCounter {0};

// Wire numbers are little-endian whatever the host order.
template <typename T>
void ToLittleEndian(T value, uint8_t *out)
{
    for (size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

template <typename T>
T FromLittleEndian(const uint8_t *in)
{
    uint64_t value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<uint64_t>(in[i]) << (8 * i);
    return static_cast<T>(value);
}
}

CNetworkMessage::CNetworkMessage() : m_messageNumber(TakeNextMessageNumber()) {}

bool CNetworkMessage::ReadFrom(const CNetworkMessage &received)
{
    (void)received;
    return true;
}

uint64_t CNetworkMessage::TakeNextMessageNumber()
{
    return ++s_messageCounter;
}

void CNetworkMessage::AddRaw(const void *source, size_t count)
{
    const uint8_t *bytes = static_cast<const uint8_t *>(source);
    m_bytes.insert(m_bytes.end(), bytes, bytes + count);
}

void CNetworkMessage::AddByte(uint8_t value)
{
    m_bytes.push_back(value);
}

void CNetworkMessage::AddInt(int32_t value)
{
    AddUInt32(static_cast<uint32_t>(value));
}

void CNetworkMessage::AddUInt32(uint32_t value)
{
    uint8_t raw[4];
    ToLittleEndian(value, raw);
    AddRaw(raw, sizeof(raw));
}

void CNetworkMessage::AddInt64(uint64_t value)
{
    uint8_t raw[8];
    ToLittleEndian(value, raw);
    AddRaw(raw, sizeof(raw));
}

void CNetworkMessage::AddDouble(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    AddInt64(bits);
}

void CNetworkMessage::AddItem(const std::string &text)
{
    AddUInt32(static_cast<uint32_t>(text.size()));
    AddRaw(text.data(), text.size());
}

bool CNetworkMessage::ReadRaw(void *target, size_t count)
{
    if (m_readError || m_bytes.size() - m_readPosition < count)
    {
        m_readError = true;
        return false;
    }
    std::memcpy(target, m_bytes.data() + m_readPosition, count);
    m_readPosition += static_cast<uint32_t>(count);
    return true;
}

bool CNetworkMessage::ReadItem(std::string &text)
{
    uint32_t length = 0;
    if (!ReadUInt32(length))
        return false;
    if (m_bytes.size() - m_readPosition < length)
    {
        m_readError = true;
        return false;
    }
    text.assign(reinterpret_cast<const char *>(m_bytes.data()) + m_readPosition, length);
    m_readPosition += length;
    return true;
}

bool CNetworkMessage::ReadByte(uint8_t &value)
{
    return ReadRaw(&value, 1);
}

bool CNetworkMessage::ReadInt(int32_t &value)
{
    uint32_t raw = 0;
    if (!ReadUInt32(raw))
        return false;
    value = static_cast<int32_t>(raw);
    return true;
}

bool CNetworkMessage::ReadUInt32(uint32_t &value)
{
    uint8_t raw[4];
    if (!ReadRaw(raw, sizeof(raw)))
        return false;
    value = FromLittleEndian<uint32_t>(raw);
    return true;
}

bool CNetworkMessage::ReadInt64(uint64_t &value)
{
    uint8_t raw[8];
    if (!ReadRaw(raw, sizeof(raw)))
        return false;
    value = FromLittleEndian<uint64_t>(raw);
    return true;
}

void CNetworkMessage::SetBytes(const uint8_t *bytes, size_t count)
{
    m_bytes.assign(bytes, bytes + count);
    m_readPosition = 0;
    m_readError = false;
}

void CNetworkMessage::SetBytes(std::vector<uint8_t> bytes)
{
    m_bytes = std::move(bytes);
    m_readPosition = 0;
    m_readError = false;
}

void CNetworkMessage::CopyBytesFrom(const CNetworkMessage &received)
{
    if (&received != this)
        m_bytes = received.m_bytes;
    m_readPosition = 0;
    m_readError = false;
}
