/*
 * Checks what the render queue carries between the main thread and the render thread: vertex
 * batches, render commands and texture requests. The main thread fills one side of the queue,
 * EndFrame closes the open batch, and Swap makes that side the one to be drawn. Requests are run
 * by ExecuteResourceRequests after the swap. Batches belong to a side, so they come back for reuse
 * after two swaps. The last test runs this order on two real threads.
 */
#include "Graphics/Render/RenderQueue.h"

#include "Graphics/Render/RenderSystem.h"
#include "Graphics/Render/VBORenderBatch.h"
#include "Platform/Shared/SharedConstants.h"
#include "RenderTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cstdlib>
#include <thread>

using namespace render_test;

namespace
{
// For tests that use the shared queue, which is reset before and after so that nothing left in it
// reaches the next test.
class RenderQueueTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetRenderState(); }
    void TearDown() override { ResetRenderState(); }

    // Runs the render thread's part of the frame and answers what the resource pass was asked.
    std::vector<std::string> PendingRequests()
    {
        // Calls noted for an earlier frame are dropped, so the answer covers this frame alone. The
        // handler's stillLoading set is kept, which lets a test hold a texture back over several
        // frames.
        handler.calls.clear();
        SCapturedFrame frame = FinishFrame(handler);
        return handler.calls;
    }

    CRecordingResourceHandler handler;
};

TEST(RenderBatchTest, VertexBufferStartsAt1500BytesAndDoubles)
{
    IRenderBatch batch(g_VertexFormatTextured2D, eRenderMode_Textured, eRenderPrimitive_Triangles);
    STexturedVertex two[2] = {{1, 2, CRGBA(1, 2, 3, 4), 0.5f, 0.25f}, {3, 4, CRGBA(5, 6, 7, 8), 1, 1}};
    STexturedVertex *first = batch.AddVertices(two, 2);
    EXPECT_EQ(batch.m_vertexCount, 2u);
    EXPECT_EQ(batch.m_vertexCapacity, 75u); // 1500 / 20
    EXPECT_EQ(first[1].colour, CRGBA(5, 6, 7, 8));

    std::vector<STexturedVertex> more(80, two[1]);
    // 2 + 80 = 82 vertices do not fit into 75, so the buffer doubles once. Growth may move it, so
    // the pointer in first must not be used from here on.
    STexturedVertex *added = batch.AddVertices(more.data(), 80);
    EXPECT_EQ(batch.m_vertexCount, 82u);
    EXPECT_EQ(batch.m_vertexCapacity, 150u); // 3000 / 20
    // The answer points at the new vertices, behind the two old ones, in the grown buffer.
    EXPECT_EQ(added, static_cast<STexturedVertex *>(batch.m_vertexData) + 2);
    EXPECT_FLOAT_EQ(static_cast<STexturedVertex *>(batch.m_vertexData)[0].u, 0.5f);

    // A null source only reserves.
    batch.AddVertices<STexturedVertex>(nullptr, 68);
    // 82 + 68 = 150 fills the buffer to the last place, which must not make it grow.
    EXPECT_EQ(batch.m_vertexCount, 150u);
    EXPECT_EQ(batch.m_vertexCapacity, 150u);
}

TEST(RenderBatchTest, CapacityIsCountedPerVertexSize)
{
    IRenderBatch batch(g_VertexFormatColoured2D, eRenderMode_ColouredTriangles, eRenderPrimitive_Triangles);
    batch.AddVertices<SColouredVertex>(nullptr, 1);
    EXPECT_EQ(batch.m_vertexCapacity, 125u); // 1500 / 12
    // 301 vertices of 12 bytes need 3612 bytes. One doubling gives 3000, so a single call has to
    // double twice.
    batch.AddVertices<SColouredVertex>(nullptr, 300);
    EXPECT_EQ(batch.m_vertexCapacity, 500u); // 6000 / 12
}

// Batches of a side are reused two swaps later, buffers kept; a reused batch
// is set up as new and grows by its new vertex size.
TEST(RenderBatchTest, PooledBatchIsReusedAsNewWithItsBuffer)
{
    // A queue of its own, so this test needs no reset of the shared one.
    CRenderQueue queue;
    IRenderBatch *coloured =
        queue.CreateBatch(g_VertexFormatColoured2D, eRenderMode_ColouredLines, eRenderPrimitive_Lines);
    coloured->AddVertices<SColouredVertex>(nullptr, 125); // 1500 bytes exactly
    const void *buffer = coloured->m_vertexData;
    // One swap turns to the other side, the second comes back to the side that owns this batch.
    queue.Swap();
    queue.Swap();

    IRenderBatch *textured =
        queue.CreateBatch(g_VertexFormatTextured2D, eRenderMode_Textured, eRenderPrimitive_Triangles);
    ASSERT_EQ(textured, coloured);
    EXPECT_EQ(textured->m_vertexCount, 0u);
    EXPECT_EQ(textured->m_vertexData, buffer);
    EXPECT_EQ(textured->m_renderMode, eRenderMode_Textured);
    EXPECT_EQ(textured->m_primitive, eRenderPrimitive_Triangles);
    EXPECT_EQ(textured->m_vertexFormat, g_VertexFormatTextured2D);

    // 100 vertices of 20 bytes need 2000 bytes, and the kept buffer has 1500. Had the capacity of
    // 125 from the 12-byte format been kept, they would seem to fit and be written past the end.
    std::vector<STexturedVertex> vertices(100, STexturedVertex {1, 2, CRGBA(1, 2, 3, 4), 0.5f, 0.25f});
    ASSERT_NE(textured->AddVertices(vertices.data(), 100), nullptr);
    EXPECT_EQ(textured->m_vertexCapacity, 150u); // 3000 / 20
    EXPECT_EQ(static_cast<STexturedVertex *>(textured->m_vertexData)[99].colour, CRGBA(1, 2, 3, 4));
    // The reused batch is now taken for this frame, so the next request must get another.
    EXPECT_NE(queue.CreateBatch(g_VertexFormatTextured2D, eRenderMode_Textured, eRenderPrimitive_Triangles), textured);
}

TEST_F(RenderQueueTest, TextureRequestsOfOneFrameCollapseToTheLastOne)
{
    struct SCase
    {
        const char *name;
        std::vector<std::pair<bool, std::string>> requests; // load?, name
        std::vector<std::string> expected;
    };
    // A newer request for a name removes the older one and goes to the end. In the case with three
    // names the first load of a is dropped, leaving b, the unload of a, and c in the order they
    // were asked.
    const SCase cases[] = {
        {"load then unload leaves the unload", {{true, "a"}, {false, "a"}}, {"unload a"}},
        {"two loads leave one", {{true, "a"}, {true, "a"}}, {"load a"}},
        {"unload then load leaves the load", {{false, "a"}, {true, "a"}}, {"load a"}},
        {"names do not interfere",
         {{true, "a"}, {true, "b"}, {false, "a"}, {true, "c"}},
         {"load b", "unload a", "load c"}},
        {"load, unload, load leaves one load", {{true, "a"}, {false, "a"}, {true, "a"}}, {"load a"}},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const auto &[load, name] : c.requests)
        {
            if (load)
                RequestTextureLoad(name);
            else
                RequestTextureUnload(name);
        }
        // This finishes a frame, so the next case starts with no requests waiting.
        EXPECT_EQ(PendingRequests(), c.expected);
    }
}

TEST_F(RenderQueueTest, ConsoleLoadThenUnloadLeavesOneUnload)
{
    // The console commands must take the same path as the request functions, so the later one wins
    // here too.
    Console::ExecuteLine("load_texture menu_bg");
    Console::ExecuteLine("unload_texture menu_bg");
    EXPECT_EQ(PendingRequests(), (std::vector<std::string>{"unload menu_bg"}));
}

TEST_F(RenderQueueTest, UnloadOfATextureStillLoadingIsRetriedNextFrame)
{
    handler.stillLoading.insert("big");
    RequestTextureUnload("big");
    // The handler notes the call and then refuses it, so the unload shows up in this frame and
    // again in the next, when it goes through. After that it must be gone.
    EXPECT_EQ(PendingRequests(), (std::vector<std::string>{"unload big"}));
    handler.stillLoading.clear();
    EXPECT_EQ(PendingRequests(), (std::vector<std::string>{"unload big"}));
    EXPECT_TRUE(PendingRequests().empty());
}

TEST_F(RenderQueueTest, RetriedUnloadGivesWayToANewerRequest)
{
    handler.stillLoading.insert("big");
    RequestTextureUnload("big");
    // The frame is ended and swapped by hand, because the test needs the gap between the swap and
    // the resource pass.
    RenderManager::Get().EndFrame();
    CRenderQueue &queue = CRenderQueue::Get();
    queue.Swap();
    // Queued between the swap and the resource pass: newer than the retry.
    RequestTextureLoad("big");
    // The unload is refused here and would be tried again, but a load of the same name already
    // waits for the next frame. Putting the unload back behind it would throw out a texture that
    // was just asked for.
    queue.ExecuteResourceRequests(handler);
    EXPECT_EQ(PendingRequests(), (std::vector<std::string>{"load big"}));
}

TEST_F(RenderQueueTest, PixelTexturesAndRegionUpdatesReachTheHandlerInOrder)
{
    void *pixels = std::calloc(4 * 4, 4);
    std::unique_ptr<CTexture> texture(CreateTextureFromPixels(pixels, 4, 4));
    // The name is given after the texture's request was queued, yet the handler reports it: the
    // request refers to the texture, which is read when the pass runs.
    texture->m_name = "avatar";
    EXPECT_EQ(texture->m_width, 4u);
    EXPECT_EQ(texture->m_height, 4u);
    // The texture holds the caller's buffer itself, not a copy.
    EXPECT_EQ(texture->m_pixelData, pixels);
    UpdateTexturePixels(texture.get());
    // The region is 2 by 3 pixels of four bytes, hence the 24 bytes.
    CRenderQueue::Get().AddResourceRequest(
        {eRenderResourceRequest_UpdateTextureRegion,
         new STextureRegionUpdate{texture.get(), 0, 0, 2, 3, 0, 0, std::malloc(24), true}});
    CRenderQueue::Get().AddResourceRequest({eRenderResourceRequest_DeleteFrameBuffer, new std::string("minimap")});
    CRenderQueue::Get().AddResourceRequest({eRenderResourceRequest_CreateFrameBuffer, nullptr});
    EXPECT_EQ(PendingRequests(), (std::vector<std::string>{"pixels avatar", "changed avatar", "region 2x3",
                                                           "delete framebuffer minimap", "create framebuffer"}));
    // The test frees the pixels, so they are taken from the texture first. Its destructor runs
    // later and would otherwise find a pointer to freed memory.
    texture->m_pixelData = nullptr;
    std::free(pixels);
}

TEST_F(RenderQueueTest, PooledBatchesComeBackTwoSwapsLaterEmptied)
{
    CRenderQueue &queue = CRenderQueue::Get();
    std::vector<CVBORenderBatch *> frames[3];
    for (auto &batches : frames)
    {
        for (int i = 0; i < 3; ++i)
        {
            CVBORenderBatch *batch = queue.GetVBOBatch(g_VertexFormatTextured3D, eRenderPrimitive_Triangles);
            // Vertices and an index count are left in the batch on purpose, so that the check for
            // an emptied batch means something.
            batch->AddVertices<STexturedVertex>(nullptr, 4);
            batch->m_indexCount = 6;
            batches.push_back(batch);
        }
        SCapturedFrame frame = FinishFrame();
    }
    // Frames 0 and 2 use the same side of the queue and frame 1 the other. Batches are handed out
    // in the same order each time, so the third of one is the third of the other.
    EXPECT_EQ(frames[0][2], frames[2][2]);
    EXPECT_NE(frames[0][2], frames[1][2]);
    EXPECT_NE(frames[0][0], frames[0][1]);

    // The fourth frame is back on the side of frame 1 and gets its first batch. Unlike
    // CreateBatch, this pool takes no notice of the format and primitive asked for when it reuses
    // one.
    CVBORenderBatch *reused = queue.GetVBOBatch(g_VertexFormatColoured2D, eRenderPrimitive_Lines);
    EXPECT_EQ(reused, frames[1][0]);
    EXPECT_EQ(reused->m_vertexCount, 0u);
    EXPECT_EQ(reused->m_indexCount, 0u);
    // A reused batch keeps what it was created with.
    EXPECT_EQ(reused->m_vertexFormat, g_VertexFormatTextured3D);
    EXPECT_EQ(reused->m_primitive, eRenderPrimitive_Triangles);
    EXPECT_EQ(reused->m_renderMode, eRenderMode_BufferObjects);
}

TEST_F(RenderQueueTest, CommandsQueuedBetweenFramesAreDrawnOnce)
{
    CRenderQueue &queue = CRenderQueue::Get();
    RecreateRenderBuffers(); // before the swap: drawn in the next frame
    RenderManager::Get().EndFrame();
    queue.Swap();
    RecreateRenderBuffers(); // after the swap: drawn in the frame after
    SCapturedFrame first;
    // The commands are copied and cleared by hand in place of the render thread. Left in the
    // queue, they would turn up again when this side is next drawn.
    first.commands.assign(queue.GetRenderCommands().begin(), queue.GetRenderCommands().end());
    queue.GetRenderCommands().clear();
    SCapturedFrame second = FinishFrame();
    SCapturedFrame third = FinishFrame();
    EXPECT_EQ(first.Describe(), (std::vector<std::string>{"kind4"}));
    EXPECT_EQ(second.Describe(), (std::vector<std::string>{"kind4"}));
    EXPECT_TRUE(third.commands.empty());
}

// The frame loop of the shell: the main thread fills a frame while the render
// thread draws the previous one; they meet twice per frame. Between frames the
// main thread also queues the view's buffer command and texture requests,
// which run into the swap.
TEST_F(RenderQueueTest, MainAndRenderThreadsHandOverFramesThroughTheBarrier)
{
    constexpr int kFrames = 200;
    constexpr int kSprites = 50;
    std::barrier<> meet(2);
    std::atomic<bool> running {true};
    CTexture sheet;
    sheet.m_name = "sheet";

    // Plain variables suffice for these counts: the render thread writes them, and the main thread
    // reads them after the join.
    size_t drawsSeen = 0;
    size_t verticesSeen = 0;
    size_t recreatesSeen = 0;
    bool wrongVertices = false;
    std::thread render([&] {
        CRecordingResourceHandler renderHandler;
        for (;;)
        {
            // First meeting: the frame starts. The main thread changes running before it arrives
            // here, so the check that follows sees the new value.
            meet.arrive_and_wait();
            if (!running.load())
                break;
            tRenderQueue &commands = CRenderQueue::Get().GetRenderCommands();
            while (!commands.empty())
            {
                // Copied before the pop, because the reference from front ends with the element.
                const SRenderCommand command = commands.front();
                commands.pop_front();
                if (command.kind == eRenderCommand_DrawBatch)
                {
                    auto *batch = static_cast<IRenderBatch *>(command.payload);
                    ++drawsSeen;
                    verticesSeen += batch->m_vertexCount;
                    auto *vertices = static_cast<STexturedVertex *>(batch->m_vertexData);
                    for (uint32_t i = 0; i < batch->m_vertexCount; ++i)
                        wrongVertices |= vertices[i].colour != CRGBA(255, 255, 255, 255);
                }
                recreatesSeen += command.kind == eRenderCommand_RecreateBuffers ? 1 : 0;
                // Comes last, since the batch and its vertices are read through the payload above.
                DeleteRenderCommandPayload(command);
            }
            // Second meeting: the main thread has ended its frame and this one has emptied its
            // commands, so the sides can change. The main thread does not wait for the swap,
            // though, and may queue commands and requests while it runs.
            meet.arrive_and_wait();
            CRenderQueue::Get().Swap();
            CRenderQueue::Get().ExecuteResourceRequests(renderHandler);
        }
        // The texture names differ from frame to frame, so no request replaces another and all 200
        // loads must arrive.
        size_t loads = 0;
        for (const std::string &call : renderHandler.calls)
            loads += call.rfind("load ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(loads, static_cast<size_t>(kFrames));
    });

    std::vector<std::unique_ptr<CTestSprite>> sprites;
    for (int i = 0; i < kSprites; ++i)
        sprites.push_back(std::make_unique<CTestSprite>(&sheet));
    // Two more frames carry the last queued commands to the render thread.
    for (int frame = 0; frame < kFrames + 2; ++frame)
    {
        meet.arrive_and_wait();
        if (frame < kFrames)
        {
            for (const auto &sprite : sprites)
                sprite->Render(true);
        }
        // Must come before the second meeting, so that the last open batch is in the queue when
        // the render thread swaps.
        RenderManager::Get().EndFrame();
        meet.arrive_and_wait();
        if (frame < kFrames)
        {
            RecreateRenderBuffers();
            RequestTextureLoad("streamed_" + std::to_string(frame));
        }
    }
    // Set before the last meeting, which lets the render thread out of its wait to find that it
    // should stop. Without that meeting the join would wait forever.
    running.store(false);
    meet.arrive_and_wait();
    render.join();

    // The 50 sprites of a frame share one sheet and join into one draw, so there are as many draws
    // as frames, with 200 * 50 * 6 = 60000 vertices in all.
    EXPECT_EQ(drawsSeen, static_cast<size_t>(kFrames));
    EXPECT_EQ(verticesSeen, static_cast<size_t>(kFrames * kSprites * 6));
    // A command queued during the swap may land on either side, but it must be seen exactly once.
    EXPECT_EQ(recreatesSeen, static_cast<size_t>(kFrames));
    EXPECT_FALSE(wrongVertices);
}
}
