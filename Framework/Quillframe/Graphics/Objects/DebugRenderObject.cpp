/*
 * Hands an object's local vertices to the batch chosen for it and moves the batch's copies, not
 * the originals, into world space, so the local array can serve later draws too.
 */
#include "Graphics/Objects/DebugRenderObject.h"

#include "Graphics/Render/RenderBatch.h"
#include "Graphics/Render/RenderManager.h"

CDebugRenderObject::CDebugRenderObject() { m_objectType = eBaseObjectType_ColouredLines; }

CDebugRenderObject::~CDebugRenderObject() = default;

void CDebugRenderObject::SubmitVertices(bool withChildren)
{
    UpdateWorldMatrix(false);
    IRenderBatch *batch = RenderManager::Get().GetBatchFor(*this);
    // Line lists share a batch: an unpaired last vertex would pair with the next object's first.
    const uint32_t count = m_objectType == eBaseObjectType_ColouredLines ? m_vertexCount & ~1u : m_vertexCount;
    // Five points in a line list give a count of 4; a single point gives 0 and submits nothing.
    if (batch != nullptr && m_vertices && count > 0)
    {
        SColouredVertex *copies = batch->AddVertices(m_vertices.get(), count);
        for (uint32_t i = 0; copies != nullptr && i < count; ++i)
        {
            CVec2 point(copies[i].x, copies[i].y);
            m_worldMatrix.TransformPointInto(point, point);
            copies[i].x = point.x;
            copies[i].y = point.y;
        }
    }
    if (withChildren)
        RenderChildren();
}
