/*
 * Registers the tower name tables on the factory itself when constructed.
 */
#include "Game/Factories/TowerFactory.h"

#include "Game/Factories/FlagTables.h"

CTowerFactory::CTowerFactory()
{
    FlagNames::RegisterTowerTables(*this);
}

CTowerFactory::~CTowerFactory() = default;

void CTowerFactory::StopWarmUp()
{
}
