#include "Graphics/Management/Texture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

CTexture::CTexture(const std::string &name, const std::string &path, eTextureType type, eTextureSize sizeClass,
                   bool premultiply, CTexture *fallback)
    : m_name(name), m_path(path), m_type(type), m_sizeClass(sizeClass), m_premultiply(premultiply),
      m_fallback(fallback)
{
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
    m_textureID = other.m_textureID;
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
    m_textureID = (id == 0 && m_fallback) ? m_fallback->GetTextureID() : id;
}

void CTexture::GetPixels(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t *destination) const
{
    const int32_t width = GetWidth();
    if (!destination || !m_pixelData || w < 1 || x < 0 || y < 0 || x >= width)
        return;
    const int32_t columns = std::min(w, width - x);
    const uint8_t *pixels = static_cast<const uint8_t *>(m_pixelData);
    for (int32_t row = 0; row < h && y + row < GetHeight(); ++row)
    {
        const uint8_t *from = pixels + (static_cast<size_t>(y + row) * width + x) * 4;
        std::memcpy(destination + static_cast<size_t>(row) * w * 4, from, static_cast<size_t>(columns) * 4);
    }
}

void CTexture::SetPixels(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t *source)
{
    const int32_t width = GetWidth();
    if (!source || !m_pixelData || w < 1 || x < 0 || y < 0 || x >= width)
        return;
    const int32_t columns = std::min(w, width - x);
    uint8_t *pixels = static_cast<uint8_t *>(m_pixelData);
    for (int32_t row = 0; row < h && y + row < GetHeight(); ++row)
    {
        uint8_t *to = pixels + (static_cast<size_t>(y + row) * width + x) * 4;
        std::memcpy(to, source + static_cast<size_t>(row) * w * 4, static_cast<size_t>(columns) * 4);
    }
}
