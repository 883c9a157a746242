#include "Game/Objects/Weapons/WeaponTasks/ApplyPlayerDamageTask.h"

CWeaponTask *CApplyPlayerDamageTask::Clone() const
{
    return new CApplyPlayerDamageTask(*this);
}
