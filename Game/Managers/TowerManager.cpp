#include "Game/Managers/TowerManager.h"

#include "Game/Objects/Towers/BaseTower.h"

CTowerManager::~CTowerManager() = default;

void SManagedObject<CBaseTower *>::Delete(CBaseTower *object)
{
    delete object;
}

// Stand-in: towers have no step or graphic yet.
void SManagedObject<CBaseTower *>::Process(CBaseTower *, const GameTime &)
{
}

void SManagedObject<CBaseTower *>::Draw(CBaseTower *)
{
}
