/*
 * Turns a list of points into quads of two triangles, one for each segment and one to bridge the
 * turn at each inner point. Points gather in m_points, BuildVertices turns them into a vertex
 * array in local space, and Render submits that array with the world matrix. AddPoint alone
 * changes nothing on screen, while ClearPoints rebuilds at once.
 */
#include "Graphics/Objects/ThickLines.h"

#include "Graphics/Management/SpriteInfo.h"
#include "Platform/Shared/MathHelper.h"

#include <cmath>

namespace
{
constexpr uint32_t kVerticesPerQuad = 6;

float ToRadians(float degrees) { return degrees * MathHelper::kPi / 180.0f; }

// (cos, sin) of the angle in degrees, times the length.
CVec2 Polar(float degrees, float length)
{
    const float radians = ToRadians(degrees);
    return CVec2(std::cos(radians) * length, std::sin(radians) * length);
}
}

CThickLines::CThickLines(const CVec2 &position, const CRGBA &colour) : m_colour(colour)
{
    SetPosition(position);
    BuildVertices();
}

void CThickLines::AddPoint(const CVec2 &point, const float &halfWidth)
{
    m_points.push_back({point.x, point.y, m_colour, halfWidth});
}

void CThickLines::ClearPoints()
{
    m_points.clear();
    BuildVertices();
}

void CThickLines::BuildVertices()
{
    const uint32_t pointCount = static_cast<uint32_t>(m_points.size());
    // A single point has no direction, and the unsigned count below would wrap around, as 12 * 1 -
    // 18 is negative.
    if (pointCount < 2)
    {
        ReallocateVertices(0);
        return;
    }
    // Six vertices for each of n - 1 segments and n - 2 joints: 6 for two points, 18 for three.
    // The emit calls must add up to exactly that.
    ReallocateVertices(12 * pointCount - 18);

    uint32_t write = 0;
    auto emit = [&](const CVec2 &position, const CRGBA &colour) {
        STexturedVertex &vertex = m_vertices[write];
        vertex.x = position.x;
        vertex.y = position.y;
        vertex.colour = colour;
        // The coordinates start at uvs[1] and wrap, so the sixth vertex of a quad takes uvs[0].
        const CVec2 uv = m_spriteInfo != nullptr ? m_spriteInfo->uvs[(write + 1) % kVerticesPerQuad] : CVec2();
        vertex.u = uv.x;
        vertex.v = uv.y;
        ++write;
    };

    float previousAngle = 0.0f;
    for (uint32_t i = 0; i + 1 < pointCount; ++i)
    {
        const SPoint &a = m_points[i];
        const SPoint &b = m_points[i + 1];
        const CVec2 pa(a.x, a.y);
        const CVec2 pb(b.x, b.y);
        const float angle = std::atan2(b.y - a.y, b.x - a.x) * 180.0f / MathHelper::kPi;
        const float shift = std::sin(ToRadians(angle));

        // The joint links the end edge of the previous segment to the start edge of this one,
        // around the shared point.
        if (i > 0)
        {
            const float w = a.halfWidth;
            const CVec2 p1 = pa + Polar(previousAngle + 90.0f, w);
            const CVec2 p2 = pa + Polar(previousAngle - 90.0f, w);
            CVec2 q1 = pa + Polar(angle + 90.0f, w);
            CVec2 q2 = pa + Polar(angle - 90.0f, w);
            // A zero half width would nudge by an infinite amount: no nudge then.
            const CVec2 adjust = w != 0.0f ? Polar(m_angle, shift / (2.0f * w)) : CVec2();
            if (angle < 0.0f)
                q2 += adjust;
            else if (angle > 0.0f)
                q1 += adjust;
            emit(p1, a.colour);
            emit(p2, a.colour);
            emit(q2, a.colour);
            emit(q2, a.colour);
            emit(q1, a.colour);
            emit(p1, a.colour);
        }

        // The two sides lie 90 degrees off the segment's direction: going right from (0, 0) with
        // half width 2, aPlus is (0, 2) and aMinus is (0, -2).
        const CVec2 aPlus = pa + Polar(angle + 90.0f, a.halfWidth);
        const CVec2 aMinus = pa + Polar(angle - 90.0f, a.halfWidth);
        CVec2 bPlus = pb + Polar(angle + 90.0f, b.halfWidth);
        CVec2 bMinus = pb + Polar(angle - 90.0f, b.halfWidth);
        const CVec2 adjust = b.halfWidth != 0.0f ? Polar(angle, shift / (2.0f * b.halfWidth)) : CVec2();
        if (angle < 0.0f)
            bMinus += adjust;
        else if (angle > 0.0f)
            bPlus += adjust;
        emit(aPlus, a.colour);
        emit(aMinus, a.colour);
        emit(bMinus, b.colour);
        emit(bMinus, b.colour);
        emit(bPlus, b.colour);
        emit(aPlus, a.colour);

        previousAngle = angle;
    }
}

void CThickLines::SetColour(const CRGBA &colour)
{
    // The points keep their own colours, so the next BuildVertices overwrites this one.
    for (uint32_t i = 0; i < m_vertexCount; ++i)
        m_vertices[i].colour = colour;
}

void CThickLines::Render(bool withChildren)
{
    if (m_vertices)
    {
        UpdateWorldMatrix(false);
        SubmitVertices(&m_worldMatrix);
    }
    if (withChildren)
        RenderChildren();
}
