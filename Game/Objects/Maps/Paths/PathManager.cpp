/*
 * Leaves the destructor at its default and Clear without effect.
 */
#include "Game/Objects/Maps/Paths/PathManager.h"

CPathManager::~CPathManager() = default;

void CPathManager::Clear()
{
}
