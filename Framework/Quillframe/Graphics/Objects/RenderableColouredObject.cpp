#include "Graphics/Objects/RenderableColouredObject.h"

#include "Platform/Shared/DebugStream.h"

#include <algorithm>

namespace
{
// abs that treats 0 as -0, as the edge getters expect.
float EdgeAbs(float value) { return value > 0.0f ? value : -value; }
}

CRenderableColouredObject::CRenderableColouredObject()
    : m_vertices(std::make_unique<SColouredVertex[]>(kVertexCount))
{
    m_objectType = eBaseObjectType_ColouredTriangles;
}

CRenderableColouredObject::~CRenderableColouredObject() = default;

bool CRenderableColouredObject::HitTest(CVec2 point, float)
{
    CVec2 minimum(1000.0f, 1000.0f);
    CVec2 maximum(-1000.0f, -1000.0f);
    for (uint32_t i = 0; i < m_vertexCount; ++i)
    {
        minimum.x = std::min(minimum.x, m_vertices[i].x);
        minimum.y = std::min(minimum.y, m_vertices[i].y);
        maximum.x = std::max(maximum.x, m_vertices[i].x);
        maximum.y = std::max(maximum.y, m_vertices[i].y);
    }
    const CVec2 own(m_position.x, m_position.y);
    minimum += own;
    maximum += own;
    return minimum.x < point.x && point.x < maximum.x && minimum.y < point.y && point.y < maximum.y;
}

void CRenderableColouredObject::SetSize(float width, float height)
{
    CBasePositionableObject::SetSize(width, height);
    m_verticesDirty = true;
}

void CRenderableColouredObject::SetWidth(float width)
{
    CBasePositionableObject::SetWidth(width);
    m_verticesDirty = true;
}

void CRenderableColouredObject::SetHeight(float height)
{
    CBasePositionableObject::SetHeight(height);
    m_verticesDirty = true;
}

void CRenderableColouredObject::SetHorizontalAlignment(SPRITE_ALIGNMENT alignment)
{
    CBasePositionableObject::SetHorizontalAlignment(alignment);
    m_verticesDirty = true;
}

void CRenderableColouredObject::SetVerticalAlignment(SPRITE_ALIGNMENT alignment)
{
    CBasePositionableObject::SetVerticalAlignment(alignment);
    m_verticesDirty = true;
}

void CRenderableColouredObject::SetAlignment(SPRITE_ALIGNMENT horizontal, SPRITE_ALIGNMENT vertical)
{
    CBasePositionableObject::SetAlignment(horizontal, vertical);
    m_verticesDirty = true;
}

float CRenderableColouredObject::GetLeft() const
{
    return m_position.x + m_alignOffsetX * m_scaleX - EdgeAbs(m_scaleX) * m_halfWidth;
}

float CRenderableColouredObject::GetTop() const
{
    return m_position.y + m_alignOffsetY * m_scaleY - EdgeAbs(m_scaleY) * m_halfHeight;
}

float CRenderableColouredObject::GetRight() const
{
    return m_position.x + m_alignOffsetX * m_scaleX + EdgeAbs(m_scaleX) * m_halfWidth;
}

float CRenderableColouredObject::GetBottom() const
{
    return m_position.y + m_alignOffsetY * m_scaleY + EdgeAbs(m_scaleY) * m_halfHeight;
}

CVec2 CRenderableColouredObject::GetTopLeft() const { return {GetLeft(), GetTop()}; }

CVec2 CRenderableColouredObject::GetBottomRight() const { return {GetRight(), GetBottom()}; }

void CRenderableColouredObject::SetVerts()
{
    switch (m_horizontalAlignment)
    {
    case SPRITE_ALIGNMENT_CENTRE:
        m_alignOffsetX = 0.0f;
        m_leftX = -m_halfWidth;
        break;
    case SPRITE_ALIGNMENT_LEFT:
        m_alignOffsetX = m_halfWidth;
        m_leftX = 0.0f;
        break;
    case SPRITE_ALIGNMENT_RIGHT:
        m_alignOffsetX = -m_halfWidth;
        m_leftX = -m_width;
        break;
    case SPRITE_ALIGNMENT_CUSTOM:
        m_alignOffsetX = m_anchorOffsetX;
        m_leftX = m_anchorOffsetX;
        break;
    default:
        CDebugStream::Instance()->Print(__FILE__, "void CRenderableColouredObject::SetVerts()", 98,
                                        "Unhandled case in horizontal sprite alignment.");
        break;
    }
    const float rightX = m_leftX + m_width;
    m_vertices[0].x = m_vertices[4].x = m_vertices[5].x = m_leftX;
    m_vertices[1].x = m_vertices[2].x = m_vertices[3].x = rightX;

    switch (m_verticalAlignment)
    {
    case SPRITE_ALIGNMENT_CENTRE:
        m_alignOffsetY = 0.0f;
        m_topY = -m_halfHeight;
        break;
    case SPRITE_ALIGNMENT_TOP:
        m_alignOffsetY = m_halfHeight;
        m_topY = 0.0f;
        break;
    case SPRITE_ALIGNMENT_BOTTOM:
        m_alignOffsetY = -m_halfHeight;
        m_topY = -m_height;
        break;
    case SPRITE_ALIGNMENT_CUSTOM:
        m_alignOffsetY = m_anchorOffsetY;
        m_topY = m_anchorOffsetY;
        break;
    default:
        CDebugStream::Instance()->Print(__FILE__, "void CRenderableColouredObject::SetVerts()", 137,
                                        "Unhandled case in vertical sprite alignment.");
        break;
    }
    const float bottomY = m_topY + m_height;
    m_vertices[0].y = m_vertices[1].y = m_vertices[5].y = m_topY;
    m_vertices[2].y = m_vertices[3].y = m_vertices[4].y = bottomY;
    m_verticesDirty = false;
}
