// The loopback relay's frame decoder on arbitrary bytes in each of the three formats: the first byte picks the
// format and the size of the pieces the rest arrives in. The payloads taken out are the same whatever the
// pieces, none is longer than the bytes fed, and what the decoder holds never outgrows what was fed.
#include "servers/Relay/RelayCodec.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::vector<RelayCodec::Bytes> Decode(RelayCodec::Format format, const uint8_t *data, size_t size, size_t piece)
{
    RelayCodec::CDecoder decoder(format);
    std::vector<RelayCodec::Bytes> payloads;
    for (size_t at = 0; at < size; at += piece)
    {
        decoder.Feed(data + at, std::min(piece, size - at));
        RelayCodec::Bytes payload;
        while (decoder.Next(payload))
        {
            Check(payload.size() <= size);
            payloads.push_back(payload);
        }
        Check(decoder.GetBuffered() <= std::min(size, at + piece));
    }
    return payloads;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const RelayCodec::Format formats[] = {RelayCodec::Format::ZUVO, RelayCodec::Format::V1, RelayCodec::Format::V2};
    const RelayCodec::Format format = formats[data[0] % 3];
    const size_t piece = 1 + (data[0] / 3) % 32;
    Check(Decode(format, data + 1, size - 1, size) == Decode(format, data + 1, size - 1, piece));
    return 0;
}
