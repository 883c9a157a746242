#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class IRenderBatch;

// The vertex memory of one frame's pooled batches, handed out one after the
// other in a block kept across frames. Each batch reserves room as it would in
// a buffer of its own (the same sizes, the same doubling); when the next batch
// reserves, the previous one keeps only what it holds, so a frame of many small
// batches packs into one run of memory. A batch that grows in place is never
// moved; one that must move is copied to the end. A frame that outgrows the
// block spills into more blocks, merged into one when the arena is reset.
// One thread at a time: the main thread during the frame, the swap between.
class CVertexArena
{
public:
    // The size of the first block.
    static constexpr uint64_t kFirstBlockBytes = 64 * 1024;

    CVertexArena() = default;
    CVertexArena(const CVertexArena &) = delete;
    CVertexArena &operator=(const CVertexArena &) = delete;
    ~CVertexArena();

    // Gives the batch `capacity` bytes, its vertices kept, and points its
    // vertex data at them. False when no memory could be had: the batch is
    // left as it was.
    bool Reserve(IRenderBatch &batch, uint64_t capacity);
    // Frees the room for a new frame: every batch of the last one must
    // reserve again before it is filled.
    void Reset();

private:
    struct SBlock
    {
        char *bytes;
        uint64_t size;
    };

    // Makes the block after the current one at least `bytes` large and moves to it.
    bool NextBlock(uint64_t bytes);
    // The last reserving batch gives up the room beyond its vertices.
    void CloseTail();

    std::vector<SBlock> m_blocks;
    size_t m_block = 0;
    uint64_t m_cursor = 0; // first free byte of the current block
    IRenderBatch *m_tail = nullptr;
    uint64_t m_tailStart = 0;
};
