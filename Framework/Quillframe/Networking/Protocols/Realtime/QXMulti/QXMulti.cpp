#include "Networking/Protocols/Realtime/QXMulti/QXMulti.h"

#include "Networking/Protocols/Realtime/FrameLog.h"
#include "Networking/Protocols/Realtime/RingBufferReader.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"

#include <cstring>

using namespace RingBufferReader;

namespace
{
const uint8_t *Marker()
{
    return reinterpret_cast<const uint8_t *>(QXMulti::kStartMarker);
}

void PutU16(uint8_t *out, uint16_t value)
{
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(uint8_t *out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint16_t GetU16(const uint8_t *in)
{
    return static_cast<uint16_t>(in[0] | (in[1] << 8));
}

// A length field holds 16 bits and 0 means nothing, so only 1..kMaxPayloadLength bytes can travel.
bool CheckPayloadSize(std::vector<uint8_t> &frame, const CNetworkMessage &message)
{
    if (message.GetSize() >= 1 && message.GetSize() <= QXMulti::kMaxPayloadLength)
        return true;
    QX_PRINT("## QXMulti - Refusing to frame a message of %zu bytes (allowed: 1 to %zu)", message.GetSize(),
             QXMulti::kMaxPayloadLength);
    frame.clear();
    return false;
}

// Discards a decoded frame and everything before it.
template <class TBuffer>
void DiscardFrame(TBuffer &buffer, size_t count)
{
    if (buffer.Discard(count) != count)
        _QXAssert(false, "Unable to discard bytes from ring buffer after parsing message", __FILE__,
                  __PRETTY_FUNCTION__, __LINE__);
}

template <class TBuffer>
void ClearWithDump(TBuffer &buffer, const char *prefix)
{
    QX_PRINT("%sDropping buffered data: %s", prefix, Dump(buffer).c_str());
    buffer.Clear();
}

// Reads n bytes at the cursor into a fresh vector.
template <class TBuffer>
bool ReadVector(TBuffer &buffer, std::vector<uint8_t> &out, size_t count)
{
    out.resize(count);
    return ReadBytes(buffer, out.data(), count);
}
}

namespace QXMulti
{
namespace V1
{
bool EncodeMessage(std::vector<uint8_t> &frame, const CNetworkMessage &message)
{
    if (!CheckPayloadSize(frame, message))
        return false;
    const size_t length = message.GetSize();
    frame.resize(length + kFrameOverhead);
    std::memcpy(frame.data(), kStartMarker, kStartMarkerLength);
    frame[5] = kVersion;
    PutU16(&frame[6], static_cast<uint16_t>(length));
    std::memcpy(&frame[8], message.GetBytes().data(), length);
    std::memcpy(&frame[8 + length], kFinishCode, 2);
    return true;
}

namespace
{
template <class TBuffer>
bool DecodeNextMessageIn(TBuffer &buffer, CNetworkMessage &message)
{
    const size_t length = buffer.GetLength();
    if (length < kFrameOverhead)
        return false;
    const size_t start = buffer.GetOffset();
    const size_t marker = buffer.Search(Marker(), kStartMarkerLength);
    if (marker == length || length - marker < 6)
        return false;

    buffer.Seek(marker + kStartMarkerLength);
    uint8_t version = 0;
    ReadU8(buffer, version);
    if (version != kVersion)
    {
        QX_PRINT("Received message with wrong version code (expected %d, received %d)", kVersion, version);
        ClearWithDump(buffer, "");
        return false;
    }
    uint16_t payloadLength = 0;
    if (length - marker < 8 || !ReadU16(buffer, payloadLength))
    {
        buffer.Seek(start);
        return false;
    }
    if (payloadLength == 0)
    {
        QX_PRINT("## QXMulti - Data length of 0 is not supported");
        buffer.Clear();
        return false;
    }
    if (payloadLength > kMaxPayloadLength)
    {
        QX_PRINT("## QXMulti - Specified length is larger than maximum (length: %u, maximum: %u)", payloadLength,
                 static_cast<unsigned>(kMaxPayloadLength));
        ClearWithDump(buffer, "## QXMulti - ");
        return false;
    }
    if (length - marker < payloadLength + kFrameOverhead)
    {
        buffer.Seek(start);
        return false;
    }
    std::vector<uint8_t> payload;
    uint8_t finish[2] = {};
    ReadVector(buffer, payload, payloadLength);
    ReadBytes(buffer, finish, 2);
    if (std::memcmp(finish, kFinishCode, 2) != 0)
    {
        QX_PRINT("Finish code not present after specified data length (%u)", payloadLength);
        ClearWithDump(buffer, "");
        return false;
    }
    message.SetBytes(std::move(payload));
    DiscardFrame(buffer, marker + payloadLength + kFrameOverhead);
    return true;
}

} // namespace

bool DecodeNextMessage(tPacketReceiveBuffer &buffer, CNetworkMessage &message)
{
    return buffer.Locked([&message](auto &view) { return DecodeNextMessageIn(view, message); });
}

bool DecodeNextMessage(uint8_t *buffer, uint32_t capacity, size_t &length, CNetworkMessage &message)
{
    if (length < kFrameOverhead)
        return false;
    if (length > capacity)
    {
        QX_PRINT("Packet buffer index has overrun the buffer's maximum size (index: %u, size: %u)",
                 static_cast<unsigned>(length), capacity);
        length = 0;
        return false;
    }
    size_t marker = length;
    for (size_t i = 0; i + kStartMarkerLength <= length; ++i)
    {
        if (std::memcmp(buffer + i, kStartMarker, kStartMarkerLength) == 0)
        {
            marker = i;
            break;
        }
    }
    if (marker == length || length - marker < 6)
        return false;
    const uint8_t *frame = buffer + marker;
    const size_t available = length - marker;
    if (frame[5] != kVersion)
    {
        QX_PRINT("Received message with wrong version code (expected %d, received %d)", kVersion, frame[5]);
        QX_PRINT("Dropping buffered data: %s", FrameLog::Hex(buffer, length, " ").c_str());
        length = 0;
        return false;
    }
    if (available < 8)
        return false;
    const uint16_t payloadLength = GetU16(frame + 6);
    if (payloadLength == 0)
    {
        QX_PRINT("Data length of 0 is not supported");
        length = 0;
        return false;
    }
    if (payloadLength > kMaxPayloadLength)
    {
        QX_PRINT("Specified length is larger than maximum (length: %u, maximum: %u)", payloadLength,
                 static_cast<unsigned>(kMaxPayloadLength));
        QX_PRINT("Dropping buffered data: %s", FrameLog::Hex(buffer, length, " ").c_str());
        length = 0;
        return false;
    }
    const size_t frameSize = payloadLength + kFrameOverhead;
    if (available < frameSize)
        return false;
    if (std::memcmp(frame + 8 + payloadLength, kFinishCode, 2) != 0)
    {
        QX_PRINT("Finish code not present after specified data length (%u)", payloadLength);
        QX_PRINT("Dropping buffered data: %s", FrameLog::Hex(buffer, length, " ").c_str());
        length = 0;
        return false;
    }
    message.SetBytes(frame + 8, payloadLength);
    const size_t consumed = marker + frameSize;
    std::memmove(buffer, buffer + consumed, length - consumed);
    length -= consumed;
    return true;
}
}

namespace V2
{
namespace
{
std::vector<uint8_t> &StartPacket(std::vector<uint8_t> &frame, uint8_t flags)
{
    frame.assign(kStartMarker, kStartMarker + kStartMarkerLength);
    frame.push_back(flags);
    return frame;
}

void AppendU16(std::vector<uint8_t> &frame, uint16_t value)
{
    uint8_t raw[2];
    PutU16(raw, value);
    frame.insert(frame.end(), raw, raw + 2);
}

void AppendU32(std::vector<uint8_t> &frame, uint32_t value)
{
    uint8_t raw[4];
    PutU32(raw, value);
    frame.insert(frame.end(), raw, raw + 4);
}
}

bool EncodeHandshake(std::vector<uint8_t> &frame, const std::string &sessionId, bool reconnect, uint32_t sequence,
                     uint32_t ack)
{
    if (sessionId.size() > kMaxSessionIdLength)
    {
        QX_PRINT("## QXMulti - Refusing a session ID of %zu bytes (maximum %zu)", sessionId.size(),
                 kMaxSessionIdLength);
        frame.clear();
        return false;
    }
    StartPacket(frame, static_cast<uint8_t>(Handshake | (reconnect ? kNoNumbersFlag : 0)));
    frame.push_back(kVersion);
    AppendU16(frame, static_cast<uint16_t>(sessionId.size()));
    frame.insert(frame.end(), sessionId.begin(), sessionId.end());
    if (!reconnect)
    {
        AppendU32(frame, sequence);
        AppendU32(frame, ack);
    }
    return true;
}

void EncodeHangup(std::vector<uint8_t> &frame, uint32_t sequence, uint32_t ack)
{
    StartPacket(frame, Hangup);
    AppendU32(frame, sequence);
    AppendU32(frame, ack);
}

bool EncodeData(std::vector<uint8_t> &frame, uint32_t sequence, uint32_t ack, const CNetworkMessage &message)
{
    if (!CheckPayloadSize(frame, message))
        return false;
    StartPacket(frame, Data);
    AppendU32(frame, sequence);
    AppendU32(frame, ack);
    AppendU16(frame, static_cast<uint16_t>(message.GetSize()));
    frame.insert(frame.end(), message.GetBytes().begin(), message.GetBytes().end());
    return true;
}

bool EncodeData(std::vector<uint8_t> &frame, const CNetworkMessage &message)
{
    if (!CheckPayloadSize(frame, message))
        return false;
    StartPacket(frame, Data | kNoNumbersFlag);
    AppendU16(frame, static_cast<uint16_t>(message.GetSize()));
    frame.insert(frame.end(), message.GetBytes().begin(), message.GetBytes().end());
    return true;
}

void EncodeAck(std::vector<uint8_t> &frame, uint32_t ack)
{
    StartPacket(frame, Ack);
    AppendU32(frame, ack);
}

namespace
{
template <class TBuffer>
bool DecodeNextPacketIn(SPacket &packet, TBuffer &buffer)
{
    const size_t length = buffer.GetLength();
    if (length <= 4)
        return false;
    const size_t start = buffer.GetOffset();
    const size_t marker = buffer.Search(Marker(), kStartMarkerLength);
    if (marker == length)
    {
        // Keep a tail that may be the start of a marker.
        if (length > 6)
            buffer.Discard(length - 6);
        return false;
    }

    buffer.Seek(marker + kStartMarkerLength);
    const auto incomplete = [&buffer, start] {
        buffer.Seek(start);
        return false;
    };

    uint8_t flags = 0;
    if (!ReadU8(buffer, flags))
        return incomplete();
    const int type = flags & kTypeMask;
    const bool noNumbers = (flags & kNoNumbersFlag) != 0;

    std::string sessionId;
    if (type == Handshake)
    {
        uint8_t version = 0;
        if (!ReadU8(buffer, version))
            return incomplete();
        if (version != kVersion)
        {
            QX_PRINT("## QXMulti - Received message with wrong version code (expected %d, received %d)", kVersion,
                     version);
            buffer.Clear();
            return false;
        }
        uint16_t sessionIdLength = 0;
        if (!ReadU16(buffer, sessionIdLength))
            return incomplete();
        if (sessionIdLength > kMaxSessionIdLength)
        {
            QX_PRINT("## QXMulti - Session ID length is too large: %hu (expected < %hu)", sessionIdLength,
                     static_cast<unsigned short>(kMaxSessionIdLength));
            buffer.Clear();
            return false;
        }
        std::vector<uint8_t> raw;
        if (!ReadVector(buffer, raw, sessionIdLength))
            return incomplete();
        sessionId.assign(raw.begin(), raw.end());
    }

    uint32_t sequence = 0;
    uint32_t ack = 0;
    const bool hasSequence = type == Hangup || ((type == Handshake || type == Data) && !noNumbers);
    const bool hasAck = hasSequence || type == Ack;
    if (hasSequence && !ReadU32(buffer, sequence))
        return incomplete();
    if (hasAck && !ReadU32(buffer, ack))
        return incomplete();

    std::vector<uint8_t> payload;
    if (type == Data)
    {
        uint16_t payloadLength = 0;
        if (!ReadU16(buffer, payloadLength))
            return incomplete();
        if (payloadLength == 0)
        {
            QX_PRINT("Data length of 0 is not supported");
            buffer.Clear();
            return false;
        }
        if (payloadLength > kMaxPayloadLength)
        {
            QX_PRINT("Specified length is larger than maximum (length: %u, maximum: %u)", payloadLength,
                     static_cast<unsigned>(kMaxPayloadLength));
            ClearWithDump(buffer, "");
            return false;
        }
        if (!ReadVector(buffer, payload, payloadLength))
            return incomplete();
    }

    DiscardFrame(buffer, buffer.GetOffset());
    packet.type = type;
    packet.sessionId = std::move(sessionId);
    packet.reconnect = type == Handshake && noNumbers;
    packet.sequence = sequence;
    packet.ack = ack;
    if (type == Data)
        packet.message.SetBytes(std::move(payload));
    else
        packet.message.SetBytes(nullptr, 0);
    return true;
}
} // namespace

bool DecodeNextPacket(SPacket &packet, tPacketReceiveBuffer &buffer)
{
    return buffer.Locked([&packet](auto &view) { return DecodeNextPacketIn(packet, view); });
}
}
}
