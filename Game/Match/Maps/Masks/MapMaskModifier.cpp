/*
 * Tests a rectangle's edges one after another against a circle and stops at the first that meets
 * it.
 */
#include "Game/Match/Maps/Masks/MapMaskModifier.h"

#include "Math/CollisionDetection/BoundingGeometry/GeometryTests.h"

#include <vector>

bool CMapMaskModifier::EdgeMeetsCircle(const float (&rect)[4], const CVec2 &centre, float radius)
{
    const float left = rect[0], right = rect[1], bottom = rect[2], top = rect[3];
    // Listed going round the rectangle, so neighbours share an edge and (i + 1) % 4 closes the
    // last one.
    const CVec2 corners[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    std::vector<CVec2> hits;
    for (int i = 0; i < 4; ++i)
    {
        if (IntersectLineCircle(corners[i], corners[(i + 1) % 4], true, centre, radius, hits))
            return true;
    }
    return false;
}
