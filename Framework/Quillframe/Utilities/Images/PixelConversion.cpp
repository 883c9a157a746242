/*
 * Converts images with 8-bit channels into formats of two bytes per pixel. ConvertPixels asks
 * WriterFor once for the function that suits the pair of formats, then calls it for each pixel
 * while walking source and output together. The result is a newly allocated buffer owned by the
 * caller, or null when the pair is not supported or memory runs out. Source rows are read without
 * gaps, while output rows may gain a padding pixel.
 */
#include "Utilities/Images/PixelConversion.h"

#include "Platform/Shared/DebugStream.h"

#include <cstring>

namespace
{
constexpr size_t kOutputBytesPerPixel = 2;

uint16_t ToRGBA4444(const uint8_t *p)
{
    // Keeps the top four bits of each channel, red highest: (255, 128, 0, 255) becomes 0xF80F.
    return static_cast<uint16_t>((p[0] >> 4) << 12 | (p[1] >> 4) << 8 | (p[2] >> 4) << 4 | (p[3] >> 4));
}

uint16_t ToRGB565(const uint8_t *p)
{
    // Green keeps six bits and the others five: (255, 128, 0) gives 31, 32 and 0, packed as
    // 0xFC00.
    return static_cast<uint16_t>((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3));
}

int Grey(const uint8_t *p)
{
    // A plain average, rounded down; the sum is computed as int, so it does not wrap at 255.
    return (p[0] + p[1] + p[2]) / 3;
}

// Writes one output pixel (two bytes) for one source pixel.
using tPixelWriter = void (*)(const uint8_t *source, uint8_t *target);

void WriteWord(uint16_t word, uint8_t *target)
{
    // Stores the word in the machine's own byte order, and memcpy asks no alignment of target.
    std::memcpy(target, &word, sizeof(word));
}

void WriteRGBA4444(const uint8_t *s, uint8_t *t) { WriteWord(ToRGBA4444(s), t); }
// Reads three source bytes, which lets it serve both RGBA and RGB sources.
void WriteRGB565(const uint8_t *s, uint8_t *t) { WriteWord(ToRGB565(s), t); }

void WriteGA88(const uint8_t *s, uint8_t *t)
{
    t[0] = static_cast<uint8_t>(Grey(s));
    t[1] = s[3];
}

void WriteGA88PreMult(const uint8_t *s, uint8_t *t)
{
    // Scales grey by alpha, rounding down: grey 200 with alpha 128 gives 25600 / 255 = 100.
    t[0] = static_cast<uint8_t>(Grey(s) * s[3] / 255);
    t[1] = s[3];
}

tPixelWriter WriterFor(ePixelFormat source, ePixelFormat target)
{
    if (source == ePixelFormat_RGBA_8888)
    {
        switch (target)
        {
        case ePixelFormat_RGBA_4444:
            return WriteRGBA4444;
        case ePixelFormat_RGB_565:
            return WriteRGB565;
        case ePixelFormat_GA_88:
            return WriteGA88;
        case ePixelFormat_GA_88_PreMult:
            return WriteGA88PreMult;
        default:
            return nullptr;
        }
    }
    if (source == ePixelFormat_RGB_888 && target == ePixelFormat_RGB_565)
    {
        return WriteRGB565;
    }
    return nullptr;
}
}

PIXEL_CONVERSION::tPixelBuffer PIXEL_CONVERSION::ConvertPixels(const void *source, ePixelFormat sourceFormat,
                                                               ePixelFormat targetFormat, uint32_t width,
                                                               uint32_t height)
{
    const tPixelWriter write = WriterFor(sourceFormat, targetFormat);
    if (write == nullptr)
    {
        QX_PRINT("Unhandled source pixel format: %d.", static_cast<int>(sourceFormat));
        return nullptr;
    }

    const bool fromRGBA = sourceFormat == ePixelFormat_RGBA_8888;
    // Three is right for the other case because WriterFor accepts no source besides RGBA_8888 and
    // RGB_888.
    const size_t sourceBytesPerPixel = fromRGBA ? 4 : 3;
    // Rows converted from RGBA are padded to an even number of pixels.
    const bool padRows = fromRGBA && (width % 2) == 1;
    const size_t outputRowPixels = static_cast<size_t>(width) + (padRows ? 1 : 0);

    // A 3 by 2 RGBA image has output rows of four pixels, so 4 * 2 * 2 = 16 bytes.
    tPixelBuffer output(static_cast<uint8_t *>(malloc(outputRowPixels * height * kOutputBytesPerPixel)));
    if (!output)
    {
        return nullptr;
    }

    const uint8_t *in = static_cast<const uint8_t *>(source);
    uint8_t *out = output.get();
    for (uint32_t row = 0; row < height; ++row)
    {
        for (uint32_t column = 0; column < width; ++column)
        {
            write(in, out);
            in += sourceBytesPerPixel;
            out += kOutputBytesPerPixel;
        }
        if (padRows)
        {
            // Repeats the row's last pixel as padding. An odd width is at least 1, so there is a
            // pixel to copy; in stays put because the source has no such padding.
            std::memcpy(out, out - kOutputBytesPerPixel, kOutputBytesPerPixel);
            out += kOutputBytesPerPixel;
        }
    }
    return output;
}
