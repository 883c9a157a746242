/*
 * Manages the pixel buffer of one texture and copies rectangles in and out of it. Whether the
 * buffer is freed hangs on GetKeepPixels, which the destructor, the move assignment and the
 * setters ask before releasing anything. GetPixels and SetPixels share one clipping routine and
 * differ in the direction of the copy. Nothing here takes a lock; just the texture id is atomic,
 * so other fields need the caller's locking when threads share a texture.
 */
#include "Graphics/Management/Texture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{
// Calls copyRow(offset in the pixel data, offset in the caller's buffer, bytes) for each row of the w x h
// rectangle at (x, y) that lies inside the image and the data it holds.
template <typename CopyRow>
void VisitRectangle(const CTexture &texture, int32_t x, int32_t y, int32_t w, int32_t h, CopyRow copyRow)
{
    const int32_t width = texture.GetWidth();
    const int32_t height = texture.GetHeight();
    const int32_t bytesPerPixel = texture.GetBytesPerPixel();
    // A negative x or y copies nothing at all instead of being clipped. Since x is at least 0 and
    // below width, the width is positive here and rowBytes cannot be 0 in the division below.
    if (!texture.GetPixelData() || bytesPerPixel == 0 || w < 1 || x < 0 || y < 0 || x >= width || height < 1)
        return;
    const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
    // Pixels handed over without a size are the owner's width x height image.
    const size_t available = texture.GetDataSize() != 0 ? texture.GetDataSize() : rowBytes * height;
    // Limits the copy to complete rows actually held, which matters for a band: y then counts from
    // the first row of the buffer, not of the image.
    const size_t rows = std::min<size_t>(height, available / rowBytes);
    // Clipped at the right edge, while the caller's rows keep their full stride: in a 10 pixel
    // wide RGBA image, x = 8 and w = 4 copy 8 bytes per row into rows 16 bytes apart.
    const size_t columnBytes = static_cast<size_t>(std::min(w, width - x)) * bytesPerPixel;
    for (int32_t row = 0; row < h && static_cast<size_t>(y) + row < rows; ++row)
        copyRow((static_cast<size_t>(y) + row) * rowBytes + static_cast<size_t>(x) * bytesPerPixel,
                static_cast<size_t>(row) * w * bytesPerPixel, columnBytes);
}
}

CTexture::CTexture(const std::string &name, const std::string &path, eTextureType type, eTextureSize sizeClass,
                   bool premultiply, CTexture *fallback)
    : m_name(name), m_path(path), m_type(type), m_sizeClass(sizeClass), m_premultiply(premultiply),
      m_fallback(fallback)
{
    // The other types keep the RGBA defaults of the members.
    if (type == eTextureType_JPEG)
    {
        m_sourceFormat = ePixelFormat_RGB_888;
        m_targetFormat = ePixelFormat_RGB_888;
    }
}

CTexture::~CTexture()
{
    if (!GetKeepPixels())
        free(m_pixelData);
}

CTexture::CTexture(CTexture &&other) noexcept
{
    *this = std::move(other);
}

// The old buffer must be released before the type and keep flag are overwritten, because they
// decide whether this object owned it. The source loses its pixel pointer and partial texture id,
// so the two records cannot both release them; its texture id is left in place.
CTexture &CTexture::operator=(CTexture &&other) noexcept
{
    if (this == &other)
        return *this;
    if (!GetKeepPixels())
        free(m_pixelData);
    CReferenceCounted::operator=(other);
    m_name = std::move(other.m_name);
    m_memorySize = other.m_memorySize;
    m_width = other.m_width;
    m_height = other.m_height;
    m_pixelData = other.m_pixelData;
    other.m_pixelData = nullptr;
    m_path = std::move(other.m_path);
    m_type = other.m_type;
    m_sizeClass = other.m_sizeClass;
    m_state = other.m_state;
    m_dataSize = other.m_dataSize;
    other.m_dataSize = 0;
    m_location = other.m_location;
    m_textureID.store(other.GetTextureID(), std::memory_order_relaxed);
    m_bandFirstRow = other.m_bandFirstRow;
    m_bandRows = other.m_bandRows;
    m_partialTextureID = other.m_partialTextureID;
    other.m_partialTextureID = 0;
    m_keepPixels = other.m_keepPixels;
    m_premultiply = other.m_premultiply;
    m_wrap = other.m_wrap;
    m_sourceFormat = other.m_sourceFormat;
    m_targetFormat = other.m_targetFormat;
    m_fallback = other.m_fallback;
    return *this;
}

void CTexture::SetPixelData(uint8_t *pixels, uint32_t dataSize)
{
    // Passing the current buffer again just updates the size; freeing it first would leave a
    // dangling pointer.
    if (m_pixelData != pixels && !GetKeepPixels())
        free(m_pixelData);
    m_pixelData = pixels;
    m_dataSize = dataSize;
}

void CTexture::FreePixelData()
{
    if (GetKeepPixels())
        return;
    free(m_pixelData);
    m_pixelData = nullptr;
    m_dataSize = 0;
}

// The keep test applies to the previous buffer, so it has to run before the flag is set.
// Afterwards the texture frees neither this buffer nor a later one. A 16 x 16 image records 16 *
// 16 * 4 = 1024 bytes.
void CTexture::SetKeptPixels(uint8_t *pixels, int32_t width, int32_t height)
{
    if (m_pixelData != pixels && !GetKeepPixels())
        free(m_pixelData);
    m_pixelData = pixels;
    SetSize(width, height);
    m_dataSize = pixels ? m_width * m_height * 4u : 0u;
    m_keepPixels = true;
}

void CTexture::SetTextureID(uint32_t id)
{
    // The fallback's id is copied at this moment; a later change of the fallback's id does not
    // reach this texture until the id is set again.
    m_textureID.store((id == 0 && m_fallback) ? m_fallback->GetTextureID() : id, std::memory_order_relaxed);
}

int32_t CTexture::GetBytesPerPixel() const
{
    // Compressed pixels have no per-pixel layout.
    if (m_type == eTextureType_PVR)
        return 0;
    switch (m_sourceFormat)
    {
    case ePixelFormat_RGBA_8888:
        return 4;
    case ePixelFormat_RGB_888:
        return 3;
    case ePixelFormat_RGBA_4444:
    case ePixelFormat_RGBA_5551:
    case ePixelFormat_RGB_565:
    case ePixelFormat_GA_88:
    case ePixelFormat_GA_88_PreMult:
        return 2;
    default:
        return 0;
    }
}

// The destination needs room for w x h pixels. Parts of it that correspond to clipped pixels are
// left unwritten.
void CTexture::GetPixels(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t *destination) const
{
    if (destination == nullptr)
        return;
    const uint8_t *pixels = GetPixelData();
    VisitRectangle(*this, x, y, w, h, [&](size_t pixel, size_t buffer, size_t bytes) {
        std::memcpy(destination + buffer, pixels + pixel, bytes);
    });
}

// Changes the memory copy alone; CTextureLoader::TexturePixelsChanged is what tells the listeners
// about it.
void CTexture::SetPixels(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t *source)
{
    if (source == nullptr)
        return;
    uint8_t *pixels = GetPixelData();
    VisitRectangle(*this, x, y, w, h, [&](size_t pixel, size_t buffer, size_t bytes) {
        std::memcpy(pixels + pixel, source + buffer, bytes);
    });
}
