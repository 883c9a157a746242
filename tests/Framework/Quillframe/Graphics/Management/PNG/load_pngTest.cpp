#include "Graphics/Management/PNG/load_png.h"

#include "../TextureTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

using namespace texture_test;

namespace
{
struct SFree
{
    void operator()(uint8_t *p) const { free(p); }
};
using tPixels = std::unique_ptr<uint8_t, SFree>;

std::vector<uint8_t> Bytes(const tPixels &pixels, size_t count)
{
    return std::vector<uint8_t>(pixels.get(), pixels.get() + count);
}
}

TEST(LoadPNGTest, EveryKindOfImageComesBackAsRGBA)
{
    struct Case
    {
        const char *file;
        int32_t width;
        std::vector<uint8_t> rgba;
    };
    const Case cases[] = {
        // Grey widens to RGB with an opaque filler.
        {"grey.png", 2, {10, 10, 10, 255, 200, 200, 200, 255}},
        // Low bit depths scale up to 8 bits.
        {"grey2.png", 4, {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}},
        // A palette's transparency chunk becomes per-pixel alpha.
        {"palette.png", 3, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0}},
        // 16-bit channels keep their high bytes.
        {"rgb16.png", 1, {0x12, 0x56, 0x9A, 255}},
    };
    auto fileIO = MakeFileIO();
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.file);
        int32_t width = 0;
        int32_t height = 0;
        tPixels pixels(load_png(fileIO.get(), std::string("Assets/Images/") + c.file, fileIO->m_assetPolicy, &width,
                                &height));
        ASSERT_TRUE(pixels);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, 1);
        EXPECT_EQ(Bytes(pixels, c.rgba.size()), c.rgba);
    }
}

TEST(LoadPNGTest, BrokenFilesFailCleanly)
{
    CLogCapture log;
    auto fileIO = MakeFileIO();
    for (const char *file : {"truncated.png", "corrupt.png", "notpng.png", "huge.png", "missing.png"})
    {
        SCOPED_TRACE(file);
        int32_t width = -1;
        int32_t height = -1;
        tPixels pixels(load_png(fileIO.get(), std::string("Assets/Images/") + file, fileIO->m_assetPolicy, &width,
                                &height));
        EXPECT_FALSE(pixels);
        EXPECT_EQ(width, -1);
    }
    EXPECT_TRUE(log.Contains("Couldn't load PNG file (Assets/Images/missing.png)"));
    EXPECT_TRUE(log.Contains("exceeds user limit"));
}

TEST(LoadPNGTest, MemoryFormKeepsGreyAndStopsAtTheEndOfTheBlock)
{
    const std::vector<uint8_t> png = EncodePNG(5, 3, 1, [](int x, int y, int) { return uint8_t(x * 10 + y); });
    int32_t width = 0;
    int32_t height = 0;
    uint32_t rowBytes = 0;
    tPixels pixels(ReadPNGFromMemory(png.data(), png.size(), &width, &height, &rowBytes));
    ASSERT_TRUE(pixels);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(rowBytes, 5u);
    EXPECT_EQ(pixels.get()[2 * 5 + 4], 42);

    // Every prefix that cuts into the image data fails without reading past it
    // (ASan watches the copy). The 12-byte end chunk is never needed.
    for (size_t length = 0; length < png.size() - 12; length += 7)
    {
        std::vector<uint8_t> prefix(png.begin(), png.begin() + static_cast<long>(length));
        tPixels none(ReadPNGFromMemory(prefix.data(), prefix.size(), &width, &height));
        EXPECT_FALSE(none) << length;
    }
}
