#include "Game/Managers/ZorbManager.h"

CZorbManager::~CZorbManager() = default;

void CZorbManager::CreatePopText()
{
}
