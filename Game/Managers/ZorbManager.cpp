#include "Game/Managers/ZorbManager.h"

#include "Game/Objects/Zorbs/SpatialHashing.h"
#include "Game/Objects/Zorbs/Zorb.h"

CZorbManager::CZorbManager() : m_partition(std::make_unique<CSpatialHashing>(1))
{
}

CZorbManager::~CZorbManager() = default;

void CZorbManager::CreatePopText()
{
}

CZorb *CZorbManager::GetFirstZorbInRange(const CVec2 &, float)
{
    return nullptr;
}

CZorb *CZorbManager::GetLastZorbInRange(const CVec2 &, float)
{
    return nullptr;
}

CZorb *CZorbManager::GetClosestZorbInRange(const CVec2 &, float)
{
    return nullptr;
}

CZorb *CZorbManager::GetStrongestZorbInRange(const CVec2 &, float)
{
    return nullptr;
}

void SManagedObject<CZorb *>::Delete(CZorb *object)
{
    delete object;
}

// Stand-in: Zorbs have no step or graphic yet.
void SManagedObject<CZorb *>::Process(CZorb *, const GameTime &)
{
}

void SManagedObject<CZorb *>::Draw(CZorb *)
{
}
