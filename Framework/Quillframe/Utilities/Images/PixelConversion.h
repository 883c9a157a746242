#pragma once

#include "Utilities/Images/PixelFormat.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace PIXEL_CONVERSION
{
// Releases with free(): texture records keep pixel data as malloc'ed memory,
// so a converted buffer can be handed over with release().
struct SFreeDeleter
{
    void operator()(uint8_t *pixels) const { free(pixels); }
};
using tPixelBuffer = std::unique_ptr<uint8_t, SFreeDeleter>;

// Converts decoded pixels into the 16-bit or grey-alpha layout a texture asks
// for. Supported: RGBA_8888 to RGBA_4444, RGB_565, GA_88 or GA_88_PreMult, and
// RGB_888 to RGB_565. From RGBA_8888 an odd width gets one filler pixel per
// row (a copy of the row's last pixel) so that rows hold an even number of
// pixels. Any other pair is logged and gives null.
tPixelBuffer ConvertPixels(const void *source, ePixelFormat sourceFormat, ePixelFormat targetFormat, uint32_t width,
                           uint32_t height);
}
