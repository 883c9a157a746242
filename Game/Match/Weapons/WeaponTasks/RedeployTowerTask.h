#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

// "RedeployTower": opens the screen on which the player moves its tower; the screen does the moving and tells
// the opponent. The task ends at its first step.
class CRedeployTowerTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    void Process(const float &dt) override;
};
