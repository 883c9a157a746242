#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// "RayIntersect": fires its sub-tasks at the Zorbs along a ray.
class CRayIntersectionTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
};
