#include "Graphics/Objects/DebugCircle.h"

#include "Platform/Shared/MathHelper.h"

#include <cmath>

CDebugCircle::CDebugCircle(const CVec2 &position, const float &radius, const CRGBA &colour, const float &sweep)
    : m_radius(radius), m_edgeColour(colour), m_centreColour(colour), m_sweep(sweep)
{
    m_position.x = position.x;
    m_position.y = position.y;
    SetDirty();
    m_objectType = eBaseObjectType_ColouredTriangleFan;
    m_vertexCount = kVertexCount;
}

CDebugCircle::~CDebugCircle() = default;

void CDebugCircle::BuildVertices()
{
    m_vertices = std::make_unique<SColouredVertex[]>(m_vertexCount);
    m_vertices[0] = {0.0f, 0.0f, m_centreColour};
    // The rim runs from 0 degrees to the sweep inclusive.
    const float rimSteps = static_cast<float>(m_vertexCount - 2);
    for (uint32_t k = 1; k < m_vertexCount; ++k)
    {
        const float degrees = static_cast<float>(k - 1) / rimSteps * m_sweep;
        const float radians = degrees * MathHelper::kPi / 180.0f;
        m_vertices[k] = {m_radius * std::cos(radians), m_radius * std::sin(radians), m_edgeColour};
    }
}

void CDebugCircle::Render(bool withChildren)
{
    if (!m_shown)
        return;
    if (m_verticesDirty)
    {
        m_verticesDirty = false;
        BuildVertices();
    }
    SubmitVertices(withChildren);
}
