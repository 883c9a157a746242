#include "Game/Objects/Weapons/WeaponTasks/ResetPopCountTask.h"

CWeaponTask *CResetPopCountTask::Clone() const
{
    return new CResetPopCountTask(*this);
}
