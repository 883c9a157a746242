/*
 * Runs the desktop render layer against a real drawable and checks PNG export, buffer recreation
 * and the scale from logical units to pixels. Each test fills a local command queue, hands it to
 * the layer's Draw and then judges pixels, from the drawable or from the decoded file. Pixels are
 * read or saved before EndFrame closes the frame.
 */
#include "Platform/OpenGL/DesktopRenderLayer.h"

#include "RenderLayerFixture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

TEST_F(RenderLayerTest, SavesTheFrameAsAPNGFile)
{
    layer->BeginFrame();
    auto quad = MakeQuad(0, 0, 240, 160, {250, 128, 3, 255});
    tRenderQueue commands;
    QueueShader(commands, "coloured");
    Queue(commands, eRenderCommand_DrawBatch, quad.get());
    layer->Draw(&commands);
    const fs::path path = fs::temp_directory_path() / "qf_gl_tests_frame.png";
    ASSERT_TRUE(layer->SaveFrameAsPNG(path.string()));
    layer->EndFrame();

    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ(image.width, static_cast<png_uint_32>(kWidth));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(kHeight));
    image.format = PNG_FORMAT_RGBA;
    // PNG_IMAGE_SIZE depends on the format, so the format is set first: 480 x 320 RGBA pixels need
    // 614400 bytes.
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    fs::remove(path);
    // Rows from the top: the quad fills the top-left quarter.
    auto at = [&](int x, int y) {
        // Rows are packed without padding: pixel (239, 159) starts at (159 * 480 + 239) * 4 =
        // 306236.
        const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
        return std::array<uint8_t, 4> {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    };
    EXPECT_EQ(at(0, 0), (std::array<uint8_t, 4> {250, 128, 3, 255}));
    EXPECT_EQ(at(239, 159), (std::array<uint8_t, 4> {250, 128, 3, 255}));
    EXPECT_EQ(at(240, 0), (std::array<uint8_t, 4> {0, 0, 0, 255}));
    EXPECT_EQ(at(0, 160), (std::array<uint8_t, 4> {0, 0, 0, 255}));

    EXPECT_FALSE(layer->SaveFrameAsPNG("/nonexistent-folder/frame.png"));
    EXPECT_TRUE(log.Contains("Unable to open '/nonexistent-folder/frame.png'"));
}

TEST_F(RenderLayerTest, RecreatingTheBuffersKeepsTheDrawable)
{
    tRenderQueue commands;
    Queue(commands, eRenderCommand_RecreateBuffers, static_cast<void *>(nullptr));
    layer->Draw(&commands);
    EXPECT_NE(layer->GetFrameBuffer(), 0u);
    layer->BeginFrame();
    EXPECT_EQ(PixelAt(1, 1), (std::array<uint8_t, 4> {0, 0, 0, 255}));
    layer->EndFrame();
}

TEST_F(RenderLayerTest, ContentScaleMapsLogicalUnitsToPixels)
{
    // Two pixels per unit: the 480 x 320 drawable is 240 x 160 units.
    GetScreenMetrics()->pixelsPerLogicalUnit = 2.0f;
    // The scale is set before the layer is made, as the logical sizes are checked straight after.
    MakeLayer();
    EXPECT_EQ(GetScreenMetrics()->fullLogicalWidth, 240);
    EXPECT_EQ(GetScreenMetrics()->logicalHeight, 160);
    layer->BeginFrame();
    tRenderQueue commands;
    Queue(commands, eRenderCommand_PushScissorRect, new SScissorRectCommand {10, 20, 30, 40, false});
    auto quad = MakeQuad(0, 0, 240, 160, {0, 0, 255, 255});
    QueueShader(commands, "coloured");
    Queue(commands, eRenderCommand_DrawBatch, quad.get());
    layer->Draw(&commands);
    // Each value doubles, and GL counts y from the bottom: top 20 and height 40 become 40 and 80,
    // so the box starts at 320 - 40 - 80 = 200. Its columns are 20 to 79, which makes x 80 the
    // first clipped one.
    EXPECT_EQ(ScissorBox(), (std::array<GLint, 4> {20, 320 - 40 - 80, 60, 80}));
    EXPECT_EQ(PixelAt(20, 40), (std::array<uint8_t, 4> {0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(79, 119), (std::array<uint8_t, 4> {0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(80, 40), (std::array<uint8_t, 4> {0, 0, 0, 255}));
    layer->EndFrame();
}
}
