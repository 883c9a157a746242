/*
 * Copies an area-of-effect task into a new heap object.
 */
#include "Game/Objects/Weapons/WeaponTasks/AreaOfEffectTask.h"

CWeaponTask *CAreaOfEffectTask::Clone() const
{
    return new CAreaOfEffectTask(*this);
}
