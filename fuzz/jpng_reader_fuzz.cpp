// Feeds arbitrary bytes to the JPNG reader (trailer, PNG alpha, JPEG colour).
#include "Graphics/Management/JPNG/JPNGTextures.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int32_t width = 0;
    int32_t height = 0;
    uint32_t bytes = 0;
    uint8_t *pixels = DecodeJPNG(data, size, &width, &height, &bytes);
    if (pixels && static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u != bytes)
        std::abort();
    free(pixels);
    return 0;
}
