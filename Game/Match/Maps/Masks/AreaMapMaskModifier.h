#pragma once

#include "Game/Match/Maps/Masks/MapMaskModifier.h"

// The axis-aligned rectangle of the given size centred on the centre.
class CAreaMapMaskModifier : public CMapMaskModifier
{
public:
    CAreaMapMaskModifier(const CVec2 &centre, const CVec2 &size, std::int32_t flags);

    bool ContainsRect(const float (&rect)[4]) const override;
    bool ContainsCircle(const CVec2 &centre, float radius) const override;
    bool IntersectsRect(const float (&rect)[4]) const override;
    // The centre strictly inside the area, or an edge of the area meets the circle.
    bool IntersectsCircle(const CVec2 &centre, float radius) const override;

    const CVec2 &GetSize() const { return m_size; }

private:
    CVec2 m_size;
};
