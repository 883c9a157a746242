/*
 * Builds one scene from each kind of drawable, renders it in a single frame and compares the
 * pixels with a stored PNG. The fixture adds a small GL texture that the textured drawables share
 * through their frames. DrawFrame takes the scene through the render manager and queue into the
 * layer and leaves the frame open, so that pixels can be read. FinishDrawing must follow the last
 * read, and the scene's children are deleted only after that.
 */
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/DebugCircle.h"
#include "Graphics/Objects/DebugLines.h"
#include "Graphics/Objects/DebugOutlineCircle.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Objects/ThickLines.h"
#include "Graphics/Render/RenderManager.h"
#include "Graphics/Render/RenderQueue.h"
#include "Graphics/Sprites/Sprite.h"
#include "RenderLayerFixture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

// Draws a small scene of every drawable through the render manager, the queue
// and the GL render layer, and compares the read-back with a reference image.
// QF_UPDATE_REFERENCE=1 rewrites the reference instead.
namespace
{
using Colour = std::array<uint8_t, 4>;

const char *const kReference = QF_TEST_FIXTURES "/drawables/scene.png";

// A whole-texture quad frame of the given display size.
SSpriteInfo MakeFrame(float width, float height, CTexture *texture)
{
    SSpriteInfo info;
    info.texture = texture;
    info.width = width;
    info.height = height;
    const float hw = width / 2.0f, hh = height / 2.0f;
    // Two triangles centred on the origin: a width of 64 gives x from -32 to 32. vertexUVs lists
    // the texture corners in this same order.
    info.vertices = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {hw, hh}, {-hw, hh}, {-hw, -hh}};
    info.vertexUVs = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};
    // This set visits the corners in a different order from the vertices above, so the two UV
    // lists are not interchangeable.
    const CVec2 uvs[6] = {{0, 0}, {0, 1}, {1, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 6; ++i)
        info.uvs[i] = uvs[i];
    return info;
}

// Decodes any PNG to tightly packed RGBA. It returns false if the file can't be opened or decoded;
// in the second case the output arguments have already been changed.
bool ReadPng(const char *path, std::vector<uint8_t> &rgba, int &width, int &height)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path))
        return false;
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
}

// The buffer must hold width * height * 4 bytes, since a row stride of 0 tells libpng that rows
// follow each other without gaps.
bool WritePng(const char *path, const std::vector<uint8_t> &rgba, int width, int height)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path, 0, rgba.data(), 0, nullptr) != 0;
}

class DrawableSceneTest : public RenderLayerTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first because the GL calls below need a current context; TearDown
        // undoes the steps in reverse.
        RenderLayerTest::SetUp();
        // A 4 x 4 texture: white with a blue top-left quarter, drawn unfiltered.
        std::vector<uint8_t> pixels(4 * 4 * 4, 255);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
            {
                // Texel (1, 1) starts at byte (1 * 4 + 1) * 4 = 20. Alpha keeps its 255 from the
                // fill.
                uint8_t *p = &pixels[(y * 4 + x) * 4];
                p[0] = 40;
                p[1] = 60;
                p[2] = 220;
            }
        glGenTextures(1, &textureName);
        glBindTexture(GL_TEXTURE_2D, textureName);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps. Without
        // this line the texture would be incomplete and would not sample its own colours.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        texture.m_name = "scene";
        texture.SetTextureID(textureName);
    }

    void TearDown() override
    {
        glDeleteTextures(1, &textureName);
        RenderLayerTest::TearDown();
    }

    // Main thread's part, then the render thread's: the frame ends up in the drawable.
    void DrawFrame(CBasePositionableObject &scene)
    {
        // The order matters: Render and EndFrame produce the commands, Swap makes them readable to
        // the drawing side, and only then can Draw consume them. The layer's EndFrame is left to
        // FinishDrawing.
        scene.Render(true);
        RenderManager::Get().EndFrame();
        CRenderQueue &queue = CRenderQueue::Get();
        queue.Swap();
        layer->BeginFrame();
        layer->Draw(&queue.GetRenderCommands());
    }

    void FinishDrawing()
    {
        layer->EndFrame();
        // The queue frees its batches in later swaps, so two empty ones release what this frame
        // used.
        CRenderQueue::Get().Swap();
        CRenderQueue::Get().Swap();
    }

    GLuint textureName = 0;
    CTexture texture;
};

TEST_F(DrawableSceneTest, SceneMatchesTheReferenceImage)
{
    // The drawables receive these frames by address. Declaring them before the scene makes them
    // outlive it.
    SSpriteInfo spriteFrame = MakeFrame(64.0f, 64.0f, &texture);
    SSpriteInfo corner = MakeFrame(12.0f, 12.0f, &texture);
    SSpriteInfo edge = MakeFrame(8.0f, 12.0f, &texture);
    SSpriteInfo side = MakeFrame(12.0f, 8.0f, &texture);
    SSpriteInfo tile = MakeFrame(16.0f, 16.0f, &texture);

    CBasePositionableObject scene;
    auto *background = new CColouredQuad(240.0f, 160.0f, 440.0f, 280.0f);
    background->SetColour(CRGBA(30, 30, 60, 255), 4);
    background->SetColour(CRGBA(60, 30, 30, 255), 2);
    scene.AddChild(background);

    auto *bar = new CColouredQuad(20.0f, 20.0f, 100.0f, 20.0f);
    bar->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    bar->SetColour(CRGBA(200, 180, 0, 255), 4);
    scene.AddChild(bar);

    // The 64 x 64 sprite is centred on (90, 110), so it covers x 58 to 122 and y 78 to 142. Its
    // blue quarter ends at (90, 110), which is why (60, 80) is tested as blue and (120, 80) as
    // white.
    auto *sprite = new CSprite(&spriteFrame, false, 90.0f, 110.0f);
    sprite->SetColour(CRGBA(255, 120, 120, 255), 3);
    scene.AddChild(sprite);

    auto *tinted = new CSprite(&spriteFrame, false, 170.0f, 110.0f);
    tinted->SetAngle(30.0f);
    tinted->m_tint[1] = 0.5f;
    // The tint was written straight to the field, so this call is needed to carry it into the
    // colours.
    tinted->UpdateColour();
    scene.AddChild(tinted);

    auto *panel = new CNineSlice(&corner, &edge, &side, &tile, false);
    panel->SetPosition(330.0f, 110.0f);
    panel->SetSize(110.0f, 70.0f);
    // The insets equal the 12 x 12 corner frames, so the fill begins where the corners end: 110 x
    // 70 leaves 86 x 46 inside.
    panel->SetFillInsets(CVec2(12.0f, 12.0f), CVec2(12.0f, 12.0f));
    scene.AddChild(panel);

    auto *lines = new CThickLines(CVec2(40.0f, 200.0f), CRGBA(0, 220, 120, 255));
    lines->SetTexture(&texture);
    lines->m_spriteInfo = &tile;
    lines->AddPoint(CVec2(0.0f, 0.0f), 4.0f);
    lines->AddPoint(CVec2(80.0f, 40.0f), 4.0f);
    lines->AddPoint(CVec2(160.0f, 0.0f), 6.0f);
    // Called after the last AddPoint so that the vertices take in all three points.
    lines->BuildVertices();
    scene.AddChild(lines);

    auto *disc = new CDebugCircle(CVec2(300.0f, 240.0f), 30.0f, CRGBA(240, 240, 240, 255), 270.0f);
    disc->m_centreColour = CRGBA(250, 60, 160, 255);
    scene.AddChild(disc);
    scene.AddChild(new CDebugOutlineCircle(CVec2(380.0f, 240.0f), 25.0f, CRGBA(255, 255, 0, 255)));
    auto *debugLines = new CDebugLines(CVec2(420.0f, 200.0f), CRGBA(0, 255, 255, 255));
    debugLines->AddPoint(CVec2(0.0f, 0.0f));
    debugLines->AddPoint(CVec2(40.0f, 80.0f));
    debugLines->AddPoint(CVec2(40.0f, 0.0f));
    debugLines->AddPoint(CVec2(0.0f, 80.0f), CRGBA(255, 0, 255, 255));
    scene.AddChild(debugLines);

    DrawFrame(scene);
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(layer->ReadFramePixels(pixels, width, height));
    // Spot checks that hold whatever the reference says; the sprite's bottom-right
    // corner colour tints its inside a little.
    const auto near = [this](int x, int y, Colour expected) {
        // Allows 8 steps either way in each channel: an expected 40 accepts 32 to 48.
        const Colour pixel = PixelAt(x, y);
        for (size_t c = 0; c < 4; ++c)
            if (std::abs(int(pixel[c]) - int(expected[c])) > 8)
                return false;
        return true;
    };
    EXPECT_EQ(PixelAt(60, 30), (Colour {200, 180, 0, 255})) << "the bar";
    EXPECT_TRUE(near(60, 80, Colour {40, 60, 220, 255})) << "the sprite's blue quarter";
    EXPECT_TRUE(near(120, 80, Colour {255, 255, 255, 255})) << "the sprite's white part";
    EXPECT_EQ(PixelAt(2, 2), (Colour {0, 0, 0, 255})) << "outside the background";
    FinishDrawing();
    // Frees the drawables made with new. It comes before the checks below because a failed ASSERT
    // or GTEST_SKIP returns from the test at once.
    scene.DeleteChildren();

    // Only the variable's presence counts, so even the value 0 rewrites the reference. The skip
    // then keeps the new file from being compared with itself.
    if (std::getenv("QF_UPDATE_REFERENCE") != nullptr)
    {
        ASSERT_TRUE(WritePng(kReference, pixels, width, height));
        GTEST_SKIP() << "reference rewritten";
    }
    std::vector<uint8_t> reference;
    int referenceWidth = 0, referenceHeight = 0;
    ASSERT_TRUE(ReadPng(kReference, reference, referenceWidth, referenceHeight)) << kReference;
    // The loop below indexes both buffers with one offset, so unequal sizes must stop the test
    // here.
    ASSERT_EQ(referenceWidth, width);
    ASSERT_EQ(referenceHeight, height);
    // Rasterisers may differ on edge pixels and in the last bits of interpolated colours.
    size_t differing = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        bool close = true;
        for (size_t c = 0; c < 4; ++c)
            close = close && std::abs(int(pixels[i + c]) - int(reference[i + c])) <= 6;
        differing += close ? 0 : 1;
    }
    // At most one pixel in 200 may differ: 153600 pixels allow 768. A pixel counts once, however
    // far off it is or however many channels differ.
    EXPECT_LE(differing, pixels.size() / 4 / 200) << "pixels differing from " << kReference;
}
}
