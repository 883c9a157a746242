// Feeds arbitrary bytes to the PNG reader, in both the texture (RGBA) and the raw forms, and to the reader of
// bands of rows.
#include "Graphics/Management/PNG/PNGBandReader.h"
#include "Graphics/Management/PNG/PNG_In_Memory.h"
#include "Graphics/Management/PNG/load_png.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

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

    // Bands of three rows until the image ends or fails; each band holds the rows it reported.
    std::unique_ptr<CPNGBandReader> bands = CPNGBandReader::Open(std::unique_ptr<IFile, SFileCloser>(
        new PNG_In_Memory(data, size)));
    constexpr uint32_t kBandRows = 3;
    uint32_t rows = 0;
    while (bands)
    {
        uint8_t *band = bands->ReadRows(kBandRows, &rows);
        if (!band)
            break;
        volatile uint8_t last = band[static_cast<size_t>(bands->GetWidth()) * 4u * rows - 1];
        (void)last;
        free(band);
    }
    return 0;
}
