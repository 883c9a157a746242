/*
 * Copies a Zorb-adjustment task into a new heap object.
 */
#include "Game/Objects/Weapons/WeaponTasks/ApplyZorbAdjustmentTask.h"

CWeaponTask *CApplyZorbAdjustmentTask::Clone() const
{
    return new CApplyZorbAdjustmentTask(*this);
}
