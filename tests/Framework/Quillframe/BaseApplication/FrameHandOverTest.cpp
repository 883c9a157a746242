/*
 * Runs a drawing loop under CFrameHandOver while the test thread steps through frames, then checks
 * which frames were drawn and which texture requests were carried out. The loop asks BeginDrawing
 * before a frame and reports with FinishDrawing, while the test thread puts its own work between
 * MeetAtFrameStart and MeetAtFrameEnd. Stop ends the loop, and the counters are compared after it
 * returns.
 */
#include "BaseApplication/FrameHandOver.h"

#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Render/RenderSystem.h"
#include "Graphics/Render/TextureResourceHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace
{
// Records the texture loads the render thread's texture pass runs.
class CRecordingTextureManager : public CTextureManager
{
public:
    CRecordingTextureManager() : CTextureManager(nullptr, nullptr) {}
    void LoadTexture(const std::string &name, uint32_t) override { loads.push_back(name); }
    std::vector<std::string> loads;
};

// Empty overrides replace the graphics work, so the texture pass can run without a GL context.
class CNoGLHandler : public CTextureResourceHandler
{
public:
    using CTextureResourceHandler::CTextureResourceHandler;
    void UpdateTextureRegion(const STextureRegionUpdate &) override {}
    void CreateFrameBuffer(SFrameBufferSetup *) override {}
    void DeleteFrameBuffer(const std::string &) override {}
};
}

TEST(FrameHandOver, FramesWithoutAResourceHandlerDropTheirTextureRequests)
{
    // Requests of frames 0 to 8 find no handler and are dropped. The handler arrives during frame
    // 9, before FinishDrawing, so that frame's own request already counts: frame9, frame10 and
    // frame11 remain.
    constexpr int kFrames = 12;
    constexpr int kFirstHandled = 9;
    CRecordingTextureManager textures;
    CTextureLoader loader(nullptr);
    CNoGLHandler handler(textures, loader);

    // Declared after the handler and the textures, so it is destroyed before them.
    CFrameHandOver handOver;
    int drawn = 0;
    handOver.Start([&] {
        handOver.SetUpDone();
        while (handOver.BeginDrawing())
        {
            // Drawing comes up late (as when nothing is drawn, the handler never comes).
            if (drawn == kFirstHandled)
                handOver.SetResourceHandler(&handler);
            handOver.FinishDrawing();
            ++drawn;
        }
        handOver.SetResourceHandler(nullptr);
    });
    for (int frame = 0; frame < kFrames; ++frame)
    {
        handOver.MeetAtFrameStart();
        RequestTextureLoad("frame" + std::to_string(frame));
        handOver.MeetAtFrameEnd();
    }
    handOver.Stop();

    EXPECT_EQ(drawn, kFrames);
    std::vector<std::string> expected;
    for (int frame = kFirstHandled; frame < kFrames; ++frame)
        expected.push_back("frame" + std::to_string(frame));
    EXPECT_EQ(textures.loads, expected);
}

TEST(FrameHandOver, PauseHoldsTheRenderThreadBeforeItsNextFrame)
{
    CFrameHandOver handOver;
    std::atomic<int> drawn {0};
    handOver.Start([&] {
        handOver.SetUpDone();
        while (handOver.BeginDrawing())
        {
            handOver.FinishDrawing();
            ++drawn;
        }
    });
    handOver.MeetAtFrameStart();
    handOver.MeetAtFrameEnd();
    // The second pause must change nothing, and Stop must still get the held loop to leave.
    handOver.PauseRendering();
    handOver.PauseRendering();
    // Stopping in the background lets the render thread go without drawing another frame.
    handOver.Stop();
    EXPECT_FALSE(handOver.IsRunning());
    EXPECT_EQ(drawn, 1);
}
