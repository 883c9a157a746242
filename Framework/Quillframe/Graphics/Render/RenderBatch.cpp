/*
 * Collects vertices as raw bytes in a buffer that is either the batch's own malloc block or room
 * in an arena. Appending grows the buffer by doubling, through Grow, whenever the bytes needed
 * exceed m_vertexBytes. Emptying a batch only zeroes its counts, so the next append writes from
 * the start again.
 */
#include "Graphics/Render/RenderBatch.h"

#include "Graphics/Render/VertexArena.h"
#include "Platform/Shared/DebugStream.h"

#include <cstdlib>
#include <cstring>

IRenderBatch::IRenderBatch(const SVertexElement *format, eRenderMode mode, eRenderPrimitive primitive,
                           CVertexArena *arena)
    : m_renderMode(mode), m_primitive(primitive), m_vertexFormat(format), m_arena(arena)
{
}

IRenderBatch::~IRenderBatch()
{
    // Vertices in an arena are not this batch's to free; the indices are its own either way.
    if (m_arena == nullptr)
        std::free(m_vertexData);
    std::free(m_indexData);
}

void IRenderBatch::ResetCounts()
{
    m_vertexCount = 0;
    m_indexCount = 0;
}

void IRenderBatch::Reuse(const SVertexElement *format, eRenderMode mode, eRenderPrimitive primitive)
{
    ResetCounts();
    m_renderMode = mode;
    m_primitive = primitive;
    m_vertexFormat = format;
    // Only object-space batches read their matrix.
    if (mode == eRenderMode_ObjectSpaceTextured)
        m_matrix.SetIdentity();
    // The arena's room of the last frame now belongs to others.
    if (m_arena != nullptr)
    {
        // With zero bytes on record, the next append of vertices has to pass through Grow and
        // reserve before it writes.
        m_vertexBytes = 0;
        m_vertexCapacity = 0;
    }
}

void *IRenderBatch::AddVertexBytes(const void *source, uint32_t count, uint32_t vertexSize)
{
    // Sizes in 64 bits: a batch of four billion bytes must fail, not wrap.
    const uint64_t needed = (static_cast<uint64_t>(m_vertexCount) + count) * vertexSize;
    uint64_t capacity = m_vertexBytes;
    m_vertexSize = vertexSize;
    if (capacity < needed)
    {
        // From empty, 100 vertices of 20 bytes need 2000 bytes: 1500 doubles once to 3000, which
        // is room for 150 vertices.
        if (capacity == 0)
            capacity = kInitialVertexBytes;
        while (capacity < needed)
            capacity *= 2;
        if (!Grow(capacity))
        {
            QX_PRINT("Unable to grow a render batch to %llu bytes", static_cast<unsigned long long>(capacity));
            return nullptr;
        }
        m_vertexBytes = capacity;
    }
    m_vertexCapacity = static_cast<uint32_t>(m_vertexBytes / vertexSize);
    char *first = static_cast<char *>(m_vertexData) + static_cast<size_t>(m_vertexCount) * vertexSize;
    if (source != nullptr && count != 0)
        std::memcpy(first, source, static_cast<size_t>(count) * vertexSize);
    m_vertexCount += count;
    return first;
}

bool IRenderBatch::Grow(uint64_t capacity)
{
    // The doubled size is tested, not the size needed, so growth can fail before the need itself
    // reaches the limit.
    if (capacity > UINT32_MAX)
        return false;
    if (m_arena != nullptr)
        return m_arena->Reserve(*this, capacity);
    void *grown = std::realloc(m_vertexData, capacity);
    if (grown == nullptr)
        return false;
    // Stored only on success: a failed realloc leaves the old block valid and still owned here.
    m_vertexData = grown;
    return true;
}
