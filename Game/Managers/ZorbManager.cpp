#include "Game/Managers/ZorbManager.h"

#include "Game/Objects/Zorbs/Zorb.h"

CZorbManager::~CZorbManager() = default;

void CZorbManager::CreatePopText()
{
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
