// Feeds arbitrary bytes to the PVR reader.
#include "Graphics/Management/PVR/PVRTextures.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int32_t width = 0;
    int32_t height = 0;
    uint32_t format = 0;
    uint32_t bytes = 0;
    uint8_t *level = DecodePVR(data, size, &width, &height, &format, &bytes);
    // A null level means the input was refused and the other outputs go unchecked. Otherwise the
    // reported byte count must match the decoded dimensions and format exactly.
    if (level && bytes != GetPVRLevelSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height), format))
        std::abort();
    // The caller owns the decoded level; freeing null does nothing.
    free(level);
    return 0;
}
