#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

// "ResetPopCount": sets its weapon's tower's pop count back to 0, then ends.
class CResetPopCountTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
    // Nothing without a weapon or a tower.
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
};
