#include "Game/Objects/Weapons/WeaponTasks/TrapZorbTask.h"

CWeaponTask *CTrapZorbTask::Clone() const
{
    return new CTrapZorbTask(*this);
}
