#include "Graphics/Render/RenderBatch.h"

#include "Platform/Shared/DebugStream.h"

#include <cstdlib>
#include <cstring>

IRenderBatch::IRenderBatch(const SVertexElement *format, eRenderMode mode, eRenderPrimitive primitive)
    : m_renderMode(mode), m_primitive(primitive), m_vertexFormat(format)
{
}

IRenderBatch::~IRenderBatch()
{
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
    m_matrix.SetIdentity();
}

void *IRenderBatch::AddVertexBytes(const void *source, uint32_t count, uint32_t vertexSize)
{
    // Sizes in 64 bits: a batch of four billion bytes must fail, not wrap.
    const uint64_t needed = (static_cast<uint64_t>(m_vertexCount) + count) * vertexSize;
    uint64_t capacity = m_vertexBytes;
    if (capacity < needed)
    {
        if (capacity == 0)
            capacity = kInitialVertexBytes;
        while (capacity < needed)
            capacity *= 2;
        void *grown = capacity <= UINT32_MAX ? std::realloc(m_vertexData, capacity) : nullptr;
        if (grown == nullptr)
        {
            QX_PRINT("Unable to grow a render batch to %llu bytes", static_cast<unsigned long long>(capacity));
            return nullptr;
        }
        m_vertexData = grown;
        m_vertexBytes = capacity;
    }
    m_vertexCapacity = static_cast<uint32_t>(m_vertexBytes / vertexSize);
    char *first = static_cast<char *>(m_vertexData) + static_cast<size_t>(m_vertexCount) * vertexSize;
    if (source != nullptr && count != 0)
        std::memcpy(first, source, static_cast<size_t>(count) * vertexSize);
    m_vertexCount += count;
    return first;
}
