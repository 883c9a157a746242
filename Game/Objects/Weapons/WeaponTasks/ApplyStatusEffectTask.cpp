#include "Game/Objects/Weapons/WeaponTasks/ApplyStatusEffectTask.h"

CWeaponTask *CApplyStatusEffectTask::Clone() const
{
    return new CApplyStatusEffectTask(*this);
}
