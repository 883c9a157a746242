/*
 * Checks that a JPNG, which is JPEG colour and PNG alpha joined by a 16-byte trailer, decodes into
 * one RGBA buffer, and that malformed ones give null. The small cases build both parts in memory,
 * join them with MakeJPNG and decode them through a file with LoadJPNGTexture or directly with
 * DecodeJPNG. The last test reads the game's own boards from the source tree and compares them
 * with the sizes in their XML sheets.
 */
#include "Graphics/Management/JPNG/JPNGTextures.h"

#include "../TextureTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace texture_test;

namespace
{
// The decoders hand back a raw buffer that the caller owns. It is released with free, so
// unique_ptr's default delete would not do.
struct SFree
{
    void operator()(uint8_t *p) const { free(p); }
};
using tPixels = std::unique_ptr<uint8_t, SFree>;

std::vector<uint8_t> Colour(int w, int h)
{
    return EncodeJPEG(w, h, 3, [](int, int, int c) { return uint8_t(c == 0 ? 250 : 10); });
}

std::vector<uint8_t> Alpha(int w, int h)
{
    // Neighbours differ in both directions, so a shifted row or column shows up: pixel (3, 2)
    // holds 3 + 32 = 35. The value wraps once x + 16 * y passes 255.
    return EncodePNG(w, h, 1, [](int x, int y, int) { return uint8_t(x + 16 * y); });
}

std::vector<uint8_t> ReadFileBytes(const std::string &path)
{
    // Binary mode keeps the bytes untranslated. A file that can't be opened yields an empty
    // vector, which the caller asserts against.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadFileText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}

TEST(JPNGTexturesTest, ColourAndAlphaCombineIntoPaddedRGBA)
{
    struct Case
    {
        int w, h;
        int32_t width, height;
        uint32_t size;
    };
    // The returned sides can exceed the image's: 5 x 7 comes back as 6 x 10, which makes 6 * 10 *
    // 4 = 240 bytes. Rows must therefore be stepped by the returned width.
    const Case cases[] = {{64, 32, 64, 32, 64 * 32 * 4}, {6, 4, 8, 4, 128}, {5, 7, 6, 10, 240}};
    CTempFolder folder;
    auto fileIO = MakeFileIO(folder.Path());
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.w);
        folder.Write("Assets/t.jpng", MakeJPNG(Colour(c.w, c.h), Alpha(c.w, c.h)));
        int32_t width = 0;
        int32_t height = 0;
        uint32_t size = 0;
        tPixels pixels(LoadJPNGTexture(fileIO.get(), "Assets/t.jpng", fileIO->m_assetPolicy, &width, &height, &size));
        ASSERT_TRUE(pixels);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(size, c.size);
        // Pixel (x 3, y 2): colour from the JPEG, alpha exactly from the PNG.
        const uint8_t *pixel = pixels.get() + (2 * width + 3) * 4;
        EXPECT_NEAR(pixel[0], 250, 4);
        EXPECT_NEAR(pixel[1], 10, 4);
        EXPECT_EQ(pixel[3], 3 + 16 * 2);
    }
}

TEST(JPNGTexturesTest, InconsistentFilesAreRefused)
{
    const std::vector<uint8_t> good = MakeJPNG(Colour(6, 4), Alpha(6, 4));
    std::vector<uint8_t> overlong(good);
    overlong[overlong.size() - 12] = 0xFF; // PNG length now far beyond the file
    std::vector<uint8_t> wrapping(good);
    for (int i = 0; i < 4; ++i)
    {
        // With both lengths at 0xFFFFFFFF, J + P + 16 in 32 bits would come out as 14, small
        // enough to pass a check against the file size.
        wrapping[wrapping.size() - 16 + i] = 0xFF; // J near 4 GiB: J + P must not wrap
        wrapping[wrapping.size() - 12 + i] = 0xFF;
    }
    struct Case
    {
        const char *what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"shorter than a trailer", std::vector<uint8_t>(good.end() - 15, good.end())},
        {"sizes beyond the file", overlong},
        {"sizes that wrap", wrapping},
        {"sizes differ", MakeJPNG(Colour(6, 4), Alpha(5, 4))},
        {"alpha not grey", MakeJPNG(Colour(6, 4), EncodePNG(6, 4, 3, [](int, int, int) { return uint8_t(1); }))},
        {"colour not a JPEG", MakeJPNG(Alpha(6, 4), Alpha(6, 4))},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        int32_t width = 0;
        int32_t height = 0;
        uint32_t size = 0;
        tPixels pixels(DecodeJPNG(c.bytes.data(), c.bytes.size(), &width, &height, &size));
        EXPECT_FALSE(pixels);
    }

    CLogCapture log;
    auto fileIO = MakeFileIO();
    int32_t width = 0;
    int32_t height = 0;
    uint32_t size = 0;
    EXPECT_EQ(LoadJPNGTexture(fileIO.get(), "Assets/none.jpng", fileIO->m_assetPolicy, &width, &height, &size), nullptr);
    EXPECT_TRUE(log.Contains("Can't open JPNG 'Assets/none.jpng'."));
}

// The boards the game ships as JPNG decode whole: the sheet's size, its cells opaque, its gaps clear.
TEST(JPNGTexturesTest, ShippedBoardsDecodeToTheSizeTheirSheetsName)
{
    const std::string textures = std::string(QF_SOURCE_DIR) + "/Assets/Textures/";
    size_t decoded = 0;
    for (const char *sizeClass : {"Low", "High"})
    {
        for (const char *map : {"Canyon", "Harbour", "Lagoon", "Meadow", "park"})
        {
            const std::string stem = textures + sizeClass + "/" + map;
            SCOPED_TRACE(stem);
            const std::vector<uint8_t> bytes = ReadFileBytes(stem + ".jpng");
            ASSERT_FALSE(bytes.empty());
            const std::string sheet = ReadFileText(stem + ".xml");
            int32_t texw = 0;
            int32_t texh = 0;
            // The two attributes must stand side by side in this order for sscanf to return 2.
            ASSERT_EQ(std::sscanf(sheet.c_str() + sheet.find("texw="), "texw=\"%d\" texh=\"%d\"", &texw, &texh), 2);
            int32_t width = 0;
            int32_t height = 0;
            uint32_t size = 0;
            tPixels pixels(DecodeJPNG(bytes.data(), bytes.size(), &width, &height, &size));
            ASSERT_TRUE(pixels);
            EXPECT_EQ(width, texw);
            EXPECT_EQ(height, texh);
            EXPECT_EQ(size, static_cast<uint32_t>(texw * texh * 4));
            // The left board's first pixel is opaque; the gap after its right edge is clear.
            const int32_t boardWidth = 240 * (std::string(sizeClass) == "High" ? 2 : 1);
            EXPECT_EQ(pixels.get()[3], 255);
            // Byte 3 of a pixel is its alpha. The gap starts at pixel 240 for Low and 480 for
            // High, so this reads byte 963 or 1923.
            EXPECT_EQ(pixels.get()[boardWidth * 4 + 3], 0);
            ++decoded;
        }
    }
    EXPECT_EQ(decoded, 10u);
}
