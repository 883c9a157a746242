#include "Game/Objects/Weapons/WeaponTasks/CollectableTask.h"

CWeaponTask *CCollectableTask::Clone() const
{
    return new CCollectableTask(*this);
}
