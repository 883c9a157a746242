/*
 * Checks an allocator that hands out pieces of a caller's buffer by moving a cursor forward and
 * takes no single piece back. Every test builds a fresh CLinearAllocator over part of an SBlock on
 * the stack, so exact addresses follow from the block's alignment. GetUsed is read after
 * successful and failed requests alike, because a refused request must leave the cursor where it
 * was.
 */
#include "Utilities/Memory/LinearAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{
// A 64-byte block whose start ends in 8 (aligned to 8, not to 16).
struct alignas(64) SBlock
{
    uint8_t bytes[128];
    uint8_t *Start() { return bytes + 8; }
};
}

TEST(LinearAllocator, AlignsByMovingForward)
{
    SBlock block;
    CLinearAllocator allocator(block.Start(), 64);
    // Start() lies 8 bytes past a 64-byte boundary, so a 16-byte alignment needs a gap of 8; the
    // used count includes it, 8 + 16 = 24.
    EXPECT_EQ(allocator.Allocate(16, 16), block.Start() + 8);
    EXPECT_EQ(allocator.GetUsed(), 24u);
    // Already aligned: no gap.
    EXPECT_EQ(allocator.Allocate(4, 8), block.Start() + 24);
    EXPECT_EQ(allocator.GetUsed(), 28u);
    EXPECT_EQ(allocator.Allocate(1, 1), block.Start() + 28);
    EXPECT_EQ(allocator.GetUsed(), 29u);
}

TEST(LinearAllocator, ExactFitSucceedsOneMoreByteFails)
{
    SBlock block;
    CLinearAllocator allocator(block.bytes, 64);
    ASSERT_NE(allocator.Allocate(10, 1), nullptr);
    EXPECT_EQ(allocator.Allocate(55, 1), nullptr);
    EXPECT_EQ(allocator.GetUsed(), 10u);
    EXPECT_EQ(allocator.Allocate(54, 1), block.bytes + 10);
    EXPECT_EQ(allocator.GetUsed(), 64u);
    EXPECT_EQ(allocator.Allocate(1, 1), nullptr);
    // A zero-size request on a full buffer still succeeds and returns the one-past-the-end
    // pointer, not null.
    EXPECT_EQ(allocator.Allocate(0, 1), block.bytes + 64);
}

TEST(LinearAllocator, TheAlignmentGapCountsAgainstTheCapacity)
{
    SBlock block;
    CLinearAllocator allocator(block.Start(), 24);
    // Gap 8 plus 16 bytes fits exactly; gap 8 plus 17 does not.
    EXPECT_EQ(allocator.Allocate(17, 16), nullptr);
    EXPECT_EQ(allocator.GetUsed(), 0u);
    EXPECT_EQ(allocator.Allocate(16, 16), block.Start() + 8);
}

TEST(LinearAllocator, HugeSizesDoNotWrapAroundTheCheck)
{
    SBlock block;
    CLinearAllocator allocator(block.Start(), 64);
    ASSERT_NE(allocator.Allocate(8, 1), nullptr);
    // used + gap + size would wrap to a small number and pass a naive check.
    const size_t huge = std::numeric_limits<size_t>::max() - 4;
    // With 8 bytes used, 8 + huge wraps to 3, which would look as if it fits in 64.
    EXPECT_EQ(allocator.Allocate(huge, 1), nullptr);
    EXPECT_EQ(allocator.Allocate(huge, 16), nullptr);
    EXPECT_EQ(allocator.Allocate(std::numeric_limits<size_t>::max(), 1), nullptr);
    EXPECT_EQ(allocator.GetUsed(), 8u);
}

TEST(LinearAllocator, ResetStartsOverAndFreeDoesNothing)
{
    SBlock block;
    CLinearAllocator allocator(block.bytes, 64);
    void *first = allocator.Allocate(32, 16);
    EXPECT_EQ(first, block.bytes);
    allocator.Free(first);
    EXPECT_EQ(allocator.GetUsed(), 32u);
    allocator.Reset();
    EXPECT_EQ(allocator.GetUsed(), 0u);
    EXPECT_EQ(allocator.Allocate(8, 16), block.bytes);
    EXPECT_EQ(allocator.GetCapacity(), 64u);
}
