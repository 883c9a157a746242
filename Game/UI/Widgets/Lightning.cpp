/*
 * Builds a jagged line from the object's position to m_target and refreshes it over time. Process
 * decides when a new shape is due, and Rebuild replaces the points and reapplies the stored
 * colour, so an alpha set earlier survives.
 */
#include "Game/UI/Widgets/Lightning.h"

#include "Game/UI/Widgets/UIDecorationRandom.h"
#include "Graphics/Objects/ThickLines.h"

#include <cmath>

CLightning::CLightning(SSpriteInfo *info, std::uint32_t segments, float jitter, float interval, float width)
    : m_line(new CThickLines(CVec2(), CRGBA(255, 255, 255, 255))), m_jitter(jitter), m_interval(interval),
      m_segments(segments), m_width(width)
{
    m_line->m_spriteInfo = info;
    AddChild(m_line);
    m_target = GetPosition();
}

CLightning::~CLightning() = default;

void CLightning::SetAlpha(float alpha)
{
    // Expects 0 to 1: 0.5 gives 127. Values outside that range do not fit the byte.
    m_colour.a = static_cast<uint8_t>(alpha * 255.0f);
    m_line->SetColour(m_colour);
}

void CLightning::Rebuild()
{
    const CVec3 at = GetAccumulatedPosition();
    const CVec2 d = m_target - CVec2(at.x, at.y);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A zero length skips the division; direction and normal are then zero and all points fall on
    // the origin.
    const CVec2 unit = length == 0.0f ? d : d * (1.0f / length);
    const CVec2 normal(-unit.y, unit.x);
    const std::uint32_t segments = m_segments == 0 ? 1 : m_segments;
    m_line->ClearPoints();
    CVec2 point;
    for (std::uint32_t i = 0; i <= segments; ++i)
    {
        // Both ends stay exact and just the points between are bent. For d (100, 0), 4 segments
        // and a jitter of 6, the bends sit at x 25, 50 and 75, each moved in y by Signed() * 6.
        // Process compares the last point with d, so jitter there could cause needless rebuilds.
        if (i == 0)
            m_line->AddPoint(point, m_width);
        else if (i == segments)
            m_line->AddPoint(d, m_width);
        else
            m_line->AddPoint(point + normal * (UIDecorationRandom::Signed() * m_jitter), m_width);
        point += unit * (length / static_cast<float>(segments));
    }
    m_line->BuildVertices();
    m_line->SetColour(m_colour);
}

void CLightning::Process(const float &dt)
{
    CBasePositionableObject::Process(dt);
    m_elapsed += dt;
    if (m_elapsed >= m_interval)
    {
        // Keeps the remainder, so the average rate holds when frames do not line up with the
        // interval.
        m_elapsed -= m_interval;
        Rebuild();
    }
    const CVec3 at = GetAccumulatedPosition();
    const CVec2 d = m_target - CVec2(at.x, at.y);
    const CVec2 last = m_line->GetPoints().empty()
                           ? CVec2()
                           : CVec2(m_line->GetPoints().back().x, m_line->GetPoints().back().y);
    const CVec2 moved = d - last;
    // Squared distance, so no root is needed. Since d is relative to the object, moving the object
    // by a unit or more triggers this too.
    if (moved.x * moved.x + moved.y * moved.y >= 1.0f)
        Rebuild();
}
