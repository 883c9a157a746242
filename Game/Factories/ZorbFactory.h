#pragma once

#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

// Stand-in: builds no Zorbs yet; holds its name tables.
class CZorbFactory : public CFlagStringConvertor
{
public:
    CZorbFactory();
    ~CZorbFactory() override;
};
