/*
 * Draws the children between a scissor push and a matching pop; the clipping flag is read at both
 * ends, so it must not change while the children draw.
 */
#include "Graphics/Objects/ScissorObject.h"

#include "Graphics/Render/RenderSystem.h"

CScissorObject::CScissorObject(const CVec2 &origin, const CVec2 &size) : m_origin(origin), m_size(size) {}

void CScissorObject::Render(bool)
{
    if (m_clippingEnabled)
    {
        CVec2 origin = m_origin;
        if (m_followWorldPosition)
        {
            UpdateWorldMatrix(false);
            origin += m_worldMatrix.TransformPoint(CVec2(0.0f, 0.0f));
        }
        PushScissorRect(origin.x, origin.y, m_size.x, m_size.y);
    }
    CBasePositionableObject::Render(true);
    if (m_clippingEnabled)
        PopScissorRect();
}
