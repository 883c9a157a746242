#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>

// "RandomFire": fires its sub-tasks at random points in range.
class CRandomFireTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    float m_range = 0.0f; // scaled distance
    bool m_fireFullRange = false;
    bool m_useRangeModifier = false;
    bool m_targetIsWeaponTaskOrigin = false;
    float m_minimumRange = 0.0f;
    CVec2 m_waitTimeRange;
    bool m_onlyTargetPathLocations = false;
    bool m_onlyTargetPlacementLocations = false;
    std::uint64_t m_placementTowerType = 0; // tower-type flags
};
