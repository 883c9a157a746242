#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Objects/RenderableColouredObject.h"

#include <cstdint>
#include <memory>

// Base of the debug shapes: untextured coloured vertices in local space,
// copied into the batch of the object's render mode and moved to world space
// on the CPU at every draw.
class CDebugRenderObject : public CBasePositionableObject
{
public:
    CDebugRenderObject();
    ~CDebugRenderObject() override;

    const SColouredVertex *GetVertices() const { return m_vertices.get(); }
    uint32_t GetVertexCount() const { return m_vertexCount; }

protected:
    // Copies the vertices into the object's batch in world space; then the
    // children when asked.
    void SubmitVertices(bool withChildren);

    std::unique_ptr<SColouredVertex[]> m_vertices;
    uint32_t m_vertexCount = 0;
};
