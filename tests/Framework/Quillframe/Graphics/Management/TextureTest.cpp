#include "Graphics/Management/Texture.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

TEST(TextureTest, NewTexturesStartUnusedWithTheirTypesFormats)
{
    CTexture png("a", "a.png", eTextureType_PNG, eTextureSize_High, true, nullptr);
    EXPECT_EQ(png.GetUseCount(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(png.GetState(), eTextureState_New);
    EXPECT_EQ(png.GetLocation(), Asset);
    EXPECT_EQ(png.GetSourceFormat(), ePixelFormat_RGBA_8888);
    EXPECT_FALSE(png.GetKeepPixels());
    CTexture jpeg("b", "b.jpg", eTextureType_JPEG, eTextureSize_Low, false, nullptr);
    EXPECT_EQ(jpeg.GetSourceFormat(), ePixelFormat_RGB_888);
    EXPECT_EQ(jpeg.GetTargetFormat(), ePixelFormat_RGB_888);
}

TEST(TextureTest, IdZeroTakesTheFallbacksId)
{
    CTexture fallback;
    fallback.SetTextureID(9);
    CTexture texture("t", "t.png", eTextureType_PNG, eTextureSize_Low, false, &fallback);
    texture.SetTextureID(0);
    EXPECT_EQ(texture.GetTextureID(), 9u);
    texture.SetTextureID(4);
    EXPECT_EQ(texture.GetTextureID(), 4u);
    CTexture alone;
    alone.SetTextureID(0);
    EXPECT_EQ(alone.GetTextureID(), 0u);
}

TEST(TextureTest, PixelRectanglesAreClippedToTheImage)
{
    // 3 x 2 image, pixel value = its index.
    std::vector<uint8_t> pixels(3 * 2 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i / 4);
    CTexture texture;
    texture.SetKeptPixels(pixels.data(), 3, 2);

    std::vector<uint8_t> out(2 * 2 * 4, 0xEE);
    texture.GetPixels(2, 1, 2, 2, out.data());
    // Only (2, 1) lies inside; the rest of the destination is untouched.
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[4], 0xEE);
    EXPECT_EQ(out[8], 0xEE);
    texture.GetPixels(3, 0, 1, 1, out.data()); // x beyond the width: nothing
    EXPECT_EQ(out[0], 5);

    const std::vector<uint8_t> source(2 * 2 * 4, 0x77);
    texture.SetPixels(1, 1, 2, 2, source.data());
    EXPECT_EQ(pixels[4 * 4], 0x77);
    EXPECT_EQ(pixels[5 * 4], 0x77);
    EXPECT_EQ(pixels[3 * 4], 3);
    EXPECT_EQ(pixels[2 * 4], 2);
}
