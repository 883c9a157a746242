#pragma once

// What the profile fuzz targets share: the tower-name table the document names tower types with.
#include "Game/Factories/FlagTables.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

inline const CFlagStringConvertor &FuzzTowerNames()
{
    static const CFlagStringConvertor names = []
    {
        CFlagStringConvertor built;
        FlagNames::RegisterTowerTables(built);
        return built;
    }();
    return names;
}
