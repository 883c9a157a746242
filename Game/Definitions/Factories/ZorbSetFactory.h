#pragma once

#include "Game/Definitions/Factories/BaseFactory.h"
#include "Game/Match/Waves/ZorbSetInfo.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

#include <cstdint>

inline constexpr const char *kZorbSetFolder = "Assets/JSON/ZorbSetDefinitions/";

// Reads the Zorb sets; a set's file is its name in the set-type table with ".zorbset" appended. The records
// are what users work with: Instantiate makes nothing.
class CZorbSetFactory : public CBaseFactory<SZorbSetInfo, SZorbSetInfo>, public CFlagStringConvertor
{
public:
    CZorbSetFactory();
    ~CZorbSetFactory() override;

    // Reading stops at the first missing or mistyped key; the later fields stay 0.
    SZorbSetInfo *Create(const json_spirit::mObject &definition) override;
    // Always null.
    SZorbSetInfo *Instantiate(SZorbSetInfo *info) override;
};
