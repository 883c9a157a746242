#include "Game/Managers/AircraftManager.h"

CAircraftManager::~CAircraftManager() = default;
