#pragma once

#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

// Stand-in: reads no powers yet; holds its name tables.
class CPowerFactory : public CFlagStringConvertor
{
public:
    CPowerFactory();
    ~CPowerFactory() override;
};
