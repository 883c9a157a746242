/*
 * Builds separate triangles around the local origin and, at each draw, moves the batch's copies of
 * them into the world. Because the member vertices stay local, moving the object needs no rebuild.
 * A new sweep rebuilds the array, while a new colour only edits it.
 */
#include "Game/UI/Widgets/FilledArc.h"

#include "Graphics/Render/RenderBatch.h"
#include "Graphics/Render/RenderManager.h"

#include <cmath>
#include <memory>
#include <numbers>

CFilledArc::CFilledArc(std::uint32_t segments, float radius, float sweepDegrees)
    : m_fRadius(radius), m_uSegments(segments)
{
    SetSweep(sweepDegrees);
}

void CFilledArc::SetSweep(float degrees)
{
    m_fSweep = degrees;
    BuildFan();
}

void CFilledArc::UpdateVerts() { BuildFan(); }

void CFilledArc::BuildFan()
{
    // Triangles share no vertices, so 8 segments need 24. With no segments the array is null, and
    // the zero count keeps the loops and Render away from it.
    m_vertexCount = 3 * m_uSegments;
    m_vertices = m_vertexCount != 0 ? std::make_unique<SColouredVertex[]>(m_vertexCount) : nullptr;
    // A sweep of 90 degrees in 3 segments gives a step of 30, so triangle 1 spans 30 to 60. The
    // divisor 1 only avoids dividing by zero.
    const double step = static_cast<double>(m_fSweep / static_cast<float>(m_uSegments != 0 ? m_uSegments : 1));
    const double toRadians = std::numbers::pi / 180.0;
    const double radius = m_fRadius;
    for (std::uint32_t i = 0; i < m_uSegments; ++i)
    {
        const double a = step * i;
        SColouredVertex *triangle = &m_vertices[3 * i];
        triangle[0] = {0.0f, 0.0f, m_Colour};
        triangle[1] = {static_cast<float>(std::cos(a * toRadians) * radius),
                       static_cast<float>(std::sin(a * toRadians) * radius), m_Colour};
        triangle[2] = {static_cast<float>(std::cos((a + step) * toRadians) * radius),
                       static_cast<float>(std::sin((a + step) * toRadians) * radius), m_Colour};
    }
    m_verticesDirty = false;
}

void CFilledArc::SetColour(const CRGBA &colour)
{
    m_Colour = colour;
    for (std::uint32_t i = 0; i < m_vertexCount && m_vertices; ++i)
        m_vertices[i].colour = colour;
}

void CFilledArc::Render(bool withChildren)
{
    if (!IsShownInHierarchy())
        return;
    if (m_verticesDirty)
        UpdateVerts();
    UpdateWorldMatrix(false);
    if (m_vertexCount != 0)
    {
        IRenderBatch *batch = RenderManager::Get().GetBatchFor(*this);
        // AddVertices returns the copies to transform in place; on null there is nothing to move.
        SColouredVertex *copies = batch != nullptr ? batch->AddVertices(m_vertices.get(), m_vertexCount) : nullptr;
        for (std::uint32_t i = 0; copies != nullptr && i < m_vertexCount; ++i)
        {
            CVec2 point(copies[i].x, copies[i].y);
            m_worldMatrix.TransformPointInto(point, point);
            copies[i].x = point.x;
            copies[i].y = point.y;
        }
    }
    // The base call comes last and runs even for an empty arc, so its children are still drawn.
    CBasePositionableObject::Render(withChildren);
}
