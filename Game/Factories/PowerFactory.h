#pragma once

#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

#include <cstdint>

// One power definition; the fields a match reads so far.
struct SPowerInfo
{
    std::uint64_t typeName = 0; // the power type: the index of its name in table 0
    std::uint64_t category = 0; // table 4
    std::int32_t count = -1;    // uses in a match
    float maxCooldown = 0.0f;   // seconds
    float minCooldown = 0.0f;   // seconds
    bool hasInitialCooldown = true;
};

// Stand-in: reads no powers yet; holds its name tables.
class CPowerFactory : public CFlagStringConvertor
{
public:
    CPowerFactory();
    ~CPowerFactory() override;

    // The definition of a power type, or null. Stand-in: there are no definitions yet, so always null.
    virtual SPowerInfo *GetInfoForType(std::uint64_t type);
};
