#include "Graphics/Objects/DebugRenderObject.h"

#include "Graphics/Render/RenderBatch.h"
#include "Graphics/Render/RenderManager.h"

CDebugRenderObject::CDebugRenderObject() { m_objectType = eBaseObjectType_ColouredLines; }

CDebugRenderObject::~CDebugRenderObject() = default;

void CDebugRenderObject::SubmitVertices(bool withChildren)
{
    UpdateWorldMatrix(false);
    IRenderBatch *batch = RenderManager::Get().GetBatchFor(*this);
    if (batch != nullptr && m_vertices && m_vertexCount > 0)
    {
        SColouredVertex *copies = batch->AddVertices(m_vertices.get(), m_vertexCount);
        for (uint32_t i = 0; copies != nullptr && i < m_vertexCount; ++i)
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
