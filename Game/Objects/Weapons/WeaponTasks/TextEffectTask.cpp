/*
 * Clones the task with its text, font and colour.
 */
#include "Game/Objects/Weapons/WeaponTasks/TextEffectTask.h"

CWeaponTask *CTextEffectTask::Clone() const
{
    return new CTextEffectTask(*this);
}
