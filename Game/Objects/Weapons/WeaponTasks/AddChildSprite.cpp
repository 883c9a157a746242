/*
 * Copies the task, sprite name included, through its copy constructor.
 */
#include "Game/Objects/Weapons/WeaponTasks/AddChildSprite.h"

CWeaponTask *CAddChildSprite::Clone() const
{
    return new CAddChildSprite(*this);
}
