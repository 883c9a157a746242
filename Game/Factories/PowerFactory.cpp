/*
 * Fills the power name tables at construction, so names can be converted without any definitions.
 */
#include "Game/Factories/PowerFactory.h"

#include "Game/Factories/FlagTables.h"

CPowerFactory::CPowerFactory()
{
    FlagNames::RegisterPowerTables(*this);
}

CPowerFactory::~CPowerFactory() = default;

SPowerInfo *CPowerFactory::GetInfoForType(std::uint64_t type)
{
    (void)type;
    return nullptr;
}
