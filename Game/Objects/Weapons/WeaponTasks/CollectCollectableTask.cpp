/*
 * Copies a collecting task, slot list included, onto the heap.
 */
#include "Game/Objects/Weapons/WeaponTasks/CollectCollectableTask.h"

CWeaponTask *CCollectCollectableTask::Clone() const
{
    return new CCollectCollectableTask(*this);
}
