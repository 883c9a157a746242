#include "Networking/Protocols/Realtime/ZUVO/ZUVO.h"

#include "Networking/Protocols/Realtime/RingBufferReader.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <cstring>

namespace ZUVO
{
bool EncodeMessage(std::vector<uint8_t> &frame, const CNetworkMessage &message)
{
    const std::vector<uint8_t> &payload = message.GetBytes();
    if (payload.empty() || payload.size() > kMaxPayloadLength)
    {
        QX_PRINT("Refusing to frame a message of %zu bytes (allowed: 1 to %zu)", payload.size(), kMaxPayloadLength);
        frame.clear();
        return false;
    }
    if (std::search(payload.begin(), payload.end(), kEndMarker, kEndMarker + kEndMarkerLength) != payload.end())
    {
        QX_PRINT("Refusing to frame a message that contains the end marker (%zu bytes)", payload.size());
        frame.clear();
        return false;
    }
    frame.resize(kStartMarkerLength + payload.size() + kEndMarkerLength);
    std::memcpy(frame.data(), kStartMarker, kStartMarkerLength);
    std::memcpy(frame.data() + kStartMarkerLength, payload.data(), payload.size());
    std::memcpy(frame.data() + kStartMarkerLength + payload.size(), kEndMarker, kEndMarkerLength);
    return true;
}

namespace
{
template <class TBuffer>
bool DecodeNextMessageIn(TBuffer &buffer, CNetworkMessage &message)
{
    const size_t length = buffer.GetLength();
    if (length <= kStartMarkerLength + kEndMarkerLength)
        return false;
    const size_t start = buffer.GetOffset();
    const size_t marker = buffer.Search(reinterpret_cast<const uint8_t *>(kStartMarker), kStartMarkerLength);
    if (marker == length)
        return false;
    const size_t payloadStart = marker + kStartMarkerLength;
    buffer.Seek(payloadStart);
    const size_t end = buffer.Search(reinterpret_cast<const uint8_t *>(kEndMarker), kEndMarkerLength);
    if (end == length)
    {
        buffer.Seek(start);
        return false;
    }
    std::vector<uint8_t> payload(end - payloadStart);
    RingBufferReader::ReadBytes(buffer, payload.data(), payload.size());
    const size_t frameEnd = end + kEndMarkerLength;
    if (buffer.Discard(frameEnd) != frameEnd)
        _QXAssert(false, "Unable to discard bytes from ring buffer after parsing message", __FILE__,
                  __PRETTY_FUNCTION__, __LINE__);
    if (payload.empty())
    {
        QX_PRINT("Target message is invalid (no bytes in internal buffer)");
        return false;
    }
    message.SetBytes(std::move(payload));
    return true;
}
} // namespace

bool DecodeNextMessage(tPacketReceiveBuffer &buffer, CNetworkMessage &message)
{
    return buffer.Locked([&message](auto &view) { return DecodeNextMessageIn(view, message); });
}
}
