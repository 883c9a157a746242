#pragma once

#include "Math/MathematicTypes/Vec2.h"

#include <vector>

class AABoundingBox2D;
class BoundingCircle2D;

// Point, circle, box and segment tests in the plane. Plain float arithmetic
// with no tolerance; strict tests count a point on the border as outside.

// Radians: the point turned about the centre.
CVec2 RotatePointAround(const float &radians, const CVec2 &point, const CVec2 &centre);

namespace MathHelper
{
bool IsPointInCircle(const CVec2 &centre, const float &radius, const CVec2 &point);
}

bool CirclesOverlap(const CVec2 &centre1, const float &radius1, const CVec2 &centre2, const float &radius2);
bool IntersectAABBCircle(const AABoundingBox2D &box, const BoundingCircle2D &circle);
// The line through p1 and p2 against a circle. Appends the meeting points and
// returns whether there is one; with segment set only points between p1 and
// p2 count. A tangent gives one point.
bool IntersectLineCircle(const CVec2 &p1, const CVec2 &p2, bool segment, const CVec2 &centre, const float &radius,
                         std::vector<CVec2> &hits);

// rect holds minX, maxX, minY, maxY.
bool IsPointInRect(float x, float y, const float (&rect)[4]);
bool IsPointInRect(const CVec2 &point, const float (&rect)[4]);
bool IsPointInBounds(const CVec2 &point, float minX, float maxX, float minY, float maxY);
bool IsPointInBox(const CVec2 &point, const CVec2 &min, const CVec2 &max);
bool IsPointInCentredRect(const CVec2 &point, const CVec2 &centre, const CVec2 &halfSize, const float &scale);

// The point's projection on the line through p1 and p2; with clamp it is kept
// between p1 and p2.
CVec2 ClosestPointOnLine(const CVec2 &p1, const CVec2 &p2, const CVec2 &point, bool clamp);

bool AABBOverlap(const AABoundingBox2D &a, const AABoundingBox2D &b);
