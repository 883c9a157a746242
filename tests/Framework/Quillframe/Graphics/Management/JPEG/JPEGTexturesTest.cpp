/*
 * Checks JPEG decoding from a file and from memory, on images the tests encode themselves. Both
 * forms return three bytes per pixel and report padded sides, but they round the height
 * differently, so the reported size must be used to step through the rows. The result is either a
 * buffer for the caller to free or the destination the caller passed in; broken, missing or
 * oversized input gives null and, in most of these cases, a log entry.
 */
#include "Graphics/Management/JPEG/JPEGTextures.h"

#include "Graphics/Management/TextureTypes.h"

#include "../TextureTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>

using namespace texture_test;

namespace
{
// Buffers allocated by the decoder are released with free(); unique_ptr's default delete would not
// match.
struct SFree
{
    void operator()(uint8_t *p) const { free(p); }
};
using tPixels = std::unique_ptr<uint8_t, SFree>;

// The same colour at every position, so lossy compression shifts the values very little and the
// tests can use narrow tolerances.
uint8_t Colour(int, int, int c)
{
    return static_cast<uint8_t>(c == 0 ? 200 : c == 1 ? 100 : 50);
}
}

TEST(JPEGTexturesTest, FileAndMemoryFormsPadDifferently)
{
    CTempFolder folder;
    const std::vector<uint8_t> jpeg = EncodeJPEG(30, 17, 3, Colour);
    folder.Write("Assets/photo.jpg", jpeg);
    auto fileIO = MakeFileIO(folder.Path());

    int32_t width = 0;
    int32_t height = 0;
    uint32_t size = 0;
    tPixels pixels(LoadJPEGTexture(fileIO.get(), "Assets/photo.jpg", fileIO->m_assetPolicy, &width, &height, &size));
    ASSERT_TRUE(pixels);
    // The file form rounds both sides up to a multiple of four: 30 to 32 and 17 to 20.
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 20);
    EXPECT_EQ(size, 32u * 20u * 3u);
    // Row 16, column 29 is the image's last pixel; rows keep the padded stride.
    const uint8_t *last = pixels.get() + (16 * 32 + 29) * 3;
    EXPECT_NEAR(last[0], 200, 3);
    EXPECT_NEAR(last[1], 100, 3);
    EXPECT_NEAR(last[2], 50, 3);
    EXPECT_EQ(pixels.get()[(16 * 32 + 30) * 3], 0); // padding is zero

    tPixels memory(LoadJPEGTexture(jpeg.data(), static_cast<uint32_t>(jpeg.size()), &width, &height, &size, nullptr, 0));
    ASSERT_TRUE(memory);
    EXPECT_EQ(width, 32);
    // The memory form takes the height only to the next even number, 17 to 18, while the width
    // still becomes 32.
    EXPECT_EQ(height, 18);
    EXPECT_EQ(size, 32u * 18u * 3u);

    int32_t w = 0;
    int32_t h = 0;
    // Reads the true sides, without padding.
    ASSERT_TRUE(ReadJPEGSize(jpeg.data(), static_cast<uint32_t>(jpeg.size()), &w, &h));
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 17);
}

TEST(JPEGTexturesTest, GreyscaleDecodesToThreeBytesPerPixel)
{
    const std::vector<uint8_t> jpeg = EncodeJPEG(8, 8, 1, [](int, int, int) { return uint8_t(90); });
    int32_t width = 0;
    int32_t height = 0;
    uint32_t size = 0;
    tPixels pixels(LoadJPEGTexture(jpeg.data(), static_cast<uint32_t>(jpeg.size()), &width, &height, &size, nullptr, 0));
    ASSERT_TRUE(pixels);
    EXPECT_EQ(size, 8u * 8u * 3u);
    const uint8_t *pixel = pixels.get() + (7 * 8 + 7) * 3;
    EXPECT_NEAR(pixel[0], 90, 2);
    // The single grey value is copied into all three channels, so they match exactly even where
    // compression has shifted the value.
    EXPECT_EQ(pixel[0], pixel[1]);
    EXPECT_EQ(pixel[1], pixel[2]);
}

TEST(JPEGTexturesTest, BrokenStreamsAndSmallDestinationsFail)
{
    CLogCapture log;
    const std::vector<uint8_t> jpeg = EncodeJPEG(16, 16, 3, Colour);
    int32_t width = 0;
    int32_t height = 0;
    uint32_t size = 0;

    CTempFolder folder;
    // The first half keeps the start of the stream, so decoding begins and then runs out of data.
    // The result is null, not a partly filled image.
    folder.Write("Assets/cut.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2)));
    auto fileIO = MakeFileIO(folder.Path());
    EXPECT_EQ(LoadJPEGTexture(fileIO.get(), "Assets/cut.jpg", fileIO->m_assetPolicy, &width, &height, &size), nullptr);
    EXPECT_TRUE(log.Contains("JPEG code has signaled an error"));
    EXPECT_TRUE(log.Contains("JPEG file 'Assets/cut.jpg' could not be decoded"));
    EXPECT_EQ(LoadJPEGTexture(fileIO.get(), "Assets/none.jpg", fileIO->m_assetPolicy, &width, &height, &size), nullptr);
    EXPECT_TRUE(log.Contains("Can't open JPEG 'Assets/none.jpg'."));

    // Starts with the JPEG start-of-image marker, but no valid marker follows.
    const std::vector<uint8_t> garbage = {0xFF, 0xD8, 0x00, 0x13, 0x37};
    EXPECT_EQ(LoadJPEGTexture(garbage.data(), 5, &width, &height, &size, nullptr, 0), nullptr);

    // One byte short of the padded image: refused before anything is written.
    const uint32_t needed = 16 * 16 * 3;
    std::unique_ptr<uint8_t[]> small(new uint8_t[needed - 1]);
    EXPECT_EQ(LoadJPEGTexture(jpeg.data(), static_cast<uint32_t>(jpeg.size()), &width, &height, &size, small.get(),
                              needed - 1),
              nullptr);
    // With a destination given, the returned pointer is that same buffer. It remains the caller's,
    // so it is not wrapped in tPixels, which would call free() on it.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[needed]);
    EXPECT_EQ(LoadJPEGTexture(jpeg.data(), static_cast<uint32_t>(jpeg.size()), &width, &height, &size, exact.get(),
                              needed),
              exact.get());
}

// Sides within the limit whose product is not: refused from the header.
TEST(JPEGTexturesTest, TotalPixelsAreCappedAsWellAsEachSide)
{
    std::vector<uint8_t> jpeg = EncodeJPEG(16, 16, 3, Colour);
    // The baseline frame header: marker, length, precision, then height and width.
    const uint8_t frameMarker[] = {0xFF, 0xC0};
    const auto frame = std::search(jpeg.begin(), jpeg.end(), std::begin(frameMarker), std::end(frameMarker));
    ASSERT_NE(frame, jpeg.end());
    // Two bytes of marker, two of length and one of precision come before the sides.
    const size_t sidesAt = static_cast<size_t>(frame - jpeg.begin()) + 5;
    // Height and width are stored high byte first, so even steps write the upper byte and odd ones
    // the lower. 16384 becomes 0x40, 0x00 for each side. Each side is then exactly at its limit,
    // which leaves the pixel total as the reason for refusal.
    for (size_t i = 0; i < 4; ++i)
        jpeg[sidesAt + i] = static_cast<uint8_t>(i % 2 == 0 ? kMaxTextureDimension >> 8 : kMaxTextureDimension & 0xFF);

    CLogCapture log;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t size = 0;
    EXPECT_EQ(LoadJPEGTexture(jpeg.data(), static_cast<uint32_t>(jpeg.size()), &width, &height, &size, nullptr, 0),
              nullptr);
    EXPECT_TRUE(log.Contains("Image of 16384 x 16384 is too large"));
}
