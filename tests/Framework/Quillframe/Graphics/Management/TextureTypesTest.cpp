/*
 * Checks the lookups between texture sizes, texture types and file extensions, including what they
 * return for values outside the known ones.
 */
#include "Graphics/Management/TextureTypes.h"

#include <gtest/gtest.h>

TEST(TextureTypesTest, NamesAndExtensionsMapBothWays)
{
    EXPECT_EQ(GetTextureSizeName(eTextureSize_Low), "Low");
    EXPECT_EQ(GetTextureSizeName(eTextureSize_Ultra), "Ultra");
    EXPECT_EQ(GetTextureSizeName(0), "Null");
    EXPECT_EQ(GetTextureSizeName(5), "Null");
    EXPECT_EQ(GetTextureTypeExtension(eTextureType_JPEG), "jpg");
    EXPECT_EQ(GetTextureTypeExtension(eTextureType_None), "empty");
    EXPECT_EQ(GetTextureTypeExtension(9), "");
    EXPECT_EQ(GetTextureTypeFromExtension("jpng"), eTextureType_JPNG);
    // Upper case does not match "jpg"; the lookup gives PNG instead.
    EXPECT_EQ(GetTextureTypeFromExtension("JPG"), eTextureType_PNG);
    EXPECT_EQ(GetTextureTypeFromExtension("pvr"), eTextureType_PVR);
}
