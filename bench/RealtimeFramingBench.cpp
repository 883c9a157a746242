// Decoding the realtime formats through a connection's receive buffer, against
// a plain copy of the same frame, in the same iteration: full-size frames
// arrive every frame, so the buffer's locking must stay off the per-byte path.
#include "PairedTimer.h"

#include "Networking/Protocols/Realtime/QXMulti/QXMulti.h"
#include "Networking/Protocols/Realtime/ZUVO/ZUVO.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
CNetworkMessage Payload(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>('a' + i % 26);
    CNetworkMessage message;
    message.SetBytes(std::move(bytes));
    return message;
}

// About this many bytes of frames between two reads of the thread's clock: a read costs about a microsecond
// here, as much as decoding a few small frames.
constexpr size_t kBytesPerClockRead = 1 << 20;

// Counters: ratio to a copy of the frame into a fresh vector (what a decoder
// minimally does: take the bytes and hand them over), each timed over a batch
// of frames.
template <typename Encode, typename Decode>
void DecodeFrames(benchmark::State &state, Encode encode, Decode decode)
{
    const size_t size = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> frame;
    encode(frame, Payload(size));
    const size_t batch = std::max<size_t>(1, kBytesPerClockRead / frame.size());
    auto buffer = std::make_unique<tPacketReceiveBuffer>();
    CNetworkMessage message;
    CPairedTimer timer;
    bool decoded = true;
    for (auto _ : state)
    {
        timer.Measured([&] {
            for (size_t i = 0; i < batch; ++i)
            {
                buffer->Write(frame.data(), frame.size());
                decoded = decode(*buffer, message) && decoded;
                benchmark::DoNotOptimize(message);
            }
        });
        timer.Reference([&] {
            for (size_t i = 0; i < batch; ++i)
            {
                std::vector<uint8_t> copy(frame.begin(), frame.end());
                benchmark::DoNotOptimize(copy.data());
                benchmark::ClobberMemory();
            }
        });
    }
    if (!decoded)
        state.SkipWithError("decode failed");
    timer.Report(state, static_cast<double>(frame.size() * batch));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * batch * frame.size()));
}

void BM_DecodeV1(benchmark::State &state)
{
    DecodeFrames(
        state, [](std::vector<uint8_t> &frame, const CNetworkMessage &m) { QXMulti::V1::EncodeMessage(frame, m); },
        [](tPacketReceiveBuffer &buffer, CNetworkMessage &m) { return QXMulti::V1::DecodeNextMessage(buffer, m); });
}

// The packet is decoded into, as the other formats' message is, over and over.
void BM_DecodeV2(benchmark::State &state)
{
    QXMulti::V2::SPacket packet;
    DecodeFrames(
        state, [](std::vector<uint8_t> &frame, const CNetworkMessage &m) { QXMulti::V2::EncodeData(frame, 1, 1, m); },
        [&packet](tPacketReceiveBuffer &buffer, CNetworkMessage &) {
            const bool decoded = QXMulti::V2::DecodeNextPacket(packet, buffer);
            benchmark::DoNotOptimize(packet);
            return decoded;
        });
}

void BM_DecodeZUVO(benchmark::State &state)
{
    DecodeFrames(
        state, [](std::vector<uint8_t> &frame, const CNetworkMessage &m) { ZUVO::EncodeMessage(frame, m); },
        [](tPacketReceiveBuffer &buffer, CNetworkMessage &m) { return ZUVO::DecodeNextMessage(buffer, m); });
}
}

BENCHMARK(BM_DecodeV1)->Arg(64)->Arg(32768);
BENCHMARK(BM_DecodeV2)->Arg(64)->Arg(32768);
BENCHMARK(BM_DecodeZUVO)->Arg(64)->Arg(32768);
