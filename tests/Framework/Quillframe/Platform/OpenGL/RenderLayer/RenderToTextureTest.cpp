/*
 * Tests named render targets, both directly through the CRenderToTexture singleton and through
 * SetRenderTarget commands drawn by the layer. Selecting a target swaps the bound frame buffer,
 * the viewport, the projection and the scissor state, and going back to the screen must restore
 * them all. The tests therefore record the screen's state first and compare it afterwards, using
 * GL queries and pixel reads. Because the singleton outlives each test, the fixture remembers what
 * it created and removes it.
 */
#include "Platform/OpenGL/RenderToTexture.h"

#include "Graphics/Management/Texture.h"
#include "Graphics/Render/MatrixStack.h"
#include "RenderLayerFixture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Colour = std::array<uint8_t, 4>;

class RenderToTextureTest : public RenderLayerTest
{
protected:
    void TearDown() override
    {
        // Targets go before the textures attached to them, and both before the base class drops
        // the layer. The Find check skips names the test has already deleted, names that were
        // never created, and the second entry of a name recorded twice; deleting those would only
        // log an error.
        for (const std::string &name : created)
            if (targets.Find(name) != nullptr)
                targets.DeleteFrameBuffer(name);
        for (auto &texture : textures)
        {
            const GLuint id = texture->GetTextureID();
            glDeleteTextures(1, &id);
        }
        RenderLayerTest::TearDown();
    }

    CTexture *MakeTexture(int width, int height)
    {
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // GL's default minification filter expects mipmaps, and this texture has just one level,
        // so without this line it would count as incomplete when sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        // Held by pointer so that the CTexture's address, which a target's setup refers to, stays
        // put when the vector grows.
        textures.push_back(std::make_unique<CTexture>());
        textures.back()->SetTextureID(id);
        textures.back()->SetSize(width, height);
        return textures.back().get();
    }

    // Returns the GL name of the new frame buffer, or 0 on failure. The name is recorded before
    // the attempt, so a failed call also leaves an entry in created.
    uint32_t Create(const std::string &name, int width, int height, bool depthStencil = false)
    {
        SFrameBufferSetup setup;
        setup.name = name;
        setup.texture = MakeTexture(width, height);
        setup.withDepthAndStencil = depthStencil;
        created.push_back(name);
        return targets.CreateFrameBuffer(&setup);
    }

    static GLint Bound()
    {
        GLint frameBuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frameBuffer);
        return frameBuffer;
    }
    static std::array<GLint, 4> Viewport()
    {
        std::array<GLint, 4> viewport {};
        glGetIntegerv(GL_VIEWPORT, viewport.data());
        return viewport;
    }
    // Selects with no offset and a scale of 1, so one unit is one target pixel.
    void SelectTarget(tRenderQueue &commands, const std::string &name, bool clear)
    {
        Queue(commands, eRenderCommand_SetRenderTarget, new SRenderTargetCommand {name, CVec2(), 1.0f, clear});
    }

    CRenderToTexture &targets = CRenderToTexture::Get();
    std::vector<std::unique_ptr<CTexture>> textures;
    std::vector<std::string> created;
};

TEST_F(RenderToTextureTest, CreatesNamedTargetsOnceAndDeletesThem)
{
    const uint32_t first = Create("A", 64, 32, true);
    ASSERT_NE(first, 0u);
    const SFrameBuffer *entry = targets.Find("A");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->width, 64u);
    EXPECT_EQ(entry->height, 32u);
    EXPECT_TRUE(entry->hasDepthStencil);
    EXPECT_NE(entry->depthStencilBuffer, 0u);
    EXPECT_EQ(Bound(), 0) << "the bound frame buffer is restored";

    // A name in use is refused rather than replaced: the 16 x 16 request returns 0 and the 64 x 32
    // target stays as it was.
    EXPECT_EQ(Create("A", 16, 16), 0u);
    EXPECT_TRUE(log.Contains("Framebuffer with key 'A' already exists."));
    EXPECT_EQ(targets.Find("A")->frameBuffer, first);
    EXPECT_EQ(targets.Find("A")->width, 64u);

    // A texture without storage cannot be a colour attachment.
    SFrameBufferSetup broken;
    broken.name = "broken";
    CTexture empty;
    GLuint id = 0;
    glGenTextures(1, &id);
    empty.SetTextureID(id);
    broken.texture = &empty;
    EXPECT_EQ(targets.CreateFrameBuffer(&broken), 0u);
    EXPECT_TRUE(log.Contains("Failed to create framebuffer with 'broken'"));
    EXPECT_EQ(targets.Find("broken"), nullptr);
    glDeleteTextures(1, &id);

    targets.DeleteFrameBuffer("A");
    EXPECT_EQ(targets.Find("A"), nullptr);
    // Checked with GL as well, since a missing entry alone would not show that the GL object was
    // freed.
    EXPECT_FALSE(glIsFramebuffer(first));
    targets.DeleteFrameBuffer("A");
    EXPECT_TRUE(log.Contains("Could not find a frame buffer with name 'A'."));
}

TEST_F(RenderToTextureTest, TargetAThenBThenScreenRestoresFrameBufferViewportAndProjection)
{
    ASSERT_NE(Create("A", 128, 64), 0u);
    ASSERT_NE(Create("B", 256, 128), 0u);
    layer->BeginFrame();
    // Read after BeginFrame, because the layer's screen frame buffer need not be 0.
    const GLint screen = Bound();
    EXPECT_EQ(screen, static_cast<GLint>(layer->GetFrameBuffer()));
    const auto screenViewport = Viewport();
    const size_t depth = layer->GetProjectionStack().GetDepth();
    const CMatrix44 projection = layer->GetProjectionStack().GetCurrent();

    tRenderQueue commands;
    SelectTarget(commands, "A", true);
    layer->Draw(&commands);
    EXPECT_EQ(Bound(), static_cast<GLint>(targets.Find("A")->frameBuffer));
    EXPECT_EQ(Viewport(), (std::array<GLint, 4> {0, 0, 128, 64}));
    // One projection is pushed for the target, on top of the screen's.
    EXPECT_EQ(layer->GetProjectionStack().GetDepth(), depth + 1);
    // The screen's scissor rectangle is set aside while a target is active, as it would otherwise
    // clip drawing in the target's own pixels.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_TRUE(layer->GetScissorStack().empty());

    SelectTarget(commands, "B", false);
    layer->Draw(&commands);
    EXPECT_EQ(Bound(), static_cast<GLint>(targets.Find("B")->frameBuffer));
    EXPECT_EQ(Viewport(), (std::array<GLint, 4> {0, 0, 256, 128}));
    // Going straight from A to B replaces A's projection. If it were pushed on top, the depth
    // would be two above the start and one return to the screen would not undo it.
    EXPECT_EQ(layer->GetProjectionStack().GetDepth(), depth + 1);

    SelectTarget(commands, "", false);
    layer->Draw(&commands);
    EXPECT_EQ(targets.GetActive(), nullptr);
    EXPECT_EQ(Bound(), screen);
    EXPECT_EQ(Viewport(), screenViewport);
    EXPECT_EQ(layer->GetProjectionStack().GetDepth(), depth);
    EXPECT_EQ(layer->GetProjectionStack().GetCurrent(), projection);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(layer->GetScissorStack().size(), 1u);

    // Back on the screen with nothing active: logged, nothing changes.
    SelectTarget(commands, "", false);
    SelectTarget(commands, "missing", false);
    layer->Draw(&commands);
    EXPECT_TRUE(log.Contains("Deactivating RTT failed, no RTT currently active."));
    EXPECT_TRUE(log.Contains("Could not find a framebuffer with name 'missing'."));
    EXPECT_EQ(Bound(), screen);
    EXPECT_EQ(layer->GetProjectionStack().GetDepth(), depth);
    layer->EndFrame();
}

TEST_F(RenderToTextureTest, DrawingIntoATargetFillsItsTexture)
{
    ASSERT_NE(Create("A", 64, 32), 0u);
    layer->BeginFrame();
    tRenderQueue commands;
    // Set after BeginFrame, so the frame's own clear does not use it. Blue in the target and black
    // on the screen then tell the two clears apart.
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    SelectTarget(commands, "A", true);
    layer->Draw(&commands);
    std::vector<uint8_t> pixels(64 * 32 * 4);
    glReadPixels(0, 0, 64, 32, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ((Colour {pixels[0], pixels[1], pixels[2], pixels[3]}), (Colour {0, 0, 255, 255}));

    // A quad over the target's left half, in target units (y up).
    auto quad = MakeQuad(0, 0, 32, 32, {255, 0, 0, 255});
    QueueShader(commands, "coloured");
    Queue(commands, eRenderCommand_DrawBatch, quad.get());
    layer->Draw(&commands);
    glReadPixels(0, 0, 64, 32, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(pixels[0], 255);
    // Pixel (40, 16) lies right of the quad's edge at x = 32. Its first byte is (16 * 64 + 40) * 4
    // = 4256, and + 2 picks blue.
    EXPECT_EQ(pixels[(16 * 64 + 40) * 4 + 2], 255) << "the right half keeps the clear colour";

    SelectTarget(commands, "", false);
    layer->Draw(&commands);
    // The screen was not touched.
    EXPECT_EQ(PixelAt(5, 5), (Colour {0, 0, 0, 255}));
    layer->EndFrame();
}

TEST_F(RenderToTextureTest, ScaleWidensTheTargetsLogicalArea)
{
    // The scale multiplies the target's size to give the logical area: 256 x 128 at 2 becomes 512
    // x 256 units, so x = 0 maps to -1 and x = 512 to 1.
    ASSERT_NE(Create("A", 256, 128), 0u);
    CMatrixStack projection;
    targets.SetActiveFrameBuffer("A", CVec2(), 2.0f, projection);
    EXPECT_EQ(projection.GetDepth(), 1u);
    // 512 x 256 units fill clip space: x' = 2x / 512 - 1.
    const CMatrix44 &m = projection.GetCurrent();
    EXPECT_FLOAT_EQ(m[0], 2.0f / 512.0f);
    EXPECT_FLOAT_EQ(m[5], 2.0f / 256.0f);
    EXPECT_FLOAT_EQ(m[12], -1.0f);

    // The offset moves the picture in clip space.
    targets.SetActiveFrameBuffer("A", CVec2(0.5f, 0.25f), 1.0f, projection);
    // Selecting the active target again also replaces its projection, so the depth stays at 1.
    EXPECT_EQ(projection.GetDepth(), 1u);
    // Elements 12 and 13 hold the translation: -1 + 0.5 = -0.5 and -1 + 0.25 = -0.75.
    EXPECT_FLOAT_EQ(projection.GetCurrent()[12], -0.5f);
    EXPECT_FLOAT_EQ(projection.GetCurrent()[13], -0.75f);

    // Deleting the active target returns to the screen first.
    targets.DeleteFrameBuffer("A");
    EXPECT_EQ(targets.GetActive(), nullptr);
    EXPECT_EQ(projection.GetDepth(), 0u);
    EXPECT_EQ(Bound(), 0);
}

TEST_F(RenderToTextureTest, RelativeScissorRectanglesAreInTargetPixels)
{
    ASSERT_NE(Create("A", 240, 160), 0u);
    layer->BeginFrame();
    tRenderQueue commands;
    SelectTarget(commands, "A", false);
    // Half the screen's height: f = 160 / 320.
    Queue(commands, eRenderCommand_PushScissorRect, new SScissorRectCommand {40, 20, 100, 60, true});
    layer->Draw(&commands);
    const SScissorRect &rect = layer->GetScissorStack().back();
    // With f = 0.5, x goes from 40 to 20, the width from 100 to 50 and the height from 60 to 30.
    // The top edge at 20 becomes 10 and is flipped against the drawable's height of 320, giving y
    // = 280.
    EXPECT_EQ(rect.x, 20.0f);
    EXPECT_EQ(rect.width, 50.0f);
    EXPECT_EQ(rect.height, 30.0f);
    EXPECT_EQ(rect.y, 320.0f - 10.0f - 30.0f);
    // The rectangle is popped while the target is still active, so the push and pop balance before
    // the screen's scissor state returns.
    Queue(commands, eRenderCommand_PopScissorRect, static_cast<void *>(nullptr));
    SelectTarget(commands, "", false);
    layer->Draw(&commands);
    layer->EndFrame();
}
}

// With screen drawing off (a frame nobody looks at) draws and clears into a target still run, those into the
// screen do not, nor does the frame's own clear of the drawable; switched back on, the screen is drawn again.
TEST_F(RenderToTextureTest, WithoutScreenDrawingOnlyTargetsAreDrawn)
{
    ASSERT_NE(Create("A", 64, 32), 0u);
    const Colour red {255, 0, 0, 255};
    const Colour green {0, 255, 0, 255};
    // The batches are declared ahead of the queues that point at them and outlive each Draw.
    auto drawn = MakeQuad(0, 0, 32, 32, red);
    auto intoTarget = MakeQuad(0, 0, 32, 32, red);
    auto ontoScreen = MakeQuad(0, 0, 32, 32, green);
    auto again = MakeQuad(0, 0, 32, 32, red);
    layer->BeginFrame();
    {
        tRenderQueue first;
        QueueShader(first, "coloured");
        Queue(first, eRenderCommand_DrawBatch, drawn.get());
        layer->Draw(&first);
    }
    layer->EndFrame();
    // A red screen is the baseline. Each later write that must be suppressed has another colour,
    // blue for the clears and green for the quad, so any leak would show.
    ASSERT_EQ(PixelAt(5, 5), red);

    layer->SetScreenDrawing(false);
    layer->BeginFrame();
    tRenderQueue commands;
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    SelectTarget(commands, "A", true);
    QueueShader(commands, "coloured");
    Queue(commands, eRenderCommand_DrawBatch, intoTarget.get());
    layer->Draw(&commands);
    std::vector<uint8_t> pixels(64 * 32 * 4);
    glReadPixels(0, 0, 64, 32, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ((Colour {pixels[0], pixels[1], pixels[2], pixels[3]}), red);
    EXPECT_EQ(pixels[(16 * 64 + 40) * 4 + 2], 255) << "the target's clear ran";

    SelectTarget(commands, "", false);
    QueueState(commands, eRenderState_Clear, eClear_Colour);
    Queue(commands, eRenderCommand_DrawBatch, ontoScreen.get());
    layer->Draw(&commands);
    EXPECT_EQ(PixelAt(5, 5), red) << "neither the frame's clear, the queued clear nor the quad reached the screen";
    layer->EndFrame();

    layer->SetScreenDrawing(true);
    layer->BeginFrame();
    Queue(commands, eRenderCommand_DrawBatch, again.get());
    layer->Draw(&commands);
    // The frame's own clear runs again now, so this red has to come from the new quad and not from
    // the first frame.
    EXPECT_EQ(PixelAt(5, 5), red);
    layer->EndFrame();
}
