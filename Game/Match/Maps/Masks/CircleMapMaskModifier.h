#pragma once

#include "Game/Match/Maps/Masks/MapMaskModifier.h"

// A circle of the given radius around the centre.
class CCircleMapMaskModifier : public CMapMaskModifier
{
public:
    CCircleMapMaskModifier(const CVec2 &centre, std::int32_t flags, float radius);

    bool ContainsRect(const float (&rect)[4]) const override;
    bool ContainsCircle(const CVec2 &centre, float radius) const override;
    // The centre strictly inside the rectangle, or an edge meets the circle.
    bool IntersectsRect(const float (&rect)[4]) const override;
    bool IntersectsCircle(const CVec2 &centre, float radius) const override;

    float GetRadius() const { return m_radius; }

private:
    float m_radius;
};
