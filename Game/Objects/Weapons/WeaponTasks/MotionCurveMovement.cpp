/*
 * Clones the movement together with its own list of curves.
 */
#include "Game/Objects/Weapons/WeaponTasks/MotionCurveMovement.h"

CWeaponTaskMovement *CMotionCurveMovement::Clone() const
{
    return new CMotionCurveMovement(*this);
}
