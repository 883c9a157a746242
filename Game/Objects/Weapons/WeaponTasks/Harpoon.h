#pragma once

#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"

// "Harpoon": a projectile that drags the Zorb it hits.
class CHarpoon : public CProjectile
{
public:
    CWeaponTask *Clone() const override;
};
