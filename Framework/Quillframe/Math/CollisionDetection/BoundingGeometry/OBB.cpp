/*
 * Implements a box turned about its centre. Set derives the corners and edge axes from centre,
 * size and angle, so these must change together through it. Ray and containment queries turn their
 * input back by the angle, ask an axis-aligned box built from this one, and turn a resulting
 * normal forward again.
 */
#include "Math/CollisionDetection/BoundingGeometry/OBB.h"

#include "Math/CollisionDetection/BoundingGeometry/AABB.h"
#include "Math/CollisionDetection/BoundingGeometry/GeometryTests.h"
#include "Platform/Shared/MathHelper.h"

OBoundingBox2D::OBoundingBox2D(const CVec2 &centre, const CVec2 &size, float degrees)
{
    Set(centre, size, degrees);
}

void OBoundingBox2D::Set(const CVec2 &centre, const CVec2 &size, float degrees)
{
    m_centre = centre;
    m_size = size;
    // Callers pass degrees, but the angle is kept in radians for the trigonometry and rotations.
    m_angle = degrees / 180.0f * MathHelper::kPi;

    const float c = MathHelper::Cos(m_angle);
    const float s = MathHelper::Sin(m_angle);
    const CVec2 halfX(c * (size.x / 2.0f), s * (size.x / 2.0f));
    const CVec2 halfY(-s * (size.y / 2.0f), c * (size.y / 2.0f));

    // The order runs round the box from its own minimum corner. The conversion to an axis-aligned
    // box relies on corners 0 and 2 being opposite.
    m_corners[0] = centre - halfX - halfY;
    m_corners[1] = centre + halfX - halfY;
    m_corners[2] = centre + halfX + halfY;
    m_corners[3] = centre - halfX + halfY;

    m_axes[0] = m_corners[1] - m_corners[0];
    m_axes[1] = m_corners[3] - m_corners[0];
    for (int k = 0; k < 2; ++k)
    {
        // Dividing by the squared length makes a projection on the axis, less its origin, run from
        // 0 to 1 across the box. An unturned side from x = -2 to 2 gives axis (0.25, 0) and origin
        // -0.5.
        m_axes[k] /= m_axes[k].LengthSquared();
        m_origins[k] = m_corners[0].Dot(m_axes[k]);
    }
}

bool OBoundingBox2D::IntersectRay(const SRay2D &ray, float &distance, CVec2 &normal) const
{
    // The origin turns about the box centre, but the direction is a vector and turns about zero.
    // Rotation keeps lengths, so the local distance holds for the original ray too.
    const SRay2D local{RotatePointAround(-m_angle, ray.origin, m_centre),
                       RotatePointAround(-m_angle, ray.direction, CVec2())};
    CVec2 localNormal;
    if (!AABoundingBox2D(*this).IntersectRay(local, distance, localNormal))
    {
        return false;
    }
    normal = RotatePointAround(m_angle, localNormal, CVec2());
    return true;
}

bool OBoundingBox2D::Contains(const CVec2 &point) const
{
    return AABoundingBox2D(*this).Contains(RotatePointAround(-m_angle, point, m_centre));
}

CBoundingGeometryBase *OBoundingBox2D::GetScaled(const CVec2 &scale, CBoundingGeometryBase *out) const
{
    OBoundingBox2D *box = nullptr;
    if (out == nullptr)
    {
        box = new OBoundingBox2D(CVec2(), CVec2(), 0.0f);
    }
    else if (out->GetType() == eType_OBB)
    {
        box = static_cast<OBoundingBox2D *>(out);
    }
    else
    {
        ReportWrongGeometryType();
        return nullptr;
    }
    // Set expects degrees, so the stored radians are converted back. The angle itself is not
    // scaled.
    const float degrees = MathHelper::RadiansToDegrees(m_angle);
    box->Set(m_centre * scale, m_size * scale, degrees);
    return box;
}

size_t OBoundingBox2D::GetPoints(std::vector<CVec2> &points) const
{
    for (int i = 0; i < 4; ++i)
    {
        points.push_back(m_corners[i]);
    }
    points.push_back(m_corners[0]);
    return points.size();
}
