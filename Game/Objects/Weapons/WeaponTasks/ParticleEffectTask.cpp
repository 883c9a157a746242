/*
 * Clones the task together with its sprite file name.
 */
#include "Game/Objects/Weapons/WeaponTasks/ParticleEffectTask.h"

CWeaponTask *CParticleEffectTask::Clone() const
{
    return new CParticleEffectTask(*this);
}
