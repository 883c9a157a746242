#pragma once

#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

// Stand-in: builds no weapons yet; holds its name tables.
class CWeaponFactory : public CFlagStringConvertor
{
public:
    CWeaponFactory();
    ~CWeaponFactory() override;
};
