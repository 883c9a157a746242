#include "Graphics/Management/PVR/PVRTextures.h"

#include "Graphics/Management/TextureTypes.h"
#include "IO/File/BaseFileIO.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace
{
constexpr uint32_t kHeaderBytes = 52;
constexpr uint32_t kHeightOffset = 4;
constexpr uint32_t kWidthOffset = 8;
constexpr uint32_t kFlagsOffset = 16;
constexpr uint32_t kBlockBytes = 8;
constexpr uint32_t kMinimumBlocks = 2;

uint32_t ReadLittleEndian(const uint8_t *bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

struct SFileCloser
{
    void operator()(IFile *file) const
    {
        file->Close(IFile::NoSync);
        delete file;
    }
};
}

uint32_t GetPVRLevelSize(uint32_t width, uint32_t height, uint32_t pixelFormat)
{
    const uint32_t blockWidth = pixelFormat == kPVRFormat_PVRTC2 ? 8 : 4;
    const uint32_t across = std::max(width / blockWidth, kMinimumBlocks);
    const uint32_t down = std::max(height / 4, kMinimumBlocks);
    return across * down * kBlockBytes;
}

uint8_t *LoadPVRTexture(CBaseFileIO *fileIO, const std::string &path, const CFilePolicy &policy, int32_t *width,
                        int32_t *height, uint32_t *pixelFormat, uint32_t *byteSize)
{
    std::unique_ptr<IFile, SFileCloser> file(fileIO ? fileIO->OpenFile(path, policy, Read) : nullptr);
    if (!file)
        return nullptr;

    uint8_t header[kHeaderBytes];
    const uint64_t length = file->GetFileLength();
    file->SetPosition(0);
    if (length < kHeaderBytes || file->ReadBytes(header, kHeaderBytes) != kHeaderBytes)
        return nullptr;

    const uint32_t h = ReadLittleEndian(header + kHeightOffset);
    const uint32_t w = ReadLittleEndian(header + kWidthOffset);
    const uint32_t format = ReadLittleEndian(header + kFlagsOffset) & 0xFF;
    if (format != kPVRFormat_PVRTC2 && format != kPVRFormat_PVRTC4)
        return nullptr;
    if (w > kMaxTextureDimension || h > kMaxTextureDimension)
    {
        QX_PRINT("PVR '%s' is too large (%u x %u)", path.c_str(), w, h);
        return nullptr;
    }

    const uint32_t size = GetPVRLevelSize(w, h, format);
    if (length - kHeaderBytes < size)
    {
        QX_PRINT("PVR '%s' is shorter than its header says", path.c_str());
        return nullptr;
    }
    uint8_t *data = static_cast<uint8_t *>(malloc(size));
    if (!data)
        return nullptr;
    if (file->ReadBytes(data, size) != size)
    {
        free(data);
        return nullptr;
    }
    *width = static_cast<int32_t>(w);
    *height = static_cast<int32_t>(h);
    *pixelFormat = format;
    *byteSize = size;
    return data;
}
