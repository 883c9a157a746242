/*
 * Checks the byte size computed for a PVRTC level, the loading of a file's full-size level with
 * its sides, format and byte count, and the null result for bad or missing files. The loads go
 * through fixture files, and each returned buffer is owned by a tPixels that frees it.
 */
#include "Graphics/Management/PVR/PVRTextures.h"

#include "../TextureTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace texture_test;

namespace
{
struct SFree
{
    void operator()(uint8_t *p) const { free(p); }
};
using tPixels = std::unique_ptr<uint8_t, SFree>;
}

TEST(PVRTexturesTest, LevelSizesFollowTheBlockRules)
{
    // PVRTC4 takes 4 bits a pixel, so 512 * 512 / 2 = 131072 bytes; PVRTC2 takes half of that.
    EXPECT_EQ(GetPVRLevelSize(512, 512, kPVRFormat_PVRTC4), 131072u);
    EXPECT_EQ(GetPVRLevelSize(512, 512, kPVRFormat_PVRTC2), 65536u);
    // A PVRTC2 block covers 8 x 4 pixels in 8 bytes, so 8 x 8 needs only two blocks, but the
    // minimum of four gives 32 bytes.
    EXPECT_EQ(GetPVRLevelSize(8, 8, kPVRFormat_PVRTC2), 32u); // at least 2 x 2 blocks
    EXPECT_EQ(GetPVRLevelSize(1, 1, kPVRFormat_PVRTC4), 32u);
}

TEST(PVRTexturesTest, ReadsTheFullSizeLevel)
{
    struct Case
    {
        const char *file;
        int32_t size;
        uint32_t format;
        uint32_t bytes;
    };
    const Case cases[] = {{"pvrtc2_8x8.pvr", 8, kPVRFormat_PVRTC2, 32}, {"pvrtc4_16x16.pvr", 16, kPVRFormat_PVRTC4, 128}};
    auto fileIO = MakeFileIO();
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.file);
        int32_t width = 0;
        int32_t height = 0;
        uint32_t format = 0;
        uint32_t bytes = 0;
        tPixels data(LoadPVRTexture(fileIO.get(), std::string("Assets/Images/") + c.file, fileIO->m_assetPolicy, &width,
                                    &height, &format, &bytes));
        ASSERT_TRUE(data);
        EXPECT_EQ(width, c.size);
        EXPECT_EQ(height, c.size);
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(bytes, c.bytes);
        // Ties the buffer to the fixture's payload, so data copied from a wrong offset shows up.
        EXPECT_EQ(data.get()[5], 5);
    }
}

TEST(PVRTexturesTest, BadFilesGiveNull)
{
    CLogCapture log;
    auto fileIO = MakeFileIO();
    for (const char *file : {"format0d.pvr", "short.pvr", "huge.pvr", "header_only.pvr", "missing.pvr"})
    {
        SCOPED_TRACE(file);
        int32_t width = 0;
        int32_t height = 0;
        uint32_t format = 0;
        uint32_t bytes = 0;
        tPixels data(LoadPVRTexture(fileIO.get(), std::string("Assets/Images/") + file, fileIO->m_assetPolicy, &width,
                                    &height, &format, &bytes));
        EXPECT_FALSE(data);
    }
    // Both messages come from format0d.pvr: one gives the reason, the other names the file.
    EXPECT_TRUE(log.Contains("PVR pixel format 0x0d is not PVRTC"));
    EXPECT_TRUE(log.Contains("PVR file 'Assets/Images/format0d.pvr' could not be decoded"));
}
