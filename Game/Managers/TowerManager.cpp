#include "Game/Managers/TowerManager.h"

#include "Game/Objects/Towers/BaseTower.h"
#include "Platform/Shared/DebugStream.h"

CTowerManager::~CTowerManager() = default;

void CTowerManager::Add(CBaseTower *tower)
{
    if (tower == nullptr)
    {
        QX_PRINT("CTowerManager::Add - Attempting to add a tower that is NULL");
        return;
    }
    ObjectManager::Add(tower);
}

bool CTowerManager::UpgradeTower(CBaseTower *tower, int path, bool, bool, bool)
{
    if (tower == nullptr || path < 0 || path >= CBaseTower::kPathCount ||
        tower->GetUpgradeLevel(path) >= CBaseTower::kMaxUpgradeLevel)
        return false;
    tower->IncrementUpgradeLevel(path);
    return true;
}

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
