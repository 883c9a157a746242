/*
 * Copies a harpoon as a harpoon, not as a plain projectile.
 */
#include "Game/Objects/Weapons/WeaponTasks/Harpoon.h"

CWeaponTask *CHarpoon::Clone() const
{
    return new CHarpoon(*this);
}
