#include "Game/Managers/WeaponTaskManager.h"

CWeaponTaskManager::~CWeaponTaskManager() = default;

void CWeaponTaskManager::CheckZorbReferences()
{
}
