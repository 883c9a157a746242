#pragma once

#include "Math/CollisionDetection/BoundingGeometry/BoundingGeometryBase.h"

class OBoundingBox2D;

// Axis-aligned box.
class AABoundingBox2D : public CBoundingGeometryBase
{
public:
    AABoundingBox2D() = default;
    AABoundingBox2D(const CVec2 &minimum, const CVec2 &maximum);
    AABoundingBox2D(float x, float y, float width, float height);
    AABoundingBox2D(const AABoundingBox2D &other) = default;
    AABoundingBox2D &operator=(const AABoundingBox2D &other) = default;
    // The oriented box turned back to its own axes about its centre.
    explicit AABoundingBox2D(const OBoundingBox2D &box);

    void Set(float minXIn, float maxXIn, float minYIn, float maxYIn);

    // Slab method.
    bool IntersectRay(const SRay2D &ray, float &distance, CVec2 &normal) const override;
    bool Contains(const CVec2 &point) const override;
    int GetType() const override { return eType_AABB; }
    CBoundingGeometryBase *GetScaled(const CVec2 &scale, CBoundingGeometryBase *out) const override;
    // Closed outline of five points, starting and ending at the minimum corner.
    size_t GetPoints(std::vector<CVec2> &points) const override;

    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
};
