#include "Game/Managers/TowerManager.h"

CTowerManager::~CTowerManager() = default;
