#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Match/Weapons/ZorbTargetingFilter.h"

#include <vector>

// "TargetAlLZorbsInRange": starts all its children on each Zorb within range of the point it is fired at that
// passes its filter, Zorb by Zorb in the Zorb manager's grid order, then ends.
class CTargetAllZorbsInRangeTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
    // The target is not used.
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;

    // The Zorbs in range of the point that pass the filter; none without a side's Zorb manager, or without a
    // range of its own and a weapon to take the range from.
    std::vector<CZorb *> FindTargets(CVec2 position);

    float m_range = 0.0f; // 0 or less: the weapon's range through the tower's modifiers
    CZorbTargetingFilter m_targetingFilter;
};
