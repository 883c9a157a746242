// Feeds outside text to the compressed-text decoder: whatever decodes must encode and decode back to itself,
// and a forged bit count must not reach past the payload.
#include "Game/Profile/CompressedText.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    const std::string decoded = DecodeCompressedText(input);
    if (!decoded.empty() && DecodeCompressedText(EncodeCompressedText(decoded)) != decoded)
        __builtin_trap();
    if (DecodeCompressedText(EncodeCompressedText(input)) != input)
        __builtin_trap();
    return 0;
}
