#pragma once

#include "Graphics/Render/RenderBatch.h"

#include <cstdint>

// A batch drawn from buffer objects that its owner keeps on the GPU. These
// batches are pooled by the render queue and reused from frame to frame.
class CVBORenderBatch : public IRenderBatch
{
public:
    CVBORenderBatch(const SVertexElement *format, eRenderPrimitive primitive);

    uint32_t m_vertexBuffer = 0;
    uint32_t m_indexBuffer = 0;
    // Blended drawing without depth writes.
    bool m_blended = false;
    // Free for the objects that own the buffers.
    uint32_t m_userData[4] = {};
};
