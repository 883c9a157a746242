// Feeds arbitrary bytes to the PNG reader, in both the texture (RGBA) and the raw forms.
#include "Graphics/Management/PNG/PNG_In_Memory.h"
#include "Graphics/Management/PNG/load_png.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int32_t width = 0;
    int32_t height = 0;
    uint32_t rowBytes = 0;
    free(ReadPNGFromMemory(data, size, &width, &height, &rowBytes));
    PNG_In_Memory file(data, size);
    uint8_t *rgba = ReadPNG(&file, &width, &height, true, true, true, &rowBytes);
    if (rgba)
    {
        // Touch the last byte: the buffer must hold every row it reported.
        volatile uint8_t last = rgba[static_cast<size_t>(rowBytes) * static_cast<size_t>(height) - 1];
        (void)last;
    }
    free(rgba);
    return 0;
}
