#pragma once

#include <cstdint>
#include <string>

// Resolution classes of texture images; the name is also the folder an image
// of that class lies in ("Assets/Textures/High/...").
enum eTextureSize : int32_t
{
    eTextureSize_None = 0, // the image lay directly in the folder
    eTextureSize_Low = 1,
    eTextureSize_High = 2,
    eTextureSize_Tablet = 3,
    eTextureSize_Ultra = 4,
};

// Image file types; the extension of each is its file suffix.
enum eTextureType : int32_t
{
    eTextureType_PNG = 0,
    eTextureType_PVR = 1,
    eTextureType_JPEG = 2,
    eTextureType_JPNG = 3,
    eTextureType_None = 4, // no file: the pixels are supplied in memory
};

// How CTextureManager::LoadTexture decodes.
enum eTextureLoadMethod : int32_t
{
    eTextureLoadMethod_Thread = 0, // on the "Tex Loader" thread
    eTextureLoadMethod_Now = 1,    // at once on the calling thread
};

// Load states of a texture.
enum eTextureState : int32_t
{
    eTextureState_New = 0,
    eTextureState_Queued = 1,
    eTextureState_Decoded = 2,
    eTextureState_Finished = 3,
    eTextureState_Failed = 4,
    eTextureState_Unloaded = 5,
};

// "Low", "High", "Tablet", "Ultra"; "Null" for any other value.
std::string GetTextureSizeName(int32_t size);
// "png", "pvr", "jpg", "jpng", "empty"; empty for any other value.
std::string GetTextureTypeExtension(int32_t type);
// The type whose extension matches exactly; PNG for any other text.
eTextureType GetTextureTypeFromExtension(const std::string &extension);

// Decoders refuse images with a side above this many pixels: no GPU of ours
// takes more, and a hostile header must not make us allocate gigabytes.
constexpr uint32_t kMaxTextureDimension = 16384;
// Nor above this many pixels in all (64 MiB as RGBA): a small file can still
// ask for sides within the limit whose product runs to gigabytes.
constexpr uint64_t kMaxTexturePixels = 4096ull * 4096ull;

// Whether an image of that size may be decoded: each side and the pixels in all within the limits above.
constexpr bool IsTextureSizeAllowed(uint64_t width, uint64_t height)
{
    return width <= kMaxTextureDimension && height <= kMaxTextureDimension && width * height <= kMaxTexturePixels;
}
