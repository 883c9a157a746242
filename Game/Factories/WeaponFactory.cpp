#include "Game/Factories/WeaponFactory.h"

CWeaponFactory::~CWeaponFactory() = default;
