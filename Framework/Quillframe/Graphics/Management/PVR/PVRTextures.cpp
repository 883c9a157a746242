/*
 * Turns a PVRTC file, or its bytes in memory, into a malloc'ed copy of the still compressed
 * full-size level. LoadPVRTexture reads the whole file into a temporary buffer and hands it to
 * DecodePVR, which checks header, format, size limit and data length before it allocates. The out
 * parameters are written on success alone, so test the returned pointer before using them.
 */
#include "Graphics/Management/PVR/PVRTextures.h"

#include "Graphics/Management/TextureTypes.h"
#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr uint32_t kHeaderBytes = 52;
constexpr uint32_t kHeightOffset = 4;
constexpr uint32_t kWidthOffset = 8;
constexpr uint32_t kFlagsOffset = 16;
constexpr uint32_t kBlockBytes = 8;
constexpr uint32_t kMinimumBlocks = 2;

// Built byte by byte, so neither the host's byte order nor the alignment of the pointer matters:
// 00 02 00 00 gives 512.
uint32_t ReadLittleEndian(const uint8_t *bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}
}

uint32_t GetPVRLevelSize(uint32_t width, uint32_t height, uint32_t pixelFormat)
{
    // A 64 x 64 image takes 8 * 16 * 8 = 1024 bytes as PVRTC2 and 16 * 16 * 8 = 2048 as PVRTC4. A
    // 4 x 4 image is raised to 2 x 2 blocks, 32 bytes.
    const uint32_t blockWidth = pixelFormat == kPVRFormat_PVRTC2 ? 8 : 4;
    const uint32_t across = std::max(width / blockWidth, kMinimumBlocks);
    const uint32_t down = std::max(height / 4, kMinimumBlocks);
    return across * down * kBlockBytes;
}

uint8_t *DecodePVR(const uint8_t *data, uint64_t length, int32_t *width, int32_t *height, uint32_t *pixelFormat,
                   uint32_t *byteSize)
{
    if (!data || length < kHeaderBytes)
    {
        QX_PRINT("PVR data is shorter than its header");
        return nullptr;
    }
    const uint32_t h = ReadLittleEndian(data + kHeightOffset);
    const uint32_t w = ReadLittleEndian(data + kWidthOffset);
    // The low byte of the flags word holds the format; the other bits are ignored.
    const uint32_t format = ReadLittleEndian(data + kFlagsOffset) & 0xFF;
    if (format != kPVRFormat_PVRTC2 && format != kPVRFormat_PVRTC4)
    {
        QX_PRINT("PVR pixel format 0x%02x is not PVRTC", format);
        return nullptr;
    }
    if (!IsTextureSizeAllowed(w, h))
    {
        QX_PRINT("PVR image is too large (%u x %u)", w, h);
        return nullptr;
    }
    const uint32_t size = GetPVRLevelSize(w, h, format);
    // The subtraction cannot wrap because length was checked against the header first. Extra bytes
    // after the level, such as smaller mipmap levels, are accepted and not copied.
    if (length - kHeaderBytes < size)
    {
        QX_PRINT("PVR image is shorter than its header says (%u bytes of data needed)", size);
        return nullptr;
    }
    uint8_t *level = static_cast<uint8_t *>(malloc(size));
    if (!level)
        return nullptr;
    std::memcpy(level, data + kHeaderBytes, size);
    *width = static_cast<int32_t>(w);
    *height = static_cast<int32_t>(h);
    *pixelFormat = format;
    *byteSize = size;
    return level;
}

uint8_t *LoadPVRTexture(CBaseFileIO *fileIO, const std::string &path, const CFilePolicy &policy, int32_t *width,
                        int32_t *height, uint32_t *pixelFormat, uint32_t *byteSize)
{
    std::unique_ptr<IFile, SFileCloser> file(fileIO ? fileIO->OpenFile(path, policy, Read) : nullptr);
    if (!file)
        return nullptr;
    const uint64_t length = file->GetFileLength();
    if (length > UINT32_MAX)
        return nullptr;
    std::vector<uint8_t> buffer(static_cast<size_t>(length));
    file->SetPosition(0);
    // A short read counts as a failure, so DecodePVR never sees a partly filled buffer.
    if (file->ReadBytes(buffer.data(), length) != length)
        return nullptr;
    uint8_t *level = DecodePVR(buffer.data(), length, width, height, pixelFormat, byteSize);
    if (!level)
        QX_PRINT("PVR file '%s' could not be decoded (the reason is logged above).", path.c_str());
    return level;
}
