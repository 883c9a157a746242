/*
 * Converts small images with known pixels and compares the raw output with values worked out by
 * hand. Each source goes through ConvertPixels with a source format, a target format, a width and
 * a height, and the result is read as bytes or, by way of Words, as 16-bit values. Rows from RGBA
 * sources are padded to an even width, which decides how much output a test may read.
 */
#include "Utilities/Images/PixelConversion.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<uint16_t> Words(const uint8_t *bytes, size_t count)
{
    std::vector<uint16_t> words(count);
    // Copying avoids reading the byte buffer through a pointer of another type or alignment. The
    // words come out in the machine's own byte order.
    std::memcpy(words.data(), bytes, count * sizeof(uint16_t));
    return words;
}
}

TEST(PixelConversion, SinglePixelsFromRGBA)
{
    struct Case
    {
        const char *name;
        uint8_t pixel[4];
        ePixelFormat target;
        uint8_t expected[2];
    };
    // Grey is the mean of the channels: (30 + 60 + 90) / 3 = 60. The premultiplied form scales it
    // by alpha, 60 * 128 / 255, which gives 30 after truncation, and alpha itself stays 128.
    const Case cases[] = {
        {"white 4444", {255, 255, 255, 255}, ePixelFormat_RGBA_4444, {0xFF, 0xFF}},
        {"white 565", {255, 255, 255, 255}, ePixelFormat_RGB_565, {0xFF, 0xFF}},
        {"white grey", {255, 255, 255, 255}, ePixelFormat_GA_88, {255, 255}},
        {"grey", {30, 60, 90, 128}, ePixelFormat_GA_88, {60, 128}},
        {"premultiplied grey", {30, 60, 90, 128}, ePixelFormat_GA_88_PreMult, {30, 128}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Width 2 so that no filler pixel follows.
        const uint8_t source[8] = {c.pixel[0], c.pixel[1], c.pixel[2], c.pixel[3],
                                   c.pixel[0], c.pixel[1], c.pixel[2], c.pixel[3]};
        const PIXEL_CONVERSION::tPixelBuffer out =
            PIXEL_CONVERSION::ConvertPixels(source, ePixelFormat_RGBA_8888, c.target, 2, 1);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out.get()[0], c.expected[0]);
        EXPECT_EQ(out.get()[1], c.expected[1]);
    }
}

TEST(PixelConversion, PacksChannelsIntoWords)
{
    // r 0x12, g 0x34, b 0x56, a 0x78: 4444 keeps the high nibbles, 565 the top 5/6/5 bits.
    const uint8_t source[8] = {0x12, 0x34, 0x56, 0x78, 0xF8, 0xFC, 0xF8, 0x00};
    const auto quad = PIXEL_CONVERSION::ConvertPixels(source, ePixelFormat_RGBA_8888, ePixelFormat_RGBA_4444, 2, 1);
    // The high nibbles 1, 3, 5 and 7 form 0x1357, red on top and alpha lowest. The second pixel
    // has alpha 0, hence 0xFFF0.
    EXPECT_EQ(Words(quad.get(), 2), (std::vector<uint16_t>{0x1357, 0xFFF0}));
    const auto wide = PIXEL_CONVERSION::ConvertPixels(source, ePixelFormat_RGBA_8888, ePixelFormat_RGB_565, 2, 1);
    // The first pixel works out as 2 << 11 | 13 << 5 | 10, which is 0x11AA. The second fills all
    // 16 bits because alpha is dropped.
    EXPECT_EQ(Words(wide.get(), 2), (std::vector<uint16_t>{(0x12 >> 3) << 11 | (0x34 >> 2) << 5 | (0x56 >> 3), 0xFFFF}));
}

TEST(PixelConversion, OddRGBAWidthsRepeatTheLastPixelOfEachRow)
{
    // 3 x 2: rows red, green, blue and then black, white, grey.
    const uint8_t source[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                              0, 0, 0, 255, 255, 255, 255, 255, 128, 128, 128, 255};
    const auto out = PIXEL_CONVERSION::ConvertPixels(source, ePixelFormat_RGBA_8888, ePixelFormat_RGB_565, 3, 2);
    ASSERT_NE(out, nullptr);
    // Each row of 3 takes up 4 words, so there are 8 words for 6 pixels, and the second row starts
    // at word 4. Grey 128 becomes 16, 32 and 16 in 5/6/5 bits, which is 0x8410.
    EXPECT_EQ(Words(out.get(), 8),
              (std::vector<uint16_t>{0xF800, 0x07E0, 0x001F, 0x001F, 0x0000, 0xFFFF, 0x8410, 0x8410}));

    const auto grey = PIXEL_CONVERSION::ConvertPixels(source, ePixelFormat_RGBA_8888, ePixelFormat_GA_88, 3, 1);
    ASSERT_NE(grey, nullptr);
    // Pure red, green and blue each give 255 / 3 = 85, so the channels weigh the same. The fourth
    // pair is the repeated blue pixel.
    const uint8_t expected[] = {85, 255, 85, 255, 85, 255, 85, 255};
    EXPECT_EQ(std::memcmp(grey.get(), expected, sizeof(expected)), 0);
}

TEST(PixelConversion, RGBRowsStayTightlyPacked)
{
    // 3 x 2 RGB: no filler pixels.
    const uint8_t source[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 8, 4, 8};
    const auto out = PIXEL_CONVERSION::ConvertPixels(source, ePixelFormat_RGB_888, ePixelFormat_RGB_565, 3, 2);
    ASSERT_NE(out, nullptr);
    // Six pixels give exactly six words, so the second row starts at word 3. The last pixel, 8, 4,
    // 8, sets just the lowest bit of each channel: 0x0821.
    EXPECT_EQ(Words(out.get(), 6), (std::vector<uint16_t>{0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x0821}));
}

TEST(PixelConversion, UnsupportedPairsAreLoggedAndGiveNull)
{
    CLogCapture output;
    const uint8_t source[16] = {};
    EXPECT_EQ(PIXEL_CONVERSION::ConvertPixels(source, ePixelFormat_RGBA_8888, ePixelFormat_RGBA_5551, 2, 2), nullptr);
    EXPECT_EQ(PIXEL_CONVERSION::ConvertPixels(source, ePixelFormat_RGB_888, ePixelFormat_GA_88, 2, 2), nullptr);
    // Equal source and target formats are refused too; the pixels are not simply copied.
    EXPECT_EQ(PIXEL_CONVERSION::ConvertPixels(source, ePixelFormat_RGBA_8888, ePixelFormat_RGBA_8888, 2, 2), nullptr);
    ASSERT_EQ(output.Size(), 3u);
    // The number in the message is the source format, not the target that had no conversion.
    EXPECT_NE(output.Lines()[0].find("Unhandled source pixel format: 1."), std::string::npos);
    EXPECT_NE(output.Lines()[1].find("Unhandled source pixel format: 4."), std::string::npos);
}
