/*
 * Checks CTexture by itself, without manager or loader: its starting values, the fallback for id 0
 * and the copying of pixel rectangles. GetPixels and SetPixels work on whichever pixels the
 * texture was given, either a caller's buffer through SetKeptPixels or a malloc'ed block through
 * SetPixelData. Both clip the rectangle to the image and to the data present.
 */
#include "Graphics/Management/Texture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

TEST(TextureTest, NewTexturesStartUnusedWithTheirTypesFormats)
{
    CTexture png("a", "a.png", eTextureType_PNG, eTextureSize_High, true, nullptr);
    // The largest int32_t stands for "not used yet", so it differs from a count of 0.
    EXPECT_EQ(png.GetUseCount(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(png.GetState(), eTextureState_New);
    EXPECT_EQ(png.GetLocation(), Asset);
    EXPECT_EQ(png.GetSourceFormat(), ePixelFormat_RGBA_8888);
    EXPECT_FALSE(png.GetKeepPixels());
    CTexture jpeg("b", "b.jpg", eTextureType_JPEG, eTextureSize_Low, false, nullptr);
    // The formats follow from the type given to the constructor: four channels for PNG, three for
    // JPEG, whose target starts out equal to its source.
    EXPECT_EQ(jpeg.GetSourceFormat(), ePixelFormat_RGB_888);
    EXPECT_EQ(jpeg.GetTargetFormat(), ePixelFormat_RGB_888);
}

TEST(TextureTest, IdZeroTakesTheFallbacksId)
{
    CTexture fallback;
    fallback.SetTextureID(9);
    CTexture texture("t", "t.png", eTextureType_PNG, eTextureSize_Low, false, &fallback);
    // Id 0 counts as "no texture of its own", so 9 comes from the fallback. Without a fallback, as
    // in the last case, 0 stays 0.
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
    // The texture works directly on this buffer, so the later SetPixels shows up in pixels. The
    // vector is declared first and therefore outlives the texture.
    texture.SetKeptPixels(pixels.data(), 3, 2);

    std::vector<uint8_t> out(2 * 2 * 4, 0xEE);
    // The rectangle covers x 2 to 3 and y 1 to 2. Pixel (2, 1) has index 1 * 3 + 2 = 5; 0xEE
    // cannot be mistaken for an image value, as those end at 5.
    texture.GetPixels(2, 1, 2, 2, out.data());
    // Only (2, 1) lies inside; the rest of the destination is untouched.
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[4], 0xEE);
    EXPECT_EQ(out[8], 0xEE);
    texture.GetPixels(3, 0, 1, 1, out.data()); // x beyond the width: nothing
    EXPECT_EQ(out[0], 5);

    const std::vector<uint8_t> source(2 * 2 * 4, 0x77);
    texture.SetPixels(1, 1, 2, 2, source.data());
    // Indices 4 and 5 are (1, 1) and (2, 1), the part inside the image. Index 3 to the left and
    // index 2 above must keep their values.
    EXPECT_EQ(pixels[4 * 4], 0x77);
    EXPECT_EQ(pixels[5 * 4], 0x77);
    EXPECT_EQ(pixels[3 * 4], 3);
    EXPECT_EQ(pixels[2 * 4], 2);
}

namespace
{
// A texture of the type holding a malloc'ed copy of the bytes as its decoded pixels.
void GiveDecodedPixels(CTexture &texture, int32_t width, int32_t height, const std::vector<uint8_t> &bytes)
{
    // The block passes to the texture, and the tests do not free it. Its length is independent of
    // width and height, which allows data shorter than the image.
    auto *pixels = static_cast<uint8_t *>(malloc(bytes.size()));
    std::memcpy(pixels, bytes.data(), bytes.size());
    texture.SetSize(width, height);
    texture.SetPixelData(pixels, static_cast<uint32_t>(bytes.size()));
}
}

TEST(TextureTest, PixelRectanglesFollowTheDecodedFormat)
{
    // A decoded JPEG: 2 x 2, three bytes per pixel, byte value = its offset.
    CTexture jpeg("j", "j.jpg", eTextureType_JPEG, eTextureSize_Low, false, nullptr);
    GiveDecodedPixels(jpeg, 2, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    EXPECT_EQ(jpeg.GetBytesPerPixel(), 3);
    std::vector<uint8_t> out(2 * 2 * 3, 0xEE);
    jpeg.GetPixels(0, 0, 2, 2, out.data());
    EXPECT_EQ(out, (std::vector<uint8_t> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    const std::vector<uint8_t> white = {0xFF, 0xFE, 0xFD};
    jpeg.SetPixels(1, 1, 1, 1, white.data());
    // A row takes 2 * 3 = 6 bytes, so pixel (1, 1) starts at 6 + 3 = 9. Bytes 6 to 8 belong to its
    // left neighbour.
    EXPECT_EQ(std::vector<uint8_t>(jpeg.GetPixelData() + 6, jpeg.GetPixelData() + 12),
              (std::vector<uint8_t> {6, 7, 8, 0xFF, 0xFE, 0xFD}));

    // Data shorter than the image: only the rows it holds are read or written.
    CTexture truncated("t", "t.png", eTextureType_PNG, eTextureSize_Low, false, nullptr);
    // A 1 x 2 image at four bytes per pixel needs 8 bytes, but 4 are given: row 0 exists and row 1
    // does not.
    GiveDecodedPixels(truncated, 1, 2, {1, 2, 3, 4});
    std::vector<uint8_t> rows(2 * 4, 0xEE);
    truncated.GetPixels(0, 0, 1, 2, rows.data());
    EXPECT_EQ(rows, (std::vector<uint8_t> {1, 2, 3, 4, 0xEE, 0xEE, 0xEE, 0xEE}));
    const std::vector<uint8_t> two(2 * 4, 9);
    truncated.SetPixels(0, 0, 1, 2, two.data());
    EXPECT_EQ(std::vector<uint8_t>(truncated.GetPixelData(), truncated.GetPixelData() + 4),
              (std::vector<uint8_t> {9, 9, 9, 9}));

    // Compressed pixels have no pixel rectangles.
    CTexture pvr("p", "p.pvr", eTextureType_PVR, eTextureSize_Low, false, nullptr);
    // 64 pixels in 32 bytes is half a byte each, which whole bytes per pixel cannot express. The
    // size is reported as 0, and both copies do nothing.
    GiveDecodedPixels(pvr, 8, 8, std::vector<uint8_t>(32, 5));
    EXPECT_EQ(pvr.GetBytesPerPixel(), 0);
    std::vector<uint8_t> untouched(8 * 8 * 4, 0xEE);
    pvr.GetPixels(0, 0, 8, 8, untouched.data());
    EXPECT_EQ(untouched, std::vector<uint8_t>(8 * 8 * 4, 0xEE));
    pvr.SetPixels(0, 0, 8, 8, untouched.data());
    EXPECT_EQ(std::vector<uint8_t>(pvr.GetPixelData(), pvr.GetPixelData() + 32), std::vector<uint8_t>(32, 5));
}
