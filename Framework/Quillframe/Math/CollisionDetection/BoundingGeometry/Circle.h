#pragma once

#include "Math/CollisionDetection/BoundingGeometry/BoundingGeometryBase.h"

class BoundingCircle2D : public CBoundingGeometryBase
{
public:
    BoundingCircle2D(const float &x, const float &y, const float &radiusIn);

    // The ray's direction must be of unit length.
    bool IntersectRay(const SRay2D &ray, float &distance, CVec2 &normal) const override;
    bool Contains(const CVec2 &point) const override;
    int GetType() const override { return eType_Circle; }
    // A non-uniform scale gives the radius times the mean of the two factors.
    CBoundingGeometryBase *GetScaled(const CVec2 &scale, CBoundingGeometryBase *out) const override;
    // 50 points; the first and last coincide.
    size_t GetPoints(std::vector<CVec2> &points) const override;

    float centreX = 0.0f;
    float centreY = 0.0f;
    float radius = 0.0f;
};
