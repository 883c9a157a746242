// Feeds arbitrary bytes to the JPEG reader, into a new buffer and into a fixed-size destination.
#include "Graphics/Management/JPEG/JPEGTextures.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int32_t width = 0;
    int32_t height = 0;
    uint32_t bytes = 0;
    const uint32_t length = static_cast<uint32_t>(size);
    uint8_t *pixels = LoadJPEGTexture(data, length, &width, &height, &bytes, nullptr, 0);
    if (pixels)
    {
        volatile uint8_t last = pixels[bytes - 1];
        (void)last;
    }
    free(pixels);
    std::vector<uint8_t> destination(64 * 64 * 3);
    LoadJPEGTexture(data, length, &width, &height, &bytes, destination.data(),
                    static_cast<uint32_t>(destination.size()));
    ReadJPEGSize(data, length, &width, &height);
    return 0;
}
