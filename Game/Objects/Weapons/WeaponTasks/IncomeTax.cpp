/*
 * Copies an income-tax task into a new heap object.
 */
#include "Game/Objects/Weapons/WeaponTasks/IncomeTax.h"

CWeaponTask *CIncomeTax::Clone() const
{
    return new CIncomeTax(*this);
}
