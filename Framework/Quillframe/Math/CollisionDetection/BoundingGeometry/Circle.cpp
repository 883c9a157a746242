/*
 * Implements the circle's ray, containment, scaling and outline queries from its centre and
 * radius. The ray test solves a quadratic for the distance and prefers the nearer root, falling
 * back to the exit point when the nearer one lies behind the origin.
 */
#include "Math/CollisionDetection/BoundingGeometry/Circle.h"

#include "Platform/Shared/MathHelper.h"

namespace
{
constexpr int kOutlinePoints = 50;
// Roots at or below this are behind the ray's origin.
constexpr float kRootThreshold = 0.0001f;
}

BoundingCircle2D::BoundingCircle2D(const float &x, const float &y, const float &radiusIn)
    : centreX(x), centreY(y), radius(radiusIn)
{
}

bool BoundingCircle2D::IntersectRay(const SRay2D &ray, float &distance, CVec2 &normal) const
{
    // With a unit direction the equation is t*t + 2*b*t + c = 0, so the roots are -b - s and -b +
    // s with no division. Radius 1 at (0, 0) and a ray from (-3, 0) along (1, 0) give b = -3, c =
    // 8, disc = 1 and a nearer root of about 2.
    const CVec2 d = ray.origin - CVec2(centreX, centreY);
    const float b = ray.direction.Dot(d);
    const float c = d.Dot(d) - radius * radius;
    const float disc = b * b - ray.direction.Dot(ray.direction) * c;
    if (disc < 0.0f)
    {
        return false;
    }
    // The square root by the fast approximation: part of the exact behaviour.
    const float s = disc * MathHelper::FastInvSqrt(disc);
    float t = -b - s;
    if (!(t > kRootThreshold))
    {
        t = s - b;
        if (!(t > kRootThreshold))
        {
            return false;
        }
    }
    distance = t;
    // Dividing by the radius brings the offset from the centre to about unit length. It points
    // outwards even when the ray starts inside.
    normal = (d + ray.direction * t) / radius;
    return true;
}

bool BoundingCircle2D::Contains(const CVec2 &point) const
{
    const float dx = point.x - centreX;
    const float dy = point.y - centreY;
    return dx * dx + dy * dy < radius * radius;
}

CBoundingGeometryBase *BoundingCircle2D::GetScaled(const CVec2 &scale, CBoundingGeometryBase *out) const
{
    BoundingCircle2D *circle = nullptr;
    if (out == nullptr)
    {
        circle = new BoundingCircle2D(0.0f, 0.0f, 0.0f);
    }
    else if (out->GetType() == eType_Circle)
    {
        circle = static_cast<BoundingCircle2D *>(out);
    }
    else
    {
        ReportWrongGeometryType();
        return nullptr;
    }
    const float scaledRadius = radius * (scale.x + scale.y) * 0.5f;
    circle->centreX = centreX * scale.x;
    circle->centreY = centreY * scale.y;
    circle->radius = scaledRadius;
    return circle;
}

size_t BoundingCircle2D::GetPoints(std::vector<CVec2> &points) const
{
    for (int i = 0; i < kOutlinePoints; ++i)
    {
        // Dividing by one less than the count makes the last point land on 360 degrees and close
        // the outline.
        const float degrees = static_cast<float>(i) / static_cast<float>(kOutlinePoints - 1) * 360.0f;
        const float radians = MathHelper::DegreesToRadians(degrees);
        points.emplace_back(centreX + MathHelper::Cos(radians) * radius, centreY + MathHelper::Sin(radians) * radius);
    }
    return points.size();
}
