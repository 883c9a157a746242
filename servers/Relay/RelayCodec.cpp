#include "servers/Relay/RelayCodec.h"

#include <zlib.h>

#include <algorithm>

namespace RelayCodec
{
namespace
{
const Bytes kZuvoStart = {'Z', 'U', 'V', 'O'};
const Bytes kZuvoEnd = {'F', 'N'};
const Bytes kQxStart = {'Q', 'X', 'M', 'l', 't'};

void Put16(Bytes &out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value & 0xff));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(Bytes &out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>((value >> shift) & 0xff));
}

size_t Find(const Bytes &buffer, const Bytes &marker, size_t from = 0)
{
    if (from > buffer.size())
        return std::string::npos;
    const auto it = std::search(buffer.begin() + static_cast<std::ptrdiff_t>(from), buffer.end(), marker.begin(),
                                marker.end());
    return it == buffer.end() ? std::string::npos : static_cast<size_t>(it - buffer.begin());
}

uint32_t Get(const Bytes &buffer, size_t at, int width)
{
    uint32_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= static_cast<uint32_t>(buffer[at + static_cast<size_t>(i)]) << (8 * i);
    return value;
}

void Drop(Bytes &buffer, size_t count)
{
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(std::min(count, buffer.size())));
}
}

Bytes Text(const std::string &text)
{
    return Bytes(text.begin(), text.end());
}

void AppendU32(Bytes &bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

Bytes Item(const std::string &text)
{
    Bytes bytes;
    AppendU32(bytes, static_cast<uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

std::string TagOf(const Bytes &payload, size_t &end)
{
    if (payload.size() < 4)
        return std::string();
    const uint32_t length = static_cast<uint32_t>(payload[0]) | (static_cast<uint32_t>(payload[1]) << 8) |
                            (static_cast<uint32_t>(payload[2]) << 16) | (static_cast<uint32_t>(payload[3]) << 24);
    if (length > payload.size() - 4)
        return std::string();
    end = 4 + length;
    return std::string(payload.begin() + 4, payload.begin() + static_cast<std::ptrdiff_t>(end));
}

std::string TagOf(const Bytes &payload)
{
    size_t end = 0;
    return TagOf(payload, end);
}

Bytes Frame(Format format, const Bytes &payload)
{
    Bytes out;
    switch (format)
    {
    case Format::ZUVO:
        out = kZuvoStart;
        out.insert(out.end(), payload.begin(), payload.end());
        out.insert(out.end(), kZuvoEnd.begin(), kZuvoEnd.end());
        return out;
    case Format::V1:
        return RawV1(1, static_cast<uint16_t>(payload.size()), payload);
    case Format::V2:
        out = kQxStart;
        out.push_back(0x12);
        Put16(out, static_cast<uint16_t>(payload.size()));
        out.insert(out.end(), payload.begin(), payload.end());
        return out;
    }
    return out;
}

Bytes RawV1(uint8_t version, uint16_t length, const Bytes &payload)
{
    Bytes out = kQxStart;
    out.push_back(version);
    Put16(out, length);
    out.insert(out.end(), payload.begin(), payload.end());
    out.push_back('F');
    out.push_back('n');
    return out;
}

Bytes V2DataWithNumbers(uint32_t sequence, uint32_t ack, const Bytes &payload)
{
    Bytes out = kQxStart;
    out.push_back(0x02);
    Put32(out, sequence);
    Put32(out, ack);
    Put16(out, static_cast<uint16_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

bool CDecoder::Next(Bytes &payload)
{
    switch (m_format)
    {
    case Format::ZUVO:
        return NextZUVO(payload);
    case Format::V1:
        return NextV1(payload);
    case Format::V2:
        return NextV2(payload);
    }
    return false;
}

size_t CDecoder::SkipToMarker(const Bytes &marker)
{
    const size_t start = Find(m_buffer, marker);
    if (start == std::string::npos)
    {
        // Only the last bytes can start a marker the next bytes finish.
        if (m_buffer.size() >= marker.size())
            Drop(m_buffer, m_buffer.size() - (marker.size() - 1));
        m_endSearchedTo = 0;
        return std::string::npos;
    }
    if (start > 0)
    {
        Drop(m_buffer, start);
        m_endSearchedTo = 0;
    }
    return 0;
}

bool CDecoder::NextZUVO(Bytes &payload)
{
    if (SkipToMarker(kZuvoStart) == std::string::npos)
        return false;
    const size_t from = std::max(kZuvoStart.size(), m_endSearchedTo);
    const size_t end = Find(m_buffer, kZuvoEnd, from);
    if (end == std::string::npos)
    {
        // The next look starts where a split end marker may begin.
        m_endSearchedTo = std::max(kZuvoStart.size(), m_buffer.size() - (kZuvoEnd.size() - 1));
        return false;
    }
    payload.assign(m_buffer.begin() + static_cast<std::ptrdiff_t>(kZuvoStart.size()),
                   m_buffer.begin() + static_cast<std::ptrdiff_t>(end));
    Drop(m_buffer, end + kZuvoEnd.size());
    m_endSearchedTo = 0;
    return true;
}

bool CDecoder::NextV1(Bytes &payload)
{
    for (;;)
    {
        if (SkipToMarker(kQxStart) == std::string::npos || m_buffer.size() < 8)
            return false;
        const uint8_t version = m_buffer[5];
        const uint32_t length = Get(m_buffer, 6, 2);
        if (version != 1 || length == 0 || length > 32768)
        {
            Drop(m_buffer, 1);
            continue;
        }
        if (m_buffer.size() < length + 10)
            return false;
        if (m_buffer[8 + length] != 'F' || m_buffer[9 + length] != 'n')
        {
            Drop(m_buffer, 1);
            continue;
        }
        payload.assign(m_buffer.begin() + 8, m_buffer.begin() + static_cast<std::ptrdiff_t>(8 + length));
        Drop(m_buffer, length + 10);
        return true;
    }
}

bool CDecoder::NextV2(Bytes &payload)
{
    for (;;)
    {
        if (SkipToMarker(kQxStart) == std::string::npos)
            return false;
        size_t at = 5;
        const auto have = [&](size_t count) { return m_buffer.size() >= at + count; };
        if (!have(1))
            return false;
        const uint8_t flags = m_buffer[at++];
        const int type = flags & 0x03;
        const bool noNumbers = (flags & 0x10) != 0;
        if (type == 0)
        {
            if (!have(3))
                return false;
            const uint32_t idLength = Get(m_buffer, at + 1, 2);
            at += 3 + idLength;
            if (!noNumbers)
                at += 8;
            if (!have(0))
                return false;
            Drop(m_buffer, at);
            continue;
        }
        if (type == 1 || type == 3)
        {
            at += type == 1 ? 8 : 4;
            if (!have(0))
                return false;
            Drop(m_buffer, at);
            continue;
        }
        if (!noNumbers)
            at += 8;
        if (!have(2))
            return false;
        const uint32_t length = Get(m_buffer, at, 2);
        at += 2;
        if (!have(length))
            return false;
        payload.assign(m_buffer.begin() + static_cast<std::ptrdiff_t>(at),
                       m_buffer.begin() + static_cast<std::ptrdiff_t>(at + length));
        Drop(m_buffer, at + length);
        return true;
    }
}

uint32_t TicketOf(const std::string &matchID)
{
    return static_cast<uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef *>(matchID.data()), static_cast<uInt>(matchID.size())));
}
}
