#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// "RedeployTower": lets the player move its tower.
class CRedeployTowerTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
};
