/*
 * Holds the stateless plane tests that the box shapes and other callers build on. The box and
 * circle test tries cheap distance bounds first, then the circle's centre, and only then
 * intersects each edge with the circle. Most point tests reduce to strict comparisons against
 * bounds, so touching does not count as inside.
 */
#include "Math/CollisionDetection/BoundingGeometry/GeometryTests.h"

#include "Math/CollisionDetection/BoundingGeometry/AABB.h"
#include "Math/CollisionDetection/BoundingGeometry/Circle.h"
#include "Platform/Shared/MathHelper.h"

#include <algorithm>

CVec2 RotatePointAround(const float &radians, const CVec2 &point, const CVec2 &centre)
{
    const float c = MathHelper::Cos(radians);
    const float s = MathHelper::Sin(radians);
    const float dx = point.x - centre.x;
    const float dy = point.y - centre.y;
    return {c * dx - s * dy + centre.x, s * dx + c * dy + centre.y};
}

bool MathHelper::IsPointInCircle(const CVec2 &centre, const float &radius, const CVec2 &point)
{
    // Comparing squares avoids a square root.
    return (point - centre).LengthSquared() < radius * radius;
}

bool CirclesOverlap(const CVec2 &centre1, const float &radius1, const CVec2 &centre2, const float &radius2)
{
    return (centre2 - centre1).Length() < radius1 + radius2;
}

bool IntersectAABBCircle(const AABoundingBox2D &box, const BoundingCircle2D &circle)
{
    // For a 4 by 2 box and a circle of radius 1, centre distances above about 3.24 are rejected
    // and those below 2 accepted; only the range between needs the exact steps.
    const float w = box.maxX - box.minX;
    const float h = box.maxY - box.minY;
    const CVec2 boxCentre(box.minX + w / 2.0f, box.minY + h / 2.0f);
    const CVec2 circleCentre(circle.centreX, circle.centreY);
    const float distance = (circleCentre - boxCentre).Length();

    // Quick answers: beyond the half diagonal plus the radius the shapes are
    // apart; within the inner half size plus the radius they overlap. The far
    // bound is the half diagonal rather than the larger half side, which would
    // reject circles that overlap a corner.
    const float halfDiagonal = MathHelper::Sqrt(w * w + h * h) / 2.0f;
    if (distance > halfDiagonal + circle.radius)
    {
        return false;
    }
    // Half the shorter side is the radius of a circle that fits inside the box. This also accepts
    // a box wholly inside the circle, whose edges would give no meeting points below.
    if (distance < std::min(w, h) / 2.0f + circle.radius)
    {
        return true;
    }
    // A circle wholly inside the box meets no edge.
    if (IsPointInBounds(circleCentre, box.minX, box.maxX, box.minY, box.maxY))
    {
        return true;
    }

    const CVec2 edges[4][2] = {
        {{box.minX, box.minY}, {box.maxX, box.minY}},
        {{box.minX, box.minY}, {box.minX, box.maxY}},
        {{box.maxX, box.minY}, {box.maxX, box.maxY}},
        {{box.minX, box.maxY}, {box.maxX, box.maxY}},
    };
    // Required by the call but not read here; the return value alone decides.
    std::vector<CVec2> hits;
    for (const auto &edge : edges)
    {
        if (IntersectLineCircle(edge[0], edge[1], true, circleCentre, circle.radius, hits))
        {
            return true;
        }
    }
    return false;
}

bool IntersectLineCircle(const CVec2 &p1, const CVec2 &p2, bool segment, const CVec2 &centre, const float &radius,
                         std::vector<CVec2> &hits)
{
    // Puts p1 + d * t into the circle's equation, giving a*t*t + b*t + c = 0, where t = 0 is p1
    // and t = 1 is p2. The two points must differ, because both roots are divided by a.
    const CVec2 d = p2 - p1;
    const CVec2 f = p1 - centre;
    const float a = d.Dot(d);
    const float b = 2.0f * f.Dot(d);
    const float c = f.Dot(f) - radius * radius;
    const float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f)
    {
        return false;
    }

    const float s = MathHelper::Sqrt(disc);
    bool hit = false;
    // The larger root comes first, so of two meeting points the one further towards p2 is appended
    // first. From (0, 0) to (10, 0) with radius 3 around (5, 0), t1 is 0.8 and t2 is 0.2, giving x
    // = 8 and then x = 2. A segment wholly inside the circle has both roots outside 0..1 and
    // reports no hit.
    const float t1 = (s - b) / (2.0f * a);
    if (!segment || (t1 >= 0.0f && t1 <= 1.0f))
    {
        hits.push_back(p1 + d * t1);
        hit = true;
    }
    // A tangent (disc = 0) has one root only.
    if (disc > 0.0f)
    {
        const float t2 = (-b - s) / (2.0f * a);
        if (!segment || (t2 >= 0.0f && t2 <= 1.0f))
        {
            hits.push_back(p1 + d * t2);
            return true;
        }
    }
    return hit;
}

bool IsPointInRect(float x, float y, const float (&rect)[4])
{
    return rect[0] < x && x < rect[1] && rect[2] < y && y < rect[3];
}

bool IsPointInRect(const CVec2 &point, const float (&rect)[4])
{
    return IsPointInRect(point.x, point.y, rect);
}

bool IsPointInBounds(const CVec2 &point, float minX, float maxX, float minY, float maxY)
{
    return minX < point.x && point.x < maxX && minY < point.y && point.y < maxY;
}

bool IsPointInBox(const CVec2 &point, const CVec2 &min, const CVec2 &max)
{
    return IsPointInBounds(point, min.x, max.x, min.y, max.y);
}

bool IsPointInCentredRect(const CVec2 &point, const CVec2 &centre, const CVec2 &halfSize, const float &scale)
{
    // The scale grows or shrinks the rectangle about its centre: half sizes (2, 1) at scale 1.5
    // reach 3 and 1.5 to each side.
    const float halfWidth = halfSize.x * scale;
    const float halfHeight = halfSize.y * scale;
    return centre.x - halfWidth < point.x && point.x < centre.x + halfWidth && centre.y - halfHeight < point.y &&
           point.y < centre.y + halfHeight;
}

CVec2 ClosestPointOnLine(const CVec2 &p1, const CVec2 &p2, const CVec2 &point, bool clamp)
{
    const CVec2 direction = (p2 - p1).Normalised();
    // The direction has unit length, so this is a signed distance from p1 and can be compared with
    // the segment's length. On a segment from (0, 0) to (10, 0), the point (12, 5) gives 12 and
    // clamps to p2.
    const float along = (point - p1).Dot(direction);
    if (clamp)
    {
        if (along < 0.0f)
        {
            return p1;
        }
        if ((p2 - p1).Length() < along)
        {
            return p2;
        }
    }
    return p1 + direction * along;
}

bool AABBOverlap(const AABoundingBox2D &a, const AABoundingBox2D &b)
{
    // Boxes overlap only if their spans do on both axes; sharing just an edge is not an overlap.
    return a.maxX > b.minX && a.minX < b.maxX && a.maxY > b.minY && a.minY < b.maxY;
}
