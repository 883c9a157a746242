#include "Graphics/Management/TextureTypes.h"

namespace
{
const char *const kSizeNames[] = {"Null", "Low", "High", "Tablet", "Ultra"};
const char *const kTypeExtensions[] = {"png", "pvr", "jpg", "jpng", "empty"};
constexpr int32_t kSizeCount = sizeof(kSizeNames) / sizeof(kSizeNames[0]);
constexpr int32_t kTypeCount = sizeof(kTypeExtensions) / sizeof(kTypeExtensions[0]);
}

std::string GetTextureSizeName(int32_t size)
{
    return (size >= eTextureSize_Low && size < kSizeCount) ? kSizeNames[size] : kSizeNames[0];
}

std::string GetTextureTypeExtension(int32_t type)
{
    return (type >= 0 && type < kTypeCount) ? kTypeExtensions[type] : std::string();
}

eTextureType GetTextureTypeFromExtension(const std::string &extension)
{
    for (int32_t type = 0; type < kTypeCount; ++type)
    {
        if (extension == kTypeExtensions[type])
            return static_cast<eTextureType>(type);
    }
    return eTextureType_PNG;
}
