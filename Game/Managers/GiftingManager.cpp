/*
 * Gives the class's virtual destructor its single definition, with default behaviour.
 */
#include "Game/Managers/GiftingManager.h"

CGiftingManager::~CGiftingManager() = default;
