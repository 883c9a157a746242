#include "Graphics/Objects/RenderableTextureObject.h"

#include "Graphics/Render/RenderBatch.h"
#include "Graphics/Render/RenderManager.h"
#include "Platform/Shared/MathHelper.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/Strings/StringHelper.h"

#include <utility>

namespace
{
constexpr uint32_t kFNVOffsetBasis = 2166136261u;
constexpr uint32_t kFNVPrime = 16777619u;

// The shift that puts a centred edge on a whole device pixel: half a device
// pixel when the half size covers a fractional number of pixels.
float CentreSnapOffset(float halfSize, bool snap)
{
    if (!snap)
        return 0.0f;
    const float scale = GetScreenMetrics()->pixelsPerLogicalUnit;
    const float pixels = halfSize * scale;
    return pixels != MathHelper::Round(pixels) ? 0.5f / scale : 0.0f;
}

// abs that treats 0 as -0, as the edge getters expect.
float EdgeAbs(float value) { return value > 0.0f ? value : -value; }
}

size_t CRenderableTextureObject::GetDefaultShaderId()
{
    static const size_t id = StringHelper::HashFNV1a("default", kFNVOffsetBasis, kFNVPrime);
    return id;
}

CRenderableTextureObject::CRenderableTextureObject() : m_shaderId(GetDefaultShaderId())
{
    m_objectType = eBaseObjectType_Textured;
}

CRenderableTextureObject::~CRenderableTextureObject() = default;

bool CRenderableTextureObject::HitTest(CVec2 point, float scale) { return HitTestScaled(point, scale, scale); }

void CRenderableTextureObject::SetSize(float width, float height)
{
    CBasePositionableObject::SetSize(width, height);
    m_verticesDirty = true;
}

void CRenderableTextureObject::SetWidth(float width)
{
    CBasePositionableObject::SetWidth(width);
    m_verticesDirty = true;
}

void CRenderableTextureObject::SetHeight(float height)
{
    CBasePositionableObject::SetHeight(height);
    m_verticesDirty = true;
}

void CRenderableTextureObject::SetHorizontalAlignment(SPRITE_ALIGNMENT alignment)
{
    CBasePositionableObject::SetHorizontalAlignment(alignment);
    m_verticesDirty = true;
}

void CRenderableTextureObject::SetVerticalAlignment(SPRITE_ALIGNMENT alignment)
{
    CBasePositionableObject::SetVerticalAlignment(alignment);
    m_verticesDirty = true;
}

void CRenderableTextureObject::SetAlignment(SPRITE_ALIGNMENT horizontal, SPRITE_ALIGNMENT vertical)
{
    CBasePositionableObject::SetAlignment(horizontal, vertical);
    m_verticesDirty = true;
}

float CRenderableTextureObject::GetLeft() const
{
    return m_position.x + m_alignOffsetX * m_scaleX - EdgeAbs(m_scaleX) * m_halfWidth;
}

float CRenderableTextureObject::GetTop() const
{
    return m_position.y + m_alignOffsetY * m_scaleY - EdgeAbs(m_scaleY) * m_halfHeight;
}

float CRenderableTextureObject::GetRight() const
{
    return m_position.x + m_alignOffsetX * m_scaleX + EdgeAbs(m_scaleX) * m_halfWidth;
}

float CRenderableTextureObject::GetBottom() const
{
    return m_position.y + m_alignOffsetY * m_scaleY + EdgeAbs(m_scaleY) * m_halfHeight;
}

CVec2 CRenderableTextureObject::GetTopLeft() const { return {GetLeft(), GetTop()}; }

CVec2 CRenderableTextureObject::GetBottomRight() const { return {GetRight(), GetBottom()}; }

void CRenderableTextureObject::SetVerts()
{
    switch (m_horizontalAlignment)
    {
    case SPRITE_ALIGNMENT_CENTRE:
        m_alignOffsetX = CentreSnapOffset(m_halfWidth, m_snapToPixels);
        break;
    case SPRITE_ALIGNMENT_LEFT:
        m_alignOffsetX = m_halfWidth;
        break;
    case SPRITE_ALIGNMENT_RIGHT:
        m_alignOffsetX = -m_halfWidth;
        break;
    case SPRITE_ALIGNMENT_CUSTOM:
        m_alignOffsetX = m_anchorOffsetX;
        break;
    default:
        CDebugStream::Instance()->Print(__FILE__, "void CRenderableTextureObject::SetVerts()", 108,
                                        "Unhandled case in horizontal sprite alignment.");
        break;
    }
    switch (m_verticalAlignment)
    {
    case SPRITE_ALIGNMENT_CENTRE:
        m_alignOffsetY = CentreSnapOffset(m_halfHeight, m_snapToPixels);
        break;
    case SPRITE_ALIGNMENT_TOP:
        m_alignOffsetY = m_halfHeight;
        break;
    case SPRITE_ALIGNMENT_BOTTOM:
        m_alignOffsetY = -m_halfHeight;
        break;
    case SPRITE_ALIGNMENT_CUSTOM:
        m_alignOffsetY = m_anchorOffsetY;
        break;
    default:
        CDebugStream::Instance()->Print(__FILE__, "void CRenderableTextureObject::SetVerts()", 134,
                                        "Unhandled case in vertical sprite alignment.");
        break;
    }
    for (uint32_t i = 0; i < m_vertexCount; ++i)
    {
        m_vertices[i].x += m_alignOffsetX;
        m_vertices[i].y += m_alignOffsetY;
    }
    m_verticesDirty = false;
}

void CRenderableTextureObject::SetVertexArray(std::unique_ptr<STexturedVertex[]> vertices, uint32_t count)
{
    m_vertices = std::move(vertices);
    m_vertexCount = m_vertices ? count : 0;
}

bool CRenderableTextureObject::HitTestScaled(CVec2 point, float scaleX, float scaleY) const
{
    const CVec3 accumulated = GetAccumulatedPosition();
    const CVec2 own(m_position.x, m_position.y);
    const CVec2 centre = CVec2(accumulated.x, accumulated.y) - own + CVec2(scaleX * own.x, scaleY * own.y);
    const CVec2 half(scaleX * m_halfWidth, scaleY * m_halfHeight);
    return centre.x - half.x < point.x && point.x < centre.x + half.x && centre.y - half.y < point.y &&
           point.y < centre.y + half.y;
}

STexturedVertex *CRenderableTextureObject::SubmitVertices(const CMatrix44 *matrix)
{
    if (m_vertexCount == 0 || !m_vertices)
        return nullptr;
    IRenderBatch *batch = RenderManager::Get().GetBatchFor(*this);
    if (batch == nullptr)
        return nullptr;
    STexturedVertex *copies = batch->AddVertices(m_vertices.get(), m_vertexCount);
    if (copies == nullptr || matrix == nullptr)
        return copies;
    for (uint32_t i = 0; i < m_vertexCount; ++i)
    {
        CVec2 point(copies[i].x, copies[i].y);
        matrix->TransformPointInto(point, point);
        copies[i].x = point.x;
        copies[i].y = point.y;
    }
    return copies;
}

void CRenderableTextureObject::ReallocateVertices(uint32_t count)
{
    m_vertices.reset();
    m_vertexCount = count;
    if (count > 0)
        m_vertices = std::make_unique<STexturedVertex[]>(count);
}
