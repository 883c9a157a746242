#pragma once

#include "Math/CollisionDetection/BoundingGeometry/BoundingGeometryBase.h"

// Box rotated about its centre.
class OBoundingBox2D : public CBoundingGeometryBase
{
public:
    OBoundingBox2D(const CVec2 &centre, const CVec2 &size, float degrees);
    void Set(const CVec2 &centre, const CVec2 &size, float degrees);

    // The ray is turned into the box's frame; the normal is turned back.
    bool IntersectRay(const SRay2D &ray, float &distance, CVec2 &normal) const override;
    bool Contains(const CVec2 &point) const override;
    int GetType() const override { return eType_OBB; }
    CBoundingGeometryBase *GetScaled(const CVec2 &scale, CBoundingGeometryBase *out) const override;
    // Corners 0, 1, 2, 3, 0.
    size_t GetPoints(std::vector<CVec2> &points) const override;

    // Corner 0 is centre - X - Y, then counter-clockwise in the box's frame.
    const CVec2 &GetCorner(int index) const { return m_corners[index]; }
    // Edge axes divided by their squared length (so a point's projection on an
    // axis reads 0 to 1 across the box, measured from its origin).
    const CVec2 &GetAxis(int index) const { return m_axes[index]; }
    float GetAxisOrigin(int index) const { return m_origins[index]; }
    const CVec2 &GetCentre() const { return m_centre; }
    const CVec2 &GetSize() const { return m_size; }
    // Radians.
    float GetAngle() const { return m_angle; }

private:
    CVec2 m_corners[4];
    CVec2 m_axes[2];
    float m_origins[2] = {0.0f, 0.0f};
    CVec2 m_centre;
    CVec2 m_size;
    float m_angle = 0.0f;
};
