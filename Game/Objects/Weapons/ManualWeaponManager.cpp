#include "Game/Objects/Weapons/ManualWeaponManager.h"

CManualWeaponManager::~CManualWeaponManager() = default;

void CManualWeaponManager::Clear()
{
}
