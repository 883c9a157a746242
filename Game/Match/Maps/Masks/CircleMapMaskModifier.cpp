/*
 * Answers whether a circular area covers or meets a rectangle or another circle, mostly by
 * comparing squared distances, where a distance equal to the limit still passes.
 */
#include "Game/Match/Maps/Masks/CircleMapMaskModifier.h"

#include "Math/CollisionDetection/BoundingGeometry/GeometryTests.h"


namespace
{
bool Within(const CVec2 &point, const CVec2 &centre, float distance)
{
    return (point - centre).LengthSquared() <= distance * distance;
}
} // namespace

CCircleMapMaskModifier::CCircleMapMaskModifier(const CVec2 &centre, std::int32_t flags, float radius)
    : CMapMaskModifier(centre, flags), m_radius(radius)
{
}

bool CCircleMapMaskModifier::ContainsRect(const float (&rect)[4]) const
{
    // A circle is convex, so holding the four corners means holding the whole rectangle.
    const float left = rect[0], right = rect[1], bottom = rect[2], top = rect[3];
    return Within({left, bottom}, m_centre, m_radius) && Within({right, bottom}, m_centre, m_radius) &&
           Within({left, top}, m_centre, m_radius) && Within({right, top}, m_centre, m_radius);
}

bool CCircleMapMaskModifier::ContainsCircle(const CVec2 &centre, float radius) const
{
    // The radius test comes first because squaring hides a sign: for radii 3 and 5 the difference
    // of -2 would square to 4 and let near centres pass.
    return radius <= m_radius && Within(centre, m_centre, m_radius - radius);
}

bool CCircleMapMaskModifier::IntersectsRect(const float (&rect)[4]) const
{
    return IsPointInRect(m_centre, rect) || EdgeMeetsCircle(rect, m_centre, m_radius);
}

bool CCircleMapMaskModifier::IntersectsCircle(const CVec2 &centre, float radius) const
{
    return Within(centre, m_centre, m_radius + radius);
}
