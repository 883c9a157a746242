/*
 * Copies a damage-spread task into a new heap object.
 */
#include "Game/Objects/Weapons/WeaponTasks/DamageSpreadTask.h"

CWeaponTask *CDamageSpreadTask::Clone() const
{
    return new CDamageSpreadTask(*this);
}
