/*
 * Gives the movement base class's virtual destructor its one out-of-line definition.
 */
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskMovement.h"

CWeaponTaskMovement::~CWeaponTaskMovement() = default;
