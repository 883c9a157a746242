// Feeds arbitrary bytes to the realtime frame decoders (ZUVO, QXMulti V1 from the ring buffer and from a plain
// array, QXMulti V2), to the legacy connection's packet buffer (ZUVO and V1) and to the latency message readers.
// The first byte picks the decoder and the chunk size in which the rest arrives.
#include "Networking/Legacy/Multiplayer/LatencyReportMessage.h"
#include "Networking/Legacy/Multiplayer/LatencyTestMessage.h"
#include "Networking/Legacy/Multiplayer/LegacyPacketBuffer.h"
#include "Networking/Protocols/Realtime/QXMulti/QXMulti.h"
#include "Networking/Protocols/Realtime/ZUVO/ZUVO.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// Aborts explicitly instead of using assert, so the checks also hold in builds that define NDEBUG.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckMessage(const CNetworkMessage &message)
{
    Check(!message.IsEmpty() && message.GetSize() <= QXMulti::kMaxPayloadLength);
}

// Drains the ring buffer until the decoder finds no further complete frame. A decoder that kept
// reporting success without consuming anything would use up the guard count and reach the abort at
// the end.
void DecodeRing(int decoder, tPacketReceiveBuffer &buffer)
{
    CNetworkMessage message;
    QXMulti::V2::SPacket packet;
    for (int guard = 0; guard < 100000; ++guard)
    {
        bool decoded = false;
        if (decoder == 0)
            decoded = ZUVO::DecodeNextMessage(buffer, message);
        else if (decoder == 1)
            decoded = QXMulti::V1::DecodeNextMessage(buffer, message);
        else
            decoded = QXMulti::V2::DecodeNextPacket(packet, buffer);
        // Between calls the cursor is back at the head.
        Check(buffer.GetOffset() == 0);
        if (!decoded)
            return;
        // Decoders 0 and 1 fill message, while V2 fills packet. Only a V2 Data packet has its
        // message checked; for the other types the session id's length is checked instead.
        if (decoder < 2)
            CheckMessage(message);
        else if (packet.type == QXMulti::V2::Data)
            CheckMessage(packet.message);
        else
            Check(packet.sessionId.size() <= QXMulti::V2::kMaxSessionIdLength);
    }
    std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // Decoders run from 0 to 6 and chunks from 1 to 32 bytes. A first byte of 43 gives decoder 1
    // (43 % 7) and chunks of 6 bytes (1 + 43 / 8), so V1 frames arrive in the ring buffer in
    // pieces.
    const int decoder = data[0] % 7;
    const size_t chunk = 1 + (data[0] >> 3);
    ++data;
    --size;

    if (decoder <= 2)
    {
        // The buffer is allocated once and reused across inputs; clearing it keeps one input's
        // leftover bytes from changing the next run.
        static auto buffer = std::make_unique<tPacketReceiveBuffer>();
        buffer->Clear();
        for (size_t at = 0; at < size; at += chunk)
        {
            const size_t count = std::min(chunk, size - at);
            buffer->Write(data + at, count);
            // Decoding after every write makes the decoder meet frames cut at chunk borders, whose
            // remainder must wait in the buffer for the next write.
            DecodeRing(decoder, *buffer);
            Check(buffer->GetLength() <= tPacketReceiveBuffer::kCapacity);
        }
    }
    else if (decoder == 3)
    {
        constexpr uint32_t kCapacity = 40960;
        static std::vector<uint8_t> array(kCapacity);
        size_t length = 0;
        for (size_t at = 0; at < size; at += chunk)
        {
            // The count is also capped by the free room, while the position still advances by a
            // whole chunk, so bytes that don't fit are dropped.
            const size_t count = std::min({chunk, size - at, kCapacity - length});
            std::copy(data + at, data + at + count, array.begin() + static_cast<std::ptrdiff_t>(length));
            length += count;
            CNetworkMessage message;
            while (QXMulti::V1::DecodeNextMessage(array.data(), kCapacity, length, message))
                CheckMessage(message);
            Check(length <= kCapacity);
            // A full array with no complete frame left could take no more input: every later count
            // would be 0. Starting over lets the rest of the input be decoded.
            if (length == kCapacity)
                length = 0;
        }
    }
    else if (decoder == 5 || decoder == 6)
    {
        static auto buffer = std::make_unique<CLegacyPacketBuffer>();
        *buffer = CLegacyPacketBuffer();
        const CLegacyPacketBuffer::tDeliver deliver = [](const uint8_t *bytes, size_t count) {
            (void)bytes;
            // A delivered frame is never empty and always shorter than the whole buffer.
            Check(count >= 1 && count < CLegacyPacketBuffer::kSize);
        };
        const CLegacyPacketBuffer::tLog log = [](const std::string &line) { Check(!line.empty()); };
        for (size_t at = 0; at < size; at += chunk)
        {
            const size_t count = std::min(chunk, size - at);
            // A refused piece is skipped without framing, and the next one is tried.
            if (!buffer->Append(data + at, count))
                continue;
            // ZUVO framing is told how many bytes were just appended; V1 framing works from the
            // buffer alone.
            if (decoder == 5)
                buffer->FrameZUVO(count, deliver, log);
            else
                buffer->FrameQXMultiV1(deliver);
            Check(buffer->GetLength() < CLegacyPacketBuffer::kSize);
        }
    }
    else
    {
        // Only decoder 4 gets here. It ignores the chunk size and hands both latency readers the
        // whole input as one message; their results don't matter, since arbitrary bytes may be
        // refused.
        CNetworkMessage received;
        received.SetBytes(data, size);
        LegacyNet::CLatencyTestMessage test;
        test.ReadFrom(received);
        LegacyNet::CLatencyReportMessage report;
        report.ReadFrom(received);
    }
    return 0;
}
