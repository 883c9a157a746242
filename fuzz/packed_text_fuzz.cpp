// Feeds outside bytes through the packed-text decoders: base64 decoding (both
// forms), zlib inflation of the raw bytes and of the decoded bytes, and the bounded
// inflation, which agrees with the whole one within its bound.
#include "Utilities/Encoding/Base64.h"
#include "Utilities/Encoding/PackedText.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);

    std::string decoded;
    const bool decodedOk = TryBase64Decode(input, decoded);
    try
    {
        if (Base64Decode(input) != decoded || !decodedOk)
            __builtin_trap();
    }
    catch (const std::invalid_argument &)
    {
        if (decodedOk)
            __builtin_trap();
    }

    std::string inflated;
    const bool inflatedOk = DecompressBuffer(data, size, inflated);
    // A bound from the input's first byte: 0 to 255 times 64 bytes.
    const size_t bound = size == 0 ? 0 : size_t(data[0]) * 64;
    std::string bounded;
    bool tooLong = false;
    const bool boundedOk = DecompressBuffer(data, size, bounded, bound, tooLong);
    if (boundedOk && (tooLong || !inflatedOk || bounded != inflated || bounded.size() > bound))
        __builtin_trap();
    if (inflatedOk && inflated.size() <= bound && !boundedOk)
        __builtin_trap();
    if (inflatedOk && inflated.size() > bound && (boundedOk || !tooLong))
        __builtin_trap();
    if (decodedOk)
    {
        DecompressBuffer(decoded.data(), decoded.size(), inflated);
        // Whatever decodes must encode back to the same bytes.
        if (Base64Decode(Base64Encode(decoded)) != decoded)
            __builtin_trap();
    }
    return 0;
}
