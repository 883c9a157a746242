#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

#include <vector>

// "RayIntersect": a beam from the fire position along the fire direction, as long as the weapon's range
// times the direction's length. Each child starts on every Zorb the beam passes through, then the task ends.
class CRayIntersectionTask : public CWeaponTask
{
public:
    // Below the VARO class a Zorb's hit radius is its drawn height less this; from it on, less the larger.
    static constexpr float kSmallRadiusShrink = 3.0f;
    static constexpr float kVAROClassRadiusShrink = 20.0f;

    CWeaponTask *Clone() const override;
    // The target is not used.
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;

    // The Zorbs the beam hits, in the Zorb manager's order; underground Zorbs are never hit. None without a
    // side's Zorb manager or a weapon with a tower.
    std::vector<CZorb *> FindHits(CVec2 position, CVec2 direction);
    // Whether the segment a-b meets the circle; a segment of no length meets it when a is inside.
    static bool SegmentHitsCircle(CVec2 a, CVec2 b, CVec2 centre, float radius);
};
