#include "Game/Objects/Weapons/WeaponTasks/RemoveStatusEffectTask.h"

CWeaponTask *CRemoveStatusEffectTask::Clone() const
{
    return new CRemoveStatusEffectTask(*this);
}
