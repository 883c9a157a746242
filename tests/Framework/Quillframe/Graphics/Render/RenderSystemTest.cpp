/*
 * Checks the render system through what reaches the other side of the render queue. Console lines
 * are executed and FinishFrame then hands the resulting resource requests to a recording handler,
 * while a pushed draw transform is read back as camera commands in the captured frame. The queue
 * and the render manager are process-wide, so a test has to finish its frame before it can look at
 * the outcome. The transform test also writes to the shared screen metrics and puts them back
 * after its last case.
 */
#include "Graphics/Render/RenderSystem.h"

#include "RenderTestHelpers.h"

#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

using namespace render_test;

namespace
{
// Resetting on both sides keeps requests and commands queued by one test out of the next one's
// captured frame.
class RenderSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetRenderState(); }
    void TearDown() override { ResetRenderState(); }
};

TEST_F(RenderSystemTest, TextureCommandsAreRegisteredWithTheirDescriptions)
{
    ConsoleCommand *load = Console::FindCommand("load_texture");
    ConsoleCommand *unload = Console::FindCommand("unload_texture");
    ASSERT_NE(load, nullptr);
    ASSERT_NE(unload, nullptr);
    EXPECT_STREQ(load->GetDescription(), "Loads a texture into memory.");
    EXPECT_STREQ(unload->GetDescription(), "Unloads a texture into memory.");
}

TEST_F(RenderSystemTest, TextureCommandsNeedExactlyOneArgument)
{
    struct SCase
    {
        const char *line;
        const char *message; // null: accepted
        const char *request;
    };
    const SCase cases[] = {
        {"load_texture", "load_texture takes 1 argument", nullptr},
        {"load_texture a b", "load_texture takes 1 argument", nullptr},
        {"unload_texture", "unload_texture takes 1 argument", nullptr},
        {"unload_texture a b", "unload_texture takes 1 argument", nullptr},
        {"load_texture \"title screen\"", nullptr, "load title screen"},
        {"unload_texture hud", nullptr, "unload hud"},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.line);
        // The capture has to exist before the line runs, since a wrong argument count is reported
        // while the command executes. The request of an accepted line shows up only in
        // FinishFrame.
        CLogCapture log;
        Console::ExecuteLine(c.line);
        CRecordingResourceHandler handler;
        SCapturedFrame frame = FinishFrame(handler);
        std::vector<std::string> expected;
        if (c.request != nullptr)
            expected.push_back(c.request);
        // Compares the whole list, so a rejected line must leave no request at all. The quoted
        // "title screen" counts as one argument and arrives without its quotes.
        EXPECT_EQ(handler.calls, expected);
        if (c.message != nullptr)
        {
            ASSERT_EQ(log.Size(), 1u);
            EXPECT_NE(log.Lines()[0].find(c.message), std::string::npos) << log.Lines()[0];
        }
        else
        {
            EXPECT_TRUE(log.Empty());
        }
    }
}

// The draw transform is a camera over the full view: a drawn point and a scissor rectangle's corner both land at
// offset + scale * p in logical units (the usable area starting at 0), whatever the view's unused margins; the
// pop resets the camera.
TEST_F(RenderSystemTest, ADrawTransformMovesAndScalesDrawnPointsAndScissorsAlike)
{
    struct SCase
    {
        const char *what;
        int fullWidth, width, fullHeight, height;
        float offsetX, offsetY, scale;
    };
    const SCase cases[] = {
        {"wide phone, strip at the left", 568, 568, 320, 320, 88.0f, 0.0f, 1.0f},
        {"tablet", 512, 512, 384, 384, 16.0f, 0.0f, 1.0f},
        {"margins left and right, scaled", 600, 568, 320, 320, 88.0f, 16.0f, 0.9f},
    };
    SScreenMetrics *metrics = GetScreenMetrics();
    // A copy of the values, not a second pointer: the loop overwrites the fields in place.
    const SScreenMetrics saved = *metrics;
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        metrics->fullLogicalWidth = c.fullWidth;
        metrics->logicalWidth = c.width;
        metrics->fullLogicalHeight = c.fullHeight;
        metrics->logicalHeight = c.height;
        // Nothing is drawn between push and pop, so the frame's camera commands are just the one
        // that sets the transform and the one that resets it.
        PushDrawTransform(c.offsetX, c.offsetY, c.scale);
        PopDrawTransform();
        SCapturedFrame frame = FinishFrame();
        std::vector<const SCamera2DCommand *> cameras;
        for (const SRenderCommand &command : frame.commands)
            if (command.kind == eRenderCommand_SetCamera2D)
                cameras.push_back(static_cast<const SCamera2DCommand *>(command.payload));
        ASSERT_EQ(cameras.size(), 2u);
        EXPECT_TRUE(cameras[1]->reset);
        const SCamera2DCommand &camera = *cameras[0];
        ASSERT_FALSE(camera.reset);
        // The full view spans the camera's edges; its usable area starts half the margins in.
        const float marginX = static_cast<float>(c.fullWidth - c.width) / 2.0f;
        const float marginY = static_cast<float>(c.fullHeight - c.height) / 2.0f;
        // Logical units on screen per unit of camera space. With a full width of 600 and scale 0.9
        // the camera spans about 666.67 units.
        const float zoom = static_cast<float>(c.fullWidth) / (camera.right - camera.left);
        EXPECT_NEAR(static_cast<float>(c.fullHeight) / (camera.bottom - camera.top), zoom, 1e-5f);
        EXPECT_NEAR(zoom, c.scale, 1e-6f);
        // Zero isolates the offset; the other two points would expose a wrong scale.
        for (const float p : {0.0f, 100.0f, 240.0f})
        {
            // Third case, p = 100: the margin is (600 - 568) / 2 = 16 and the expected position 88
            // + 0.9 * 100 = 178. That puts camera.left near -115.56, as (100 + 115.56) * 0.9 - 16
            // = 178.
            EXPECT_NEAR((p - camera.left) * zoom - marginX, c.offsetX + c.scale * p, 1e-3f) << p;
            EXPECT_NEAR((p - camera.top) * zoom - marginY, c.offsetY + c.scale * p, 1e-3f) << p;
            // The GL layer's scissor offset for this camera.
            const float scissorOffsetX = camera.left + marginX / zoom;
            // The same mapping with the margin folded into the offset: -115.56 + 16 / 0.9 is about
            // -97.78, and (100 + 97.78) * 0.9 is 178 again.
            EXPECT_NEAR((p - scissorOffsetX) * zoom, c.offsetX + c.scale * p, 1e-3f) << p;
        }
    }
    *metrics = saved;
}
}
