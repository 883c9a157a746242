/*
 * Copies a Zorb-spawn-modifier task, filters included, into a new heap object.
 */
#include "Game/Objects/Weapons/WeaponTasks/ApplyZorbSpawnModifierTask.h"

CWeaponTask *CApplyZorbSpawnModifierTask::Clone() const
{
    return new CApplyZorbSpawnModifierTask(*this);
}
