/*
 * Builds RGBA pixels from a file that joins a JPEG for colour and a PNG for alpha. The trailer
 * locates the two images; the alpha is decoded first, and the JPEG's header must agree with its
 * size before the colour is decoded. The JPEG goes straight into the front of the final RGBA
 * buffer, is spread there to four bytes a pixel, and then receives the alpha. The file loader only
 * reads the bytes and passes them to DecodeJPNG.
 */
#include "Graphics/Management/JPNG/JPNGTextures.h"

#include "Graphics/Management/JPEG/JPEGTextures.h"
#include "Graphics/Management/PNG/load_png.h"
#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "Platform/Shared/DebugStream.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
constexpr uint64_t kTrailerBytes = 16;
constexpr int kRGB = 3;
constexpr int kRGBA = 4;

uint32_t ReadLittleEndian(const uint8_t *bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The pixel buffers come from malloc or calloc, so the smart pointers must release them with free,
// not delete.
struct SFree
{
    void operator()(uint8_t *bytes) const { free(bytes); }
};
}

uint8_t *DecodeJPNG(const uint8_t *data, uint64_t length, int32_t *width, int32_t *height, uint32_t *byteSize)
{
    if (!data || length < kTrailerBytes)
    {
        QX_PRINT("JPNG is too short for its trailer");
        return nullptr;
    }
    const uint8_t *trailer = data + length - kTrailerBytes;
    const uint64_t jpegBytes = ReadLittleEndian(trailer);
    const uint64_t pngBytes = ReadLittleEndian(trailer + 4);
    // The sum is taken in 64 bits, so two large 32-bit sizes cannot wrap past this check. It keeps
    // both images in front of the trailer: a 100-byte file leaves 84 bytes for them, and a smaller
    // sum is accepted too.
    if (jpegBytes + pngBytes > length - kTrailerBytes)
    {
        QX_PRINT("JPNG trailer sizes %llu + %llu exceed the file", static_cast<unsigned long long>(jpegBytes),
                 static_cast<unsigned long long>(pngBytes));
        return nullptr;
    }

    int32_t w = 0;
    int32_t h = 0;
    uint32_t alphaRowBytes = 0;
    std::unique_ptr<uint8_t, SFree> alpha(ReadPNGFromMemory(data + jpegBytes, pngBytes, &w, &h, &alphaRowBytes));
    if (!alpha)
        return nullptr;
    // ReadPNGFromMemory neither widens grey to RGB nor adds a filler, so one byte per pixel is
    // left only for plain grey. Grey with alpha would give 2 x w and RGB 3 x w.
    if (alphaRowBytes != static_cast<uint32_t>(w))
    {
        QX_PRINT("JPNG alpha image is not 8-bit grey");
        return nullptr;
    }

    int32_t colourWidth = 0;
    int32_t colourHeight = 0;
    if (!ReadJPEGSize(data, static_cast<uint32_t>(jpegBytes), &colourWidth, &colourHeight))
        return nullptr;
    // Both sizes are unpadded here. They must match because the buffer is sized from the alpha
    // image and the copy below indexes both images with the same rows and columns.
    if (colourWidth != w || colourHeight != h)
    {
        QX_PRINT("JPNG colour image (%d x %d) and alpha image (%d x %d) differ in size", colourWidth, colourHeight,
                 w, h);
        return nullptr;
    }

    // Must use the same padding as the memory form of LoadJPEGTexture, or its rows would not line
    // up with this buffer.
    const int32_t paddedWidth = w + w % 4;
    const int32_t paddedHeight = h + h % 4;
    const size_t pixels = static_cast<size_t>(paddedWidth) * static_cast<size_t>(paddedHeight);
    const uint32_t size = static_cast<uint32_t>(pixels * kRGBA);
    std::unique_ptr<uint8_t, SFree> rgba(static_cast<uint8_t *>(calloc(size == 0 ? 1 : size, 1)));
    if (!rgba)
        return nullptr;

    int32_t jpegWidth = 0;
    int32_t jpegHeight = 0;
    uint32_t jpegSize = 0;
    // The JPEG needs three quarters of the buffer. The returned pointer is rgba itself, so it is
    // only tested for null and not owned a second time.
    if (!LoadJPEGTexture(data, static_cast<uint32_t>(jpegBytes), &jpegWidth, &jpegHeight, &jpegSize, rgba.get(),
                         size))
        return nullptr;

    // Widen RGB to RGBA in place, from the last pixel back so nothing is overwritten before it is read.
    uint8_t *out = rgba.get();
    for (size_t i = pixels; i-- > 0;)
    {
        out[i * kRGBA + 0] = out[i * kRGB + 0];
        out[i * kRGBA + 1] = out[i * kRGB + 1];
        out[i * kRGBA + 2] = out[i * kRGB + 2];
        out[i * kRGBA + 3] = 0;
    }
    // The alpha rows are w bytes apart, the output rows paddedWidth pixels. With w = 5 and
    // paddedWidth = 6, the first alpha byte of row 1 is read at 5 and written at 6 * 4 + 3 = 27.
    // Padding pixels keep alpha 0.
    for (int32_t row = 0; row < h; ++row)
    {
        for (int32_t column = 0; column < w; ++column)
        {
            out[(static_cast<size_t>(row) * paddedWidth + column) * kRGBA + 3] =
                alpha.get()[static_cast<size_t>(row) * w + column];
        }
    }

    *width = paddedWidth;
    *height = paddedHeight;
    *byteSize = size;
    return rgba.release();
}

uint8_t *LoadJPNGTexture(CBaseFileIO *fileIO, const std::string &name, const CFilePolicy &policy, int32_t *width,
                         int32_t *height, uint32_t *byteSize)
{
    std::unique_ptr<IFile, SFileCloser> file(fileIO ? fileIO->OpenFile(name, policy, Read) : nullptr);
    if (!file)
    {
        QX_PRINT("Can't open JPNG '%s'.\n", name.c_str());
        return nullptr;
    }
    const uint64_t length = file->GetFileLength();
    // DecodeJPNG passes the JPEG's length on as 32 bits, and the whole file is held in memory.
    if (length > UINT32_MAX)
    {
        QX_PRINT("Can't open JPNG '%s'.\n", name.c_str());
        return nullptr;
    }
    std::vector<uint8_t> buffer(static_cast<size_t>(length));
    file->SetPosition(0);
    if (file->ReadBytes(buffer.data(), length) != length)
    {
        QX_PRINT("Can't open JPNG '%s'.\n", name.c_str());
        return nullptr;
    }
    uint8_t *pixels = DecodeJPNG(buffer.data(), length, width, height, byteSize);
    if (!pixels)
        QX_PRINT("JPNG file '%s' could not be decoded (the reason is logged above).", name.c_str());
    return pixels;
}
