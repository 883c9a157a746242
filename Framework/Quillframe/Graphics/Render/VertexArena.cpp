#include "Graphics/Render/VertexArena.h"

#include "Graphics/Render/RenderBatch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// Where the next batch may start: as aligned as a buffer of its own would be.
constexpr uint64_t kBatchAlignment = alignof(std::max_align_t);

uint64_t AlignUp(uint64_t offset)
{
    return (offset + kBatchAlignment - 1) & ~(kBatchAlignment - 1);
}
}

CVertexArena::~CVertexArena()
{
    for (const SBlock &block : m_blocks)
        std::free(block.bytes);
}

bool CVertexArena::Reserve(IRenderBatch &batch, uint64_t capacity)
{
    const bool isTail = &batch == m_tail;
    const uint64_t blockSize = m_blocks.empty() ? 0 : m_blocks[m_block].size;
    if (isTail && m_tailStart + capacity <= blockSize)
        return true;
    if (!isTail)
        CloseTail();
    // The tail moves on only when its block is too small for it.
    if ((isTail || m_cursor + capacity > blockSize) && !NextBlock(capacity))
        return false;
    char *first = m_blocks[m_block].bytes + m_cursor;
    const uint64_t used = static_cast<uint64_t>(batch.m_vertexCount) * batch.m_vertexSize;
    if (used != 0)
        std::memcpy(first, batch.m_vertexData, used);
    batch.m_vertexData = first;
    m_tail = &batch;
    m_tailStart = m_cursor;
    return true;
}

void CVertexArena::Reset()
{
    m_tail = nullptr;
    m_block = 0;
    m_cursor = 0;
    if (m_blocks.size() <= 1)
        return;
    // The last frame spilled: one block of all their sizes holds the next like it.
    uint64_t total = 0;
    for (const SBlock &block : m_blocks)
    {
        total += block.size;
        std::free(block.bytes);
    }
    m_blocks.clear();
    if (auto *merged = static_cast<char *>(std::malloc(total)))
        m_blocks.push_back({merged, total});
}

bool CVertexArena::NextBlock(uint64_t bytes)
{
    const uint64_t size = std::max(bytes, m_blocks.empty() ? kFirstBlockBytes : m_blocks.back().size * 2);
    auto *block = static_cast<char *>(std::malloc(size));
    if (block == nullptr)
        return false;
    m_blocks.push_back({block, size});
    m_block = m_blocks.size() - 1;
    m_cursor = 0;
    return true;
}

void CVertexArena::CloseTail()
{
    if (m_tail == nullptr)
        return;
    const uint64_t used = static_cast<uint64_t>(m_tail->m_vertexCount) * m_tail->m_vertexSize;
    m_cursor = AlignUp(m_tailStart + used);
    m_tail->m_vertexBytes = used;
    m_tail->m_vertexCapacity = m_tail->m_vertexCount;
    m_tail = nullptr;
}
