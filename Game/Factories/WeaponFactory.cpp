#include "Game/Factories/WeaponFactory.h"

#include "Game/Factories/FlagTables.h"

CWeaponFactory::CWeaponFactory()
{
    FlagNames::RegisterWeaponTables(*this);
}

CWeaponFactory::~CWeaponFactory() = default;
