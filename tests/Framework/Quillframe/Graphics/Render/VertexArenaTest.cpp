#include "Graphics/Render/VertexArena.h"

#include "Graphics/Objects/RenderableTextureObject.h"
#include "Graphics/Render/RenderQueue.h"
#include "Platform/Shared/SharedConstants.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
STexturedVertex Numbered(int n)
{
    return {static_cast<float>(n), static_cast<float>(-n), CRGBA(1, 2, 3, 4), 0.5f, 0.25f};
}

std::vector<STexturedVertex> Numbered(int first, int count)
{
    std::vector<STexturedVertex> vertices;
    for (int n = first; n < first + count; ++n)
        vertices.push_back(Numbered(n));
    return vertices;
}

// The batch holds vertices first .. first + count - 1, in order.
void ExpectNumbered(const IRenderBatch &batch, int first, int count)
{
    ASSERT_EQ(batch.m_vertexCount, static_cast<uint32_t>(count));
    const auto *vertices = static_cast<const STexturedVertex *>(batch.m_vertexData);
    for (int i = 0; i < count; ++i)
    {
        EXPECT_EQ(vertices[i].x, static_cast<float>(first + i)) << i;
        EXPECT_EQ(vertices[i].y, static_cast<float>(-(first + i))) << i;
    }
}

IRenderBatch *NewBatch(CRenderQueue &queue)
{
    return queue.CreateBatch(g_VertexFormatTextured2D, eRenderMode_Textured, eRenderPrimitive_Triangles);
}

const char *Address(const IRenderBatch &batch)
{
    return static_cast<const char *>(batch.m_vertexData);
}

// Small batches of one frame follow each other in memory, each starting
// aligned right after the vertices of the one before.
TEST(VertexArenaTest, BatchesOfAFramePackOneAfterAnother)
{
    CRenderQueue queue;
    IRenderBatch *first = NewBatch(queue);
    first->AddVertices(Numbered(0, 6).data(), 6);
    IRenderBatch *second = NewBatch(queue);
    second->AddVertices(Numbered(100, 6).data(), 6);
    IRenderBatch *third = NewBatch(queue);
    third->AddVertices(Numbered(200, 1).data(), 1);

    EXPECT_EQ(Address(*second) - Address(*first), 128); // 120 bytes, aligned to 16
    EXPECT_EQ(Address(*third) - Address(*second), 128);
    // A batch closed by the next one keeps only the room it fills.
    EXPECT_EQ(first->m_vertexCapacity, 6u);
    EXPECT_EQ(third->m_vertexCapacity, 75u); // 1500 / 20, still open
    ExpectNumbered(*first, 0, 6);
    ExpectNumbered(*second, 100, 6);
    ExpectNumbered(*third, 200, 1);
}

TEST(VertexArenaTest, TheLastBatchGrowsInPlace)
{
    CRenderQueue queue;
    IRenderBatch *before = NewBatch(queue);
    before->AddVertices(Numbered(0, 3).data(), 3);
    IRenderBatch *growing = NewBatch(queue);
    growing->AddVertices(Numbered(10, 70).data(), 70);
    const char *start = Address(*growing);
    growing->AddVertices(Numbered(80, 500).data(), 500);

    EXPECT_EQ(Address(*growing), start);
    EXPECT_EQ(growing->m_vertexCapacity, 600u); // 1500 doubled three times, / 20
    ExpectNumbered(*growing, 10, 570);
    ExpectNumbered(*before, 0, 3);
}

// A batch appended to after a later one was made moves behind that one,
// with its vertices; neither loses anything.
TEST(VertexArenaTest, AnEarlierBatchThatGrowsMovesToTheEnd)
{
    CRenderQueue queue;
    IRenderBatch *early = NewBatch(queue);
    early->AddVertices(Numbered(0, 4).data(), 4);
    IRenderBatch *late = NewBatch(queue);
    late->AddVertices(Numbered(100, 4).data(), 4);
    STexturedVertex *added = early->AddVertices(Numbered(4, 2).data(), 2);

    EXPECT_GT(Address(*early), Address(*late));
    EXPECT_EQ(added, static_cast<STexturedVertex *>(early->m_vertexData) + 4);
    EXPECT_EQ(early->m_vertexCapacity, 8u); // closed at 4, doubled
    EXPECT_EQ(late->m_vertexCapacity, 4u);
    ExpectNumbered(*early, 0, 6);
    ExpectNumbered(*late, 100, 4);
}

// A frame larger than the first block spills into more blocks, each batch
// whole in one of them; the next frame of that side fits in one block.
TEST(VertexArenaTest, AFrameThatSpillsFitsInOneBlockNextTime)
{
    constexpr int kBatches = 8;
    constexpr int kVertices = 1000; // 20,000 bytes: four to a first block
    CRenderQueue queue;
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        std::vector<IRenderBatch *> batches;
        for (int b = 0; b < kBatches; ++b)
        {
            batches.push_back(NewBatch(queue));
            batches.back()->AddVertices(Numbered(b * kVertices, kVertices).data(), kVertices);
        }
        bool oneRun = true;
        for (int b = 1; b < kBatches; ++b)
            oneRun &= Address(*batches[b]) - Address(*batches[b - 1]) == kVertices * 20;
        EXPECT_EQ(oneRun, frame == 1);
        for (int b = 0; b < kBatches; ++b)
            ExpectNumbered(*batches[b], b * kVertices, kVertices);
        queue.Swap();
        queue.Swap();
    }
}

// Batches made on their own keep a buffer of their own; one in an arena
// leaves its memory to the arena.
TEST(VertexArenaTest, ABatchWithoutArenaOwnsItsBuffer)
{
    CVertexArena arena;
    IRenderBatch inArena(g_VertexFormatTextured2D, eRenderMode_Textured, eRenderPrimitive_Triangles, &arena);
    IRenderBatch alone(g_VertexFormatTextured2D, eRenderMode_Textured, eRenderPrimitive_Triangles);
    inArena.AddVertices(Numbered(0, 2).data(), 2);
    alone.AddVertices(Numbered(50, 2).data(), 2);
    inArena.AddVertices(Numbered(2, 2).data(), 2);
    ExpectNumbered(inArena, 0, 4);
    ExpectNumbered(alone, 50, 2);
}
}
