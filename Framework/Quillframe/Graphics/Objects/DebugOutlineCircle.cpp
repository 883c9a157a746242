/*
 * Computes the rim points once, in local space around the origin, so a draw only submits them and
 * moving the object needs no rebuild.
 */
#include "Graphics/Objects/DebugOutlineCircle.h"

#include "Platform/Shared/MathHelper.h"

#include <cmath>

CDebugOutlineCircle::CDebugOutlineCircle(const CVec2 &position, const float &radius, CRGBA colour)
    : m_radius(radius), m_colour(colour)
{
    m_position.x = position.x;
    m_position.y = position.y;
    SetDirty();
    // BuildVertices sizes its array by this count, so it is set first.
    m_vertexCount = kVertexCount;
    m_objectType = eBaseObjectType_ColouredLineStrip;
    BuildVertices();
}

CDebugOutlineCircle::~CDebugOutlineCircle() = default;

void CDebugOutlineCircle::BuildVertices()
{
    m_vertices = std::make_unique<SColouredVertex[]>(m_vertexCount);
    // The last vertex repeats the first, closing the strip.
    const float steps = static_cast<float>(m_vertexCount - 1);
    for (uint32_t k = 0; k < m_vertexCount; ++k)
    {
        // Twenty vertices make 19 steps of about 18.95 degrees: k = 0 gives 0 and k = 19 gives
        // 360.
        const float degrees = static_cast<float>(k) / steps * 360.0f;
        const float radians = degrees * MathHelper::kPi / 180.0f;
        m_vertices[k] = {m_radius * std::cos(radians), m_radius * std::sin(radians), m_colour};
    }
}

void CDebugOutlineCircle::Render(bool withChildren)
{
    if (!m_shown)
        return;
    SubmitVertices(withChildren);
}
