#pragma once

#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <vector>

// An area laid over a map mask at run time that reads as its own cell flags, whatever the cells beneath say.
// Rectangles are left, right, bottom, top; sizes and centres are compared directly with the query's
// coordinates. Whoever adds a modifier to a mask removes it again before deleting it.
class CMapMaskModifier
{
public:
    CMapMaskModifier(const CVec2 &centre, std::int32_t flags) : m_centre(centre), m_flags(flags) {}
    virtual ~CMapMaskModifier() = default;

    virtual bool ContainsRect(const float (&rect)[4]) const = 0;
    virtual bool ContainsCircle(const CVec2 &centre, float radius) const = 0;
    virtual bool IntersectsRect(const float (&rect)[4]) const = 0;
    virtual bool IntersectsCircle(const CVec2 &centre, float radius) const = 0;

    const CVec2 &GetCentre() const { return m_centre; }
    void SetCentre(const CVec2 &centre) { m_centre = centre; }
    std::int32_t GetFlags() const { return m_flags; }
    // The towers placed on the area, by id, in placement order.
    void AddTower(std::uint32_t id) { m_towerIds.push_back(id); }
    const std::vector<std::uint32_t> &GetTowerIds() const { return m_towerIds; }

protected:
    // Whether one of the rectangle's four edges meets the circle.
    static bool EdgeMeetsCircle(const float (&rect)[4], const CVec2 &centre, float radius);

    CVec2 m_centre;
    std::int32_t m_flags;
    std::vector<std::uint32_t> m_towerIds;
};
