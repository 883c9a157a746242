/*
 * Defines constructor and destructor where the tower and sprite headers are included.
 */
#include "Game/Factories/TowerInfo.h"

#include "Game/Objects/Towers/BaseTower.h"
#include "Graphics/Animation/CompoundSprite.h"

STowerInfo::STowerInfo() = default;

STowerInfo::~STowerInfo() = default;
