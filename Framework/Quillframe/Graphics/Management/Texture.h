#pragma once

#include "Graphics/Management/ReferenceCounted.h"
#include "Graphics/Management/TextureTypes.h"
#include "IO/File/FilePolicy.h"
#include "Utilities/Images/PixelFormat.h"

#include <atomic>
#include <cstdint>
#include <string>

// One image known to the texture manager: its file, type and formats, its
// decoded pixels while it is being loaded, and the GL texture once uploaded.
//
// The loader thread, the render thread and the main thread all touch a
// texture; the texture loader's queue lock guards the state, pixels, sizes and
// id while a load is under way (see CTextureLoader).
class CTexture : public CReferenceCounted
{
public:
    // A texture without a file whose pixels are filled in by its owner.
    CTexture() = default;
    CTexture(const std::string &name, const std::string &path, eTextureType type, eTextureSize sizeClass,
             bool premultiply, CTexture *fallback);
    // Frees the pixel data unless its owner keeps it.
    ~CTexture() override;

    CTexture(const CTexture &) = delete;
    CTexture &operator=(const CTexture &) = delete;
    // The pixel data moves with the record.
    CTexture(CTexture &&other) noexcept;
    CTexture &operator=(CTexture &&other) noexcept;

    const std::string &GetName() const { return m_name; }
    const std::string &GetPath() const { return m_path; }
    eTextureType GetType() const { return m_type; }
    eTextureSize GetSizeClass() const { return m_sizeClass; }

    eTextureState GetState() const { return m_state; }
    void SetState(eTextureState state) { m_state = state; }

    int32_t GetWidth() const { return static_cast<int32_t>(m_width); }
    int32_t GetHeight() const { return static_cast<int32_t>(m_height); }
    void SetSize(int32_t width, int32_t height)
    {
        m_width = static_cast<uint32_t>(width);
        m_height = static_cast<uint32_t>(height);
    }

    // Malloc'ed, owned by the texture; null when none.
    uint8_t *GetPixelData() const { return static_cast<uint8_t *>(m_pixelData); }
    uint32_t GetDataSize() const { return m_dataSize; }
    // Takes ownership of the malloc'ed buffer, freeing the previous one unless
    // the pixels are kept.
    void SetPixelData(uint8_t *pixels, uint32_t dataSize);
    // Frees and clears the pixel data unless it is kept.
    void FreePixelData();

    // Supplies pixels made in memory (RGBA, width x height x 4) that the caller
    // keeps owning. They survive uploads so that SetPixels and the
    // pixels-changed event can work on them.
    void SetKeptPixels(uint8_t *pixels, int32_t width, int32_t height);
    // Kept pixels belong to the texture's owner: never freed by the texture or
    // the uploader. A texture without a file (type none) always keeps its
    // pixels: they are its only source.
    bool GetKeepPixels() const { return m_keepPixels || m_type == eTextureType_None; }

    // The GL name; 0 takes the fallback texture's id when there is one. Between
    // decoding and upload a PVR texture holds its PVR pixel-format code here.
    void SetTextureID(uint32_t id);
    uint32_t GetTextureID() const { return m_textureID.load(std::memory_order_relaxed); }

    // A large image is decoded and uploaded in bands of rows: the pixel data then holds rows [first, first +
    // count) of the width x height image. A count of 0: the pixel data is the whole image.
    void SetBand(uint32_t firstRow, uint32_t rowCount)
    {
        m_bandFirstRow = firstRow;
        m_bandRows = rowCount;
    }
    uint32_t GetBandFirstRow() const { return m_bandFirstRow; }
    uint32_t GetBandRows() const { return m_bandRows; }
    // Bands follow the one held.
    bool HasMoreBands() const { return m_bandRows != 0 && m_bandFirstRow + m_bandRows < m_height; }
    // The platform's texture the bands go into until the last one gives it its id; 0 when none. Render thread.
    uint32_t GetPartialTextureID() const { return m_partialTextureID; }
    void SetPartialTextureID(uint32_t id) { m_partialTextureID = id; }

    eFileLocation GetLocation() const { return m_location; }
    void SetLocation(eFileLocation location) { m_location = location; }

    bool GetPremultiply() const { return m_premultiply; }
    // 1 repeats at the edges, anything else clamps.
    int32_t GetWrap() const { return m_wrap; }
    void SetWrap(int32_t wrap) { m_wrap = wrap; }

    ePixelFormat GetSourceFormat() const { return m_sourceFormat; }
    ePixelFormat GetTargetFormat() const { return m_targetFormat; }
    void SetSourceFormat(ePixelFormat format) { m_sourceFormat = format; }
    void SetTargetFormat(ePixelFormat format) { m_targetFormat = format; }

    CTexture *GetFallback() const { return m_fallback; }

    // Bytes of one pixel of the pixel data (its source format); 0 when the
    // pixels cannot be addressed one by one (compressed).
    int32_t GetBytesPerPixel() const;
    // Copies the w x h rectangle at (x, y) out of / into the pixel data,
    // clipped to the image and to the data held; rows of the other buffer are
    // w x GetBytesPerPixel() bytes. Nothing is copied for compressed pixels.
    void GetPixels(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t *destination) const;
    void SetPixels(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t *source);

    // Read by the asset bags and listeners.
    std::string m_name;
    // Bytes of GL memory while uploaded; set by the uploader, read by the memory tracker.
    uint32_t m_memorySize = 0;
    // Pixel size of the decoded image.
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    // Malloc'ed; owned by the texture (freed with free()) unless the pixels are kept.
    void *m_pixelData = nullptr;

private:
    std::string m_path;
    eTextureType m_type = eTextureType_None;
    eTextureSize m_sizeClass = eTextureSize_None;
    eTextureState m_state = eTextureState_New;
    uint32_t m_dataSize = 0;
    eFileLocation m_location = Asset;
    // Written by the loader and render threads, read by the render thread while a decode may be running.
    std::atomic<uint32_t> m_textureID {0};
    uint32_t m_bandFirstRow = 0;
    uint32_t m_bandRows = 0;
    uint32_t m_partialTextureID = 0;
    bool m_keepPixels = false;
    bool m_premultiply = false;
    int32_t m_wrap = 0;
    ePixelFormat m_sourceFormat = ePixelFormat_RGBA_8888;
    ePixelFormat m_targetFormat = ePixelFormat_RGBA_8888;
    CTexture *m_fallback = nullptr;
};
