/*
 * Runs the texture pass of the resource handler against a recording texture manager and a real
 * loader, and compares the order of the calls that come out. Requests are queued through the
 * render system's free functions, then EndFrame and Swap make them visible to RunTexturePass.
 * Manager calls go into one list, to which the test layer can add its release notice, so their
 * relative order can be checked. The queue is process-wide, hence the reset around each run.
 */
#include "Graphics/Render/TextureResourceHandler.h"

#include "Graphics/Management/TextureLoaderListener.h"
#include "Graphics/Render/RenderSystem.h"
#include "RenderTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace render_test;

namespace
{
// Stands in for the manager: the overridden calls only leave a line in the list, so no texture is
// loaded or unloaded.
class CRecordingTextureManager : public CTextureManager
{
public:
    CRecordingTextureManager() : CTextureManager(nullptr, nullptr) {}

    void LoadTexture(const std::string &name, uint32_t loadMethod) override
    {
        calls.push_back("load " + name + " " + std::to_string(loadMethod));
    }
    bool UnloadTexture(const std::string &name) override
    {
        calls.push_back("unload " + name);
        return unloads;
    }
    bool MarkTextureLoaded(const std::string &name) override
    {
        calls.push_back("loaded " + name);
        return true;
    }
    void ProcessLoader() override { calls.push_back("process"); }

    std::vector<std::string> calls;
    // False: every unload is refused (the texture is still decoding) and retried by the queue.
    bool unloads = true;
};

class CRecordingListener : public ITextureLoaderListener
{
public:
    void TextureEvent(eTextureLoaderEvent event, CTexture *texture) override
    {
        // The event is written as its number, so "0 avatar" is event 0 for the texture named
        // avatar.
        events.push_back(std::to_string(static_cast<int>(event)) + " " + texture->m_name);
    }
    std::vector<std::string> events;
};

class CTestLayerHandler : public CTextureResourceHandler
{
public:
    using CTextureResourceHandler::CTextureResourceHandler;
    void UpdateTextureRegion(const STextureRegionUpdate &) override { ++glCalls; }
    void CreateFrameBuffer(SFrameBufferSetup *) override { ++glCalls; }
    void DeleteFrameBuffer(const std::string &) override { ++glCalls; }
    void OnTexturesUnloaded() override
    {
        // Points at the manager's own list when a test wants the release placed among the
        // manager's calls; while null, releases go unrecorded.
        if (calls != nullptr)
            calls->push_back("released");
    }
    int glCalls = 0;
    std::vector<std::string> *calls = nullptr;
};

TEST(TextureResourceHandlerTest, TexturePassDrivesTheManagerAndTheLoaderInOrder)
{
    ResetRenderState();
    CRecordingTextureManager textures;
    CTextureLoader loader(nullptr);
    CRecordingListener listener;
    loader.AddListener(&listener);
    CTestLayerHandler handler(textures, loader);

    RequestTextureLoad("menu");
    // 2 x 2 pixels of 4 bytes, 16 zeroed bytes in all. The test keeps the pointer to free it at
    // the end.
    void *pixels = std::calloc(2 * 2, 4);
    CTexture *texture = CreateTextureFromPixels(pixels, 2, 2);
    // Naming it after the request was queued is early enough: the pass reads the name from the
    // texture when it runs.
    texture->m_name = "avatar";
    UpdateTexturePixels(texture);
    RequestTextureUnload("old");

    RenderManager::Get().EndFrame();
    CRenderQueue::Get().Swap();
    handler.RunTexturePass(CRenderQueue::Get());

    EXPECT_EQ(textures.calls,
              (std::vector<std::string>{"load menu 0", "loaded avatar", "unload old", "process"}));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"0 avatar", "5 avatar"}));
    // None of the requests concerns a region or a frame buffer, so the layer's own overrides must
    // stay untouched.
    EXPECT_EQ(handler.glCalls, 0);
    loader.RemoveListener(&listener);
    // Detaches the buffer before the texture is deleted, because it came from calloc and is freed
    // here.
    texture->m_pixelData = nullptr;
    delete texture;
    std::free(pixels);
    ResetRenderState();
}

// The layer lets go of unloaded textures before the loader hands over new ones, and only in a pass that
// unloaded one.
TEST(TextureResourceHandlerTest, UnloadsAreReleasedBeforeTheLoaderHandsOver)
{
    struct SCase
    {
        const char *name;
        bool unload;
        bool unloads;
        std::vector<std::string> calls;
    };
    const SCase cases[] = {
        {"an unload", true, true, {"load menu 0", "unload old", "released", "process"}},
        {"no unload", false, true, {"load menu 0", "process"}},
        {"a refused unload", true, false, {"load menu 0", "unload old", "process"}},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        ResetRenderState();
        CRecordingTextureManager textures;
        textures.unloads = c.unloads;
        CTextureLoader loader(nullptr);
        CTestLayerHandler handler(textures, loader);
        handler.calls = &textures.calls;

        RequestTextureLoad("menu");
        if (c.unload)
            RequestTextureUnload("old");
        RenderManager::Get().EndFrame();
        CRenderQueue::Get().Swap();
        handler.RunTexturePass(CRenderQueue::Get());

        EXPECT_EQ(textures.calls, c.calls);
        // A refused unload is still queued at this point. The reset's handler accepts it, so it
        // can't turn up in the next case's calls.
        ResetRenderState();
    }
}
}
