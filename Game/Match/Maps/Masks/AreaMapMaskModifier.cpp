/*
 * Tests whether a rectangle or circle lies within, or meets, an upright rectangle given by its
 * centre and full size. Most tests compare centre distances with half sizes, and touching edges
 * count as a hit.
 */
#include "Game/Match/Maps/Masks/AreaMapMaskModifier.h"

#include "Math/CollisionDetection/BoundingGeometry/GeometryTests.h"

#include <cmath>

namespace
{
struct SCentred
{
    CVec2 centre;
    CVec2 half;
};

SCentred Centred(const float (&rect)[4])
{
    return {{(rect[0] + rect[1]) / 2.0f, (rect[2] + rect[3]) / 2.0f}, {(rect[1] - rect[0]) / 2.0f, (rect[3] - rect[2]) / 2.0f}};
}
} // namespace

CAreaMapMaskModifier::CAreaMapMaskModifier(const CVec2 &centre, const CVec2 &size, std::int32_t flags)
    : CMapMaskModifier(centre, flags), m_size(size)
{
}

bool CAreaMapMaskModifier::ContainsRect(const float (&rect)[4]) const
{
    const SCentred r = Centred(rect);
    const CVec2 half = m_size / 2.0f;
    // The centre may stray by the difference of the half sizes: an area 10 wide holds a rectangle
    // 4 wide up to 5 - 2 = 3 off centre.
    return r.half.x <= half.x && r.half.y <= half.y && std::fabs(r.centre.x - m_centre.x) <= half.x - r.half.x &&
           std::fabs(r.centre.y - m_centre.y) <= half.y - r.half.y;
}

bool CAreaMapMaskModifier::ContainsCircle(const CVec2 &centre, float radius) const
{
    const CVec2 half = m_size / 2.0f;
    return radius <= half.x && radius <= half.y && std::fabs(centre.x - m_centre.x) <= half.x - radius &&
           std::fabs(centre.y - m_centre.y) <= half.y - radius;
}

bool CAreaMapMaskModifier::IntersectsRect(const float (&rect)[4]) const
{
    const SCentred r = Centred(rect);
    const CVec2 half = m_size / 2.0f;
    return std::fabs(r.centre.x - m_centre.x) <= r.half.x + half.x &&
           std::fabs(r.centre.y - m_centre.y) <= r.half.y + half.y;
}

bool CAreaMapMaskModifier::IntersectsCircle(const CVec2 &centre, float radius) const
{
    const CVec2 half = m_size / 2.0f;
    const float area[4] = {m_centre.x - half.x, m_centre.x + half.x, m_centre.y - half.y, m_centre.y + half.y};
    // The point test is needed for a small circle deep inside the area, which meets none of its
    // edges.
    return IsPointInRect(centre, area) || EdgeMeetsCircle(area, centre, radius);
}
