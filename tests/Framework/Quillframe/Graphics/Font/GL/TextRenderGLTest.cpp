/*
 * Draws one line of text through the OpenGL layer and compares the pixels with a stored PNG. The
 * test decodes the font's atlas itself, uploads it and hands the GL name to the font's page
 * texture. The text object then queues its draw, the render manager ends the frame, the queue is
 * swapped and the layer draws what the queue holds. Pixels are read back after Draw and before
 * EndFrame, and a fixed box around the text is compared.
 */
#include "Framework/Quillframe/Platform/OpenGL/RenderLayer/RenderLayerFixture.h"
#include "Graphics/Font/Font.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Render/RenderManager.h"
#include "Graphics/Render/RenderStates.h"
#include "Graphics/Render/RenderSystem.h"
#include "Loc/Loc.h"

#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Regenerate with QF_UPDATE_REFERENCE_IMAGES=1 after a deliberate change to the font or the layout.
const std::string kReference = std::string(QF_TEST_FIXTURES) + "/fonts/reference/text_line.png";

// The caller's format decides the bytes per pixel, so PNG_FORMAT_RGB yields three despite the
// name. Rows are packed without gaps because the stride passed is 0. Once the header is read,
// width and height are set even if decoding then fails, so go by the return value.
bool ReadRGBA(const std::string &path, std::vector<uint8_t> &pixels, int &width, int &height, uint32_t format)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Must come before PNG_IMAGE_SIZE, which works out the buffer size from the format.
    image.format = format;
    pixels.resize(PNG_IMAGE_SIZE(image));
    const bool read = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return read;
}

class TextRenderGLTest : public RenderLayerTest
{
};
}

// The engine's own DejaVu Sans atlas, laid out and drawn by a text object
// through the batching renderer and the GL layer, read back and compared with
// the reference image.
TEST_F(TextRenderGLTest, LineOfTextMatchesTheReferenceImage)
{
    CTextureManager textures(nullptr, fileIO.get());
    CFontManager fonts(&textures, fileIO.get());
    SLanguageFont info;
    info.id = "body";
    info.fontName = "DejaVuSans";
    fonts.LoadFonts({info});
    boost::shared_ptr<CFont> font = fonts.GetFont("body");
    ASSERT_TRUE(font);

    CTexture *page = textures.GetTexture(fonts.GetFontTextureName("body"));
    ASSERT_NE(page, nullptr);
    std::vector<uint8_t> atlas;
    int atlasWidth = 0, atlasHeight = 0;
    ASSERT_TRUE(ReadRGBA(std::string(QF_SOURCE_DIR) + "/" + page->GetPath(), atlas, atlasWidth, atlasHeight,
                         PNG_FORMAT_RGBA));
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Only level 0 is uploaded, and GL's default minifying filter needs mipmaps: without this line
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, atlasWidth, atlasHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, atlas.data());
    page->SetTextureID(name);

    // Drop what the font manager queued; the shader files are the layer's business.
    RenderManager::Get().EndFrame();
    CRenderQueue::Get().Swap();
    for (const SRenderCommand &command : CRenderQueue::Get().GetRenderCommands())
        DeleteRenderCommandPayload(command);
    // Comes after the loop, since the commands hold the pointers through which the payloads are
    // freed.
    CRenderQueue::Get().GetRenderCommands().clear();

    SetRenderState(eRenderState_Blend, 1);
    // The source factor goes in the upper 16 bits, the destination factor in the lower.
    SetRenderState(eRenderState_BlendFunction, eBlendFunc_SrcAlpha << 16 | eBlendFunc_OneMinusSrcAlpha);
    CTextObject text(CVec2(16.0f, 24.0f), font, "Quillframe AV 0123, Wy!");
    text.SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    text.SetColours(CRGBA(255, 255, 255, 255), CRGBA(255, 160, 0, 255), 0);
    text.Render(true);
    RenderManager::Get().EndFrame();
    CRenderQueue::Get().Swap();

    layer->BeginFrame();
    layer->Draw(&CRenderQueue::Get().GetRenderCommands());
    std::vector<uint8_t> frame;
    int width = 0, height = 0;
    ASSERT_TRUE(layer->ReadFramePixels(frame, width, height));
    layer->EndFrame();
    CRenderQueue::Get().Swap();
    CRenderQueue::Get().Swap();
    glDeleteTextures(1, &name);

    // The text's own box, RGB only.
    const int boxWidth = 320, boxHeight = 40, left = 8, top = 16;
    // The box starts 8 pixels left of and above the text's position of (16, 24). The frame has
    // four bytes per pixel and the box keeps three, which makes 320 x 40 x 3 = 38400 values.
    std::vector<uint8_t> box;
    for (int y = top; y < top + boxHeight; ++y)
        for (int x = left; x < left + boxWidth; ++x)
            for (int c = 0; c < 3; ++c)
                box.push_back(frame[(static_cast<size_t>(y) * width + x) * 4 + c]);

    if (std::getenv("QF_UPDATE_REFERENCE_IMAGES") != nullptr)
    {
        png_image image {};
        image.version = PNG_IMAGE_VERSION;
        image.width = boxWidth;
        image.height = boxHeight;
        image.format = PNG_FORMAT_RGB;
        // PNG is lossless, so after an update the comparison below reads back exactly this box.
        ASSERT_TRUE(png_image_write_to_file(&image, kReference.c_str(), 0, box.data(), 0, nullptr));
    }
    std::vector<uint8_t> reference;
    int referenceWidth = 0, referenceHeight = 0;
    ASSERT_TRUE(ReadRGBA(kReference, reference, referenceWidth, referenceHeight, PNG_FORMAT_RGB)) << kReference;
    // Equal sides give both buffers the same length, so the loop can use one index for both.
    ASSERT_EQ(referenceWidth, boxWidth);
    ASSERT_EQ(referenceHeight, boxHeight);
    // Rasterisers may differ by a rounding step on glyph edges.
    size_t different = 0;
    size_t lit = 0;
    for (size_t i = 0; i < box.size(); ++i)
    {
        // Counted per channel: a difference of 2 passes, 3 does not.
        different += std::abs(static_cast<int>(box[i]) - static_cast<int>(reference[i])) > 2 ? 1 : 0;
        lit += box[i] > 128 ? 1 : 0;
    }
    EXPECT_EQ(different, 0u);
    // Stops a blank frame from passing against an equally blank reference. A white pixel adds
    // three to the count.
    EXPECT_GT(lit, 500u);
}
