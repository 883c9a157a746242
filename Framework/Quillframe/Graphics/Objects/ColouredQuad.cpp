#include "Graphics/Objects/ColouredQuad.h"

#include "Graphics/Render/DrawnLayout.h"
#include "Graphics/Render/RenderBatch.h"
#include "Graphics/Render/RenderManager.h"

namespace
{
constexpr CRGBA kOpaqueWhite(255, 255, 255, 255);

uint8_t ToByte(float value) { return static_cast<uint8_t>(static_cast<int>(value * 255.0f)); }
}

CColouredQuad::CColouredQuad(float x, float y, float width, float height)
    : m_cornerColours{kOpaqueWhite, kOpaqueWhite, kOpaqueWhite, kOpaqueWhite}
{
    CBasePositionableObject::SetPosition(x, y);
    CRenderableColouredObject::SetSize(width, height);
    SetVerts();
}

void CColouredQuad::UpdateVerts() { SetVerts(); }

void CColouredQuad::Render(bool withChildren)
{
    if (!m_shown)
        return;
    if (m_verticesDirty)
        SetVerts();
    UpdateWorldMatrix(false);

    m_vertices[0].colour = m_vertices[5].colour = m_cornerColours[0];
    m_vertices[1].colour = m_cornerColours[1];
    m_vertices[2].colour = m_vertices[3].colour = m_cornerColours[2];
    m_vertices[4].colour = m_cornerColours[3];

    IRenderBatch *batch = RenderManager::Get().GetBatchFor(*this);
    SColouredVertex *copies = batch != nullptr ? batch->AddVertices(m_vertices.get(), m_vertexCount) : nullptr;
    if (copies != nullptr)
    {
        for (uint32_t i = 0; i < m_vertexCount; ++i)
        {
            CVec2 point(copies[i].x, copies[i].y);
            m_worldMatrix.TransformPointInto(point, point);
            copies[i].x = point.x;
            copies[i].y = point.y;
        }
        if (DrawnLayout::IsEnabled())
            DrawnLayout::AddArea(DrawnLayout::Bounds(copies, m_vertexCount),
                                 std::min({m_cornerColours[0].a, m_cornerColours[1].a, m_cornerColours[2].a,
                                           m_cornerColours[3].a}) / 255.0f,
                                 FindButtonDrawable(), this);
    }
    if (withChildren)
        RenderChildren();
}

void CColouredQuad::SetColour(const CRGBA &colour, int corner)
{
    if (corner == kAllCorners)
    {
        for (CRGBA &c : m_cornerColours)
            c = colour;
    }
    else if (corner >= 0 && corner < kAllCorners)
        m_cornerColours[corner] = colour;
}

void CColouredQuad::SetColourRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a, int corner)
{
    SetColour(CRGBA(r, g, b, a), corner);
}

void CColouredQuad::SetColourF(float r, float g, float b, float a, int corner)
{
    SetColourRGBA(ToByte(r), ToByte(g), ToByte(b), ToByte(a), corner);
}

void CColouredQuad::SetRGB(uint8_t r, uint8_t g, uint8_t b, int corner)
{
    for (int i = 0; i < kAllCorners; ++i)
    {
        if (corner == kAllCorners || corner == i)
        {
            m_cornerColours[i].r = r;
            m_cornerColours[i].g = g;
            m_cornerColours[i].b = b;
        }
    }
}

void CColouredQuad::SetRGBF(float r, float g, float b, int corner) { SetRGB(ToByte(r), ToByte(g), ToByte(b), corner); }

void CColouredQuad::SetAlpha(uint8_t a, int corner)
{
    for (int i = 0; i < kAllCorners; ++i)
        if (corner == kAllCorners || corner == i)
            m_cornerColours[i].a = a;
}

void CColouredQuad::SetAlphaF(float a, int corner) { SetAlpha(ToByte(a), corner); }

const CRGBA &CColouredQuad::GetColour(int corner)
{
    if (corner >= 0 && corner < kAllCorners)
        return m_cornerColours[corner];
    uint32_t sums[4] = {0, 0, 0, 0};
    for (const CRGBA &c : m_cornerColours)
    {
        sums[0] += c.r;
        sums[1] += c.g;
        sums[2] += c.b;
        sums[3] += c.a;
    }
    m_averageColour = CRGBA(static_cast<uint8_t>(sums[0] >> 2), static_cast<uint8_t>(sums[1] >> 2),
                            static_cast<uint8_t>(sums[2] >> 2), static_cast<uint8_t>(sums[3] >> 2));
    return m_averageColour;
}
