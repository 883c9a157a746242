/*
 * Collects the raw bytes of a connection and cuts them into messages, for either QXMulti V1 or
 * ZUVO framing. Append adds each read at the end; a framing method then delivers the complete
 * frames and moves what is unfinished to the front, where the next Append continues it. Both sides
 * share m_bytes and m_length, and only the first m_length bytes count.
 */
#include "Networking/Legacy/Multiplayer/LegacyPacketBuffer.h"

#include "Networking/Core/Message/NetworkMessage.h"
#include "Networking/Protocols/Realtime/FrameLog.h"
#include "Networking/Protocols/Realtime/QXMulti/QXMulti.h"
#include "Networking/Protocols/Realtime/ZUVO/ZUVO.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cstring>

namespace
{
size_t FindMarker(const uint8_t *bytes, size_t from, size_t length, const char *marker, size_t markerLength)
{
    // The bound keeps memcmp inside the buffered bytes and also covers a range shorter than the
    // marker. The result counts from the start of bytes, not from the search position.
    for (size_t i = from; i + markerLength <= length; ++i)
    {
        if (std::memcmp(bytes + i, marker, markerLength) == 0)
            return i;
    }
    return std::string::npos;
}

// Length of the longest tail of bytes that is the start of marker (never all of it).
size_t PartialMarkerAtEnd(const uint8_t *bytes, size_t length, const char *marker, size_t markerLength)
{
    // Tries the longest tail first and stops one byte short of the marker, since a whole one would
    // have been found by FindMarker.
    for (size_t kept = std::min(length, markerLength - 1); kept > 0; --kept)
    {
        if (std::memcmp(bytes + length - kept, marker, kept) == 0)
            return kept;
    }
    return 0;
}
}

bool CLegacyPacketBuffer::Append(const uint8_t *bytes, size_t count)
{
    // The limit is 40959 bytes: with 40950 buffered, 9 more fit, while 10 more empty the buffer.
    if (m_length + count > kSize - 1)
    {
        m_length = 0;
        return false;
    }
    std::memcpy(m_bytes + m_length, bytes, count);
    m_length += count;
    return true;
}

void CLegacyPacketBuffer::FrameQXMultiV1(const tDeliver &deliver)
{
    for (;;)
    {
        CNetworkMessage message;
        // The decoder changes the length through a size_t reference, while m_length is a uint64_t,
        // hence the local copy.
        size_t length = static_cast<size_t>(m_length);
        const bool decoded = QXMulti::V1::DecodeNextMessage(m_bytes, static_cast<uint32_t>(kSize), length, message);
        // Stored before the result is checked, so the length the decoder leaves also holds when no
        // message came out.
        m_length = length;
        if (!decoded)
            return;
        deliver(message.GetBytes().data(), message.GetSize());
    }
}

// Walks position through the buffer and compacts only on leaving. With S and E as the markers, "xE
// S12E S3" first skips to the first S, then delivers "12", and keeps "S3" at the front until its E
// arrives.
void CLegacyPacketBuffer::FrameZUVO(size_t bytesRead, const tDeliver &deliver, const tLog &log)
{
    constexpr size_t kMarkers = ZUVO::kStartMarkerLength + ZUVO::kEndMarkerLength;
    // Nothing longer than an empty frame is buffered yet, so the bytes wait without a log line.
    if (m_length <= kMarkers)
        return;
    const size_t length = static_cast<size_t>(m_length);
    size_t position = 0;
    for (;;)
    {
        const size_t left = length - position;
        if (left < kMarkers)
        {
            // The rest is too short for even an empty frame. The ranges may overlap, which memmove
            // allows and memcpy does not.
            std::memmove(m_bytes, m_bytes + position, left);
            m_length = left;
            return;
        }
        const size_t start = FindMarker(m_bytes, position, length, ZUVO::kStartMarker, ZUVO::kStartMarkerLength);
        const size_t end = FindMarker(m_bytes, position, length, ZUVO::kEndMarker, ZUVO::kEndMarkerLength);
        const unsigned read = static_cast<unsigned>(bytesRead);
        const unsigned buffered = static_cast<unsigned>(length);
        const unsigned at = static_cast<unsigned>(position);
        if (start == std::string::npos && end == std::string::npos)
        {
            log(StringHelper::Format("ERROR: Invalid packet buffer data (no start or finish code found, likely "
                                     "garbage) - dropping buffered data (bytes read: %u, pbidx: %u, bufpos: %u)",
                                     read, buffered, at));
            // m_length is still the full length here, so the dump also shows frames already
            // delivered in this call.
            Dump(log);
            // A read that ended inside a start marker keeps its beginning for the next read.
            const size_t kept = PartialMarkerAtEnd(m_bytes + position, left, ZUVO::kStartMarker,
                                                   ZUVO::kStartMarkerLength);
            std::memmove(m_bytes, m_bytes + length - kept, kept);
            m_length = kept;
            return;
        }
        if (start == std::string::npos)
        {
            log(StringHelper::Format("ERROR: Invalid packet buffer data (packet has no start code) - dropping "
                                     "buffered data up to and including finish code (bytes read: %u, pbidx: %u, "
                                     "bufpos: %u)",
                                     read, buffered, at));
            Dump(log);
            position = end + ZUVO::kEndMarkerLength;
            continue;
        }
        if (end == std::string::npos)
        {
            // An unfinished frame is no error: it moves to the front, without whatever stood
            // before its start marker, and waits for more bytes.
            std::memmove(m_bytes, m_bytes + start, length - start);
            m_length = length - start;
            return;
        }
        if (end < start)
        {
            log(StringHelper::Format("ERROR: Invalid packet buffer data (finish code appeared before start code) - "
                                     "dropping all data before the next start code (bytes read: %u, pbidx: %u, "
                                     "bufpos: %u)",
                                     read, buffered, at));
            // The stray end marker now lies behind position, so the next pass pairs this start
            // with a later end.
            position = start;
            continue;
        }
        // Here start comes before end. Bytes between position and start are skipped without a log
        // line.
        const size_t payload = start + ZUVO::kStartMarkerLength;
        // An empty frame carries no message.
        if (end > payload)
            deliver(m_bytes + payload, end - payload);
        // deliver was given a pointer into m_bytes, which a later memmove or Append overwrites, so
        // a receiver that keeps the payload has to copy it.
        position = end + ZUVO::kEndMarkerLength;
    }
}

void CLegacyPacketBuffer::Dump(const tLog &log) const
{
    const size_t length = static_cast<size_t>(m_length);
    log(StringHelper::Format("PACKET: Packet buffer size: %u", static_cast<unsigned>(length)));
    log("PACKET: Packet buffer contents (hex): " + FrameLog::Hex(m_bytes, length, " "));
    log("PACKET: Packet buffer contents (chr): " + FrameLog::Chars(m_bytes, length, "  "));
}
