#include "Game/Managers/PremiumItemsManager.h"

CPremiumItemsManager::~CPremiumItemsManager() = default;
