/*
 * Answers ray, containment, scaling and outline queries on a box held as four bounds. The ray test
 * finds the span of distances in which the ray lies between the x bounds and the span for the y
 * bounds, then takes distance and normal from their overlap. A box can also be built from an
 * oriented one, which lets that shape reuse these tests in its own axes. Bounds are stored as
 * given, so each minimum must not exceed its maximum.
 */
#include "Math/CollisionDetection/BoundingGeometry/AABB.h"

#include "Math/CollisionDetection/BoundingGeometry/GeometryTests.h"
#include "Math/CollisionDetection/BoundingGeometry/OBB.h"

#include <algorithm>

AABoundingBox2D::AABoundingBox2D(const CVec2 &minimum, const CVec2 &maximum)
    : minX(minimum.x), maxX(maximum.x), minY(minimum.y), maxY(maximum.y)
{
}

AABoundingBox2D::AABoundingBox2D(float x, float y, float width, float height)
    : minX(x), maxX(x + width), minY(y), maxY(y + height)
{
}

AABoundingBox2D::AABoundingBox2D(const OBoundingBox2D &box)
{
    const float unrotate = -box.GetAngle();
    // Corners 0 and 2 are opposite, so once the turn is undone they are the minimum and maximum
    // corners.
    const CVec2 low = RotatePointAround(unrotate, box.GetCorner(0), box.GetCentre());
    const CVec2 high = RotatePointAround(unrotate, box.GetCorner(2), box.GetCentre());
    Set(low.x, high.x, low.y, high.y);
}

void AABoundingBox2D::Set(float minXIn, float maxXIn, float minYIn, float maxYIn)
{
    minX = minXIn;
    maxX = maxXIn;
    minY = minYIn;
    maxY = maxYIn;
}

bool AABoundingBox2D::IntersectRay(const SRay2D &ray, float &distance, CVec2 &normal) const
{
    // A zero direction component gives an infinity, which the min/max absorb.
    const float ix = 1.0f / ray.direction.x;
    const float iy = 1.0f / ray.direction.y;

    // The sign of the direction picks the bound the ray crosses last. For a box 0..2 on both axes
    // and a ray from (-1, 1) along (1, 0), the far distances are 3 and infinity, the near ones 1
    // and minus infinity, so it enters at 1 and leaves at 3.
    const float txFar = ix * ((ix >= 0.0f ? maxX : minX) - ray.origin.x);
    const float tyFar = iy * ((iy < 0.0f ? minY : maxY) - ray.origin.y);
    const float tFar = std::min(txFar, tyFar);

    const float txNear = ix * ((ix >= 0.0f ? minX : maxX) - ray.origin.x);
    const float tyNear = iy * ((iy < 0.0f ? maxY : minY) - ray.origin.y);
    const float tNear = std::max(txNear, tyNear);

    // Written as a negation so that a NaN in either compared distance counts as a miss.
    if (!(tFar > kRayStartThreshold && tNear < tFar))
    {
        return false;
    }

    if (tNear > kRayStartThreshold)
    {
        distance = tNear;
        if (txNear > tyNear)
        {
            normal = ix >= 0.0f ? CVec2(-1.0f, 0.0f) : CVec2(1.0f, 0.0f);
        }
        else
        {
            normal = iy < 0.0f ? CVec2(0.0f, 1.0f) : CVec2(0.0f, -1.0f);
        }
    }
    else
    {
        // Starts inside: report where it leaves.
        distance = tFar;
        if (txFar < tyFar)
        {
            normal = ix >= 0.0f ? CVec2(1.0f, 0.0f) : CVec2(-1.0f, 0.0f);
        }
        else
        {
            normal = iy < 0.0f ? CVec2(0.0f, -1.0f) : CVec2(0.0f, 1.0f);
        }
    }
    return true;
}

bool AABoundingBox2D::Contains(const CVec2 &point) const
{
    return IsPointInBounds(point, minX, maxX, minY, maxY);
}

CBoundingGeometryBase *AABoundingBox2D::GetScaled(const CVec2 &scale, CBoundingGeometryBase *out) const
{
    AABoundingBox2D *box = nullptr;
    if (out == nullptr)
    {
        box = new AABoundingBox2D();
    }
    else if (out->GetType() == eType_AABB)
    {
        box = static_cast<AABoundingBox2D *>(out);
    }
    else
    {
        ReportWrongGeometryType();
        return nullptr;
    }
    // The products are passed by value, so out may be this box itself.
    box->Set(minX * scale.x, maxX * scale.x, minY * scale.y, maxY * scale.y);
    return box;
}

size_t AABoundingBox2D::GetPoints(std::vector<CVec2> &points) const
{
    points.emplace_back(minX, minY);
    points.emplace_back(maxX, minY);
    points.emplace_back(maxX, maxY);
    points.emplace_back(minX, maxY);
    points.emplace_back(minX, minY);
    return points.size();
}
