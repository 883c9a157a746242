/*
 * Registers the Zorb name tables on the factory itself when constructed.
 */
#include "Game/Factories/ZorbFactory.h"

#include "Game/Factories/FlagTables.h"

CZorbFactory::CZorbFactory()
{
    FlagNames::RegisterZorbTables(*this);
}

CZorbFactory::~CZorbFactory() = default;
