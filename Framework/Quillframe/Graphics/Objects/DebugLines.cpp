/*
 * Collects points in a vector and copies them into the base class's vertex array only when a draw
 * finds them changed, so many additions between two draws cost one rebuild.
 */
#include "Graphics/Objects/DebugLines.h"

#include <algorithm>

CDebugLines::CDebugLines(const CVec2 &position, const CRGBA &colour) : m_defaultColour(colour)
{
    m_position.x = position.x;
    m_position.y = position.y;
    SetDirty();
    m_objectType = eBaseObjectType_ColouredLines;
}

CDebugLines::~CDebugLines() = default;

void CDebugLines::AddPoint(const CVec2 &point) { AddPoint(point, m_defaultColour); }

void CDebugLines::AddPoint(const CVec2 &point, const CRGBA &colour)
{
    m_points.push_back({point.x, point.y, colour});
    m_verticesDirty = true;
}

void CDebugLines::Clear()
{
    m_points.clear();
    m_verticesDirty = true;
}

void CDebugLines::BuildVertices()
{
    m_vertices.reset();
    m_vertexCount = static_cast<uint32_t>(m_points.size());
    // An empty list leaves m_vertices null, which makes Render return early; the flag stays set,
    // so the next draw comes here again.
    if (m_vertexCount == 0)
        return;
    m_vertices = std::make_unique<SColouredVertex[]>(m_vertexCount);
    std::copy(m_points.begin(), m_points.end(), m_vertices.get());
    m_verticesDirty = false;
}

void CDebugLines::Render(bool withChildren)
{
    if (!m_shown)
        return;
    if (m_verticesDirty)
        BuildVertices();
    if (!m_vertices)
        return;
    SubmitVertices(withChildren);
}
