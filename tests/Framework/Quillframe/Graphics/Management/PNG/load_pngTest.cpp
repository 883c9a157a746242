#include "Graphics/Management/PNG/load_png.h"

#include "Graphics/Management/PNG/PNG_In_Memory.h"
#include "Graphics/Management/TextureTypes.h"

#include "../TextureTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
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
    // A file that opens but does not decode is named with libpng's reason.
    EXPECT_TRUE(log.Contains("Couldn't decode PNG file (" + FixtureRoot() + "/Assets/Images/truncated.png): "));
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

namespace
{
void AppendToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto *bytes = static_cast<std::vector<uint8_t> *>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

// A PNG written with libpng's own writer; sample(x, y, channel) holds the
// full bit depth's value.
std::vector<uint8_t> WritePNG(int width, int height, int colourType, int bitDepth, bool interlaced,
                              const std::function<uint16_t(int, int, int)> &sample)
{
    std::vector<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, AppendToVector, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bitDepth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    const size_t sampleBytes = static_cast<size_t>(bitDepth / 8);
    std::vector<uint8_t> image(static_cast<size_t>(width * height * channels) * sampleBytes);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
    {
        rows[static_cast<size_t>(y)] = image.data() + static_cast<size_t>(y * width * channels) * sampleBytes;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
            {
                const uint16_t value = sample(x, y, c);
                uint8_t *at = rows[static_cast<size_t>(y)] + static_cast<size_t>(x * channels + c) * sampleBytes;
                if (bitDepth == 16)
                {
                    at[0] = static_cast<uint8_t>(value >> 8);
                    at[1] = static_cast<uint8_t>(value);
                }
                else
                {
                    at[0] = static_cast<uint8_t>(value);
                }
            }
    }
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// libpng's simplified reader in the given format, with 16-bit samples taken
// as already encoded (no gamma conversion on the way down to 8 bits).
std::vector<uint8_t> ReadWithSimplifiedAPI(const std::vector<uint8_t> &png, png_uint_32 format)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return {};
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    image.format = format;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    return pixels;
}

int LargestDifference(const uint8_t *decoded, const std::vector<uint8_t> &expected)
{
    int largest = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        largest = std::max(largest, std::abs(int(decoded[i]) - int(expected[i])));
    return largest;
}
}

// The reference is libpng's simplified reader on the same pixels written
// without interlacing: that reader reduces 16-bit interlaced images to 8 bits
// wrongly itself (every other row comes out shifted), so it cannot judge them.
TEST(LoadPNGTest, InterlacedImagesMatchLibpngAtEveryDepth)
{
    struct SCase
    {
        const char *name;
        int colourType;
        png_uint_32 ownFormat;
    };
    const SCase cases[] = {
        {"grey", PNG_COLOR_TYPE_GRAY, PNG_FORMAT_GRAY},
        {"grey-alpha", PNG_COLOR_TYPE_GRAY_ALPHA, PNG_FORMAT_GA},
        {"RGB", PNG_COLOR_TYPE_RGB, PNG_FORMAT_RGB},
        {"RGBA", PNG_COLOR_TYPE_RGBA, PNG_FORMAT_RGBA},
    };
    // Odd sides leave some Adam7 passes short; high and low bytes differ.
    constexpr int kWidth = 13;
    constexpr int kHeight = 11;
    for (const SCase &c : cases)
    {
        for (const int bitDepth : {8, 16})
        {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(bitDepth) + " bit");
            const int levels = bitDepth == 16 ? 65536 : 256;
            const auto sample = [levels](int x, int y, int channel) {
                return static_cast<uint16_t>((x * 40961 + y * 7919 + channel * 21011) % levels);
            };
            const std::vector<uint8_t> plain = WritePNG(kWidth, kHeight, c.colourType, bitDepth, false, sample);
            const std::vector<uint8_t> interlaced = WritePNG(kWidth, kHeight, c.colourType, bitDepth, true, sample);
            ASSERT_FALSE(plain.empty());
            ASSERT_FALSE(interlaced.empty());
            const std::vector<uint8_t> own = ReadWithSimplifiedAPI(plain, c.ownFormat);
            const std::vector<uint8_t> rgba = ReadWithSimplifiedAPI(plain, PNG_FORMAT_RGBA);
            ASSERT_EQ(own.size(), static_cast<size_t>(kWidth * kHeight) * PNG_IMAGE_PIXEL_CHANNELS(c.ownFormat));
            ASSERT_EQ(rgba.size(), static_cast<size_t>(kWidth * kHeight * 4));
            // The reference keeps the high byte of what was written.
            const int channels = static_cast<int>(PNG_IMAGE_PIXEL_CHANNELS(c.ownFormat));
            std::vector<uint8_t> written;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    for (int channel = 0; channel < channels; ++channel)
                        written.push_back(static_cast<uint8_t>(sample(x, y, channel) * 256 / levels));
            EXPECT_LE(LargestDifference(own.data(), written), 1);

            for (const std::vector<uint8_t> *png : {&plain, &interlaced})
            {
                SCOPED_TRACE(png == &interlaced ? "interlaced" : "not interlaced");
                int32_t width = 0;
                int32_t height = 0;
                uint32_t rowBytes = 0;
                tPixels pixels(ReadPNGFromMemory(png->data(), png->size(), &width, &height, &rowBytes));
                ASSERT_TRUE(pixels);
                ASSERT_EQ(width, kWidth);
                ASSERT_EQ(height, kHeight);
                ASSERT_EQ(rowBytes * static_cast<uint32_t>(kHeight), own.size());
                EXPECT_LE(LargestDifference(pixels.get(), own), 1);

                // The texture path widens everything to RGBA.
                PNG_In_Memory file(png->data(), png->size());
                tPixels widened(ReadPNG(&file, &width, &height, true, true, true, &rowBytes));
                ASSERT_TRUE(widened);
                ASSERT_EQ(rowBytes, static_cast<uint32_t>(kWidth * 4));
                EXPECT_LE(LargestDifference(widened.get(), rgba), 1);
            }
            if (bitDepth == 8)
            {
                EXPECT_EQ(ReadWithSimplifiedAPI(interlaced, c.ownFormat), own);
            }
        }
    }
}

// Sides within the limit whose product is not: refused from the header, before
// anything is allocated for the pixels.
TEST(LoadPNGTest, TotalPixelsAreCappedAsWellAsEachSide)
{
    std::vector<uint8_t> png = WritePNG(1, 1, PNG_COLOR_TYPE_GRAY, 8, false, [](int, int, int) { return 0; });
    ASSERT_GT(png.size(), 33u);
    // Width and height of the header chunk, then its checksum over type and data.
    constexpr size_t kWidthAt = 16;
    constexpr size_t kChunkTypeAt = 12;
    constexpr size_t kHeaderDataBytes = 13;
    constexpr uint32_t kSide = kMaxTextureDimension;
    for (size_t i = 0; i < 8; ++i)
        png[kWidthAt + i] = static_cast<uint8_t>(kSide >> (24 - 8 * (i % 4)));
    const uint32_t crc = static_cast<uint32_t>(crc32(0, png.data() + kChunkTypeAt, 4 + kHeaderDataBytes));
    for (size_t i = 0; i < 4; ++i)
        png[kChunkTypeAt + 4 + kHeaderDataBytes + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));

    CLogCapture log;
    int32_t width = -1;
    int32_t height = -1;
    tPixels pixels(ReadPNGFromMemory(png.data(), png.size(), &width, &height));
    EXPECT_FALSE(pixels);
    EXPECT_EQ(width, -1);
    EXPECT_TRUE(log.Contains("image of 16384 x 16384 pixels is too large"));
}

namespace
{
// Remembers the largest read asked for: libpng reads a chunk it keeps into a
// buffer of the chunk's length in one go, and skips others piece by piece.
class CReadRecorder : public PNG_In_Memory
{
public:
    using PNG_In_Memory::PNG_In_Memory;
    uint64_t ReadBytes(uint8_t *const buffer, const uint64_t count) override
    {
        m_largestRead = std::max(m_largestRead, count);
        return PNG_In_Memory::ReadBytes(buffer, count);
    }
    uint64_t m_largestRead = 0;
};
}

// A fuzzed file whose text chunk claims 1.2 GiB: skipped, never allocated.
TEST(LoadPNGTest, TextChunksAreSkippedUnread)
{
    const std::vector<uint8_t> png = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x08, 0x03, 0x00, 0x00, 0x00, 0x2c, 0x3e, 0xe4, 0x86, 0x00, 0x00, 0x00,
        0x09, 0x70, 0x4c, 0x54, 0x45, 0xff, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0xff, 0x6d, 0x00, 0x00, 0x00,
        0x4c, 0x54, 0x45, 0xff, 0x69, 0x54, 0x58, 0x74, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0x6d, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x74, 0x52, 0x4e, 0x53, 0xff, 0x80, 0xff, 0x2d, 0x4a, 0xcd, 0x8a, 0x00,
        0x00, 0x00, 0x00, 0x74, 0x52, 0x4e, 0x53, 0xff, 0x60, 0x40, 0x40, 0xff};
    CLogCapture log;
    CReadRecorder file(png.data(), png.size());
    int32_t width = -1;
    int32_t height = -1;
    tPixels pixels(ReadPNG(&file, &width, &height, true, true, true));
    EXPECT_FALSE(pixels);
    EXPECT_TRUE(log.Contains("Couldn't decode PNG data: "));
    EXPECT_LE(file.m_largestRead, 65536u);
}
