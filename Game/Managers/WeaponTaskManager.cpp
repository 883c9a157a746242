#include "Game/Managers/WeaponTaskManager.h"

CWeaponTaskManager::~CWeaponTaskManager() = default;

void CWeaponTaskManager::CheckZorbReferences()
{
}

// Stand-in: weapon tasks have no class yet, so none can be listed.
void SManagedObject<CWeaponTask *>::Delete(CWeaponTask *)
{
}

void SManagedObject<CWeaponTask *>::Process(CWeaponTask *, const GameTime &)
{
}

void SManagedObject<CWeaponTask *>::Draw(CWeaponTask *)
{
}
