/*
 * Defaults the constructor and destructor where CBaseTower and CCompoundSprite are complete types,
 * which the unique_ptr members need to delete them.
 */
#include "Game/Definitions/Factories/TowerInfo.h"

#include "Game/Match/Towers/BaseTower.h"
#include "Graphics/Animation/CompoundSprite.h"

STowerInfo::STowerInfo() = default;

STowerInfo::~STowerInfo() = default;
