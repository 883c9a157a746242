#pragma once

#include "Math/MathematicTypes/Vec2.h"

#include <cstddef>
#include <vector>

// A ray in the plane. The circle test takes the direction to be of unit length.
struct SRay2D
{
    CVec2 origin;
    CVec2 direction;
};

// Ray distances at or below this count as behind the ray's origin, so a ray
// that starts on (or a hair in front of) a face is treated as starting inside.
constexpr float kRayStartThreshold = 0.001f;

// A shape for hit and collision tests in the plane. All tests are strict: a
// point on the border is outside.
class CBoundingGeometryBase
{
public:
    enum eType
    {
        eType_AABB = 0,
        eType_OBB = 1,
        eType_Circle = 2,
    };

    virtual ~CBoundingGeometryBase() = default;

    // On a hit: the distance along the ray and the normal of the face it meets
    // (the exit face when the ray starts inside).
    virtual bool IntersectRay(const SRay2D &ray, float &distance, CVec2 &normal) const = 0;
    virtual bool Contains(const CVec2 &point) const = 0;
    virtual int GetType() const = 0;
    // The shape scaled about the origin. With out null a new shape is returned
    // and the caller owns it; otherwise out (which must be the same kind of
    // shape) is overwritten and returned. Another kind of shape is logged and
    // gives null.
    virtual CBoundingGeometryBase *GetScaled(const CVec2 &scale, CBoundingGeometryBase *out) const = 0;
    // Appends an outline for debug drawing; returns the vector's new size.
    virtual size_t GetPoints(std::vector<CVec2> &points) const = 0;

protected:
    static void ReportWrongGeometryType();
};
