#pragma once

#include "Game/Factories/BaseFactory.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

#include <cstdint>

inline constexpr const char *kZorbSetFolder = "Assets/JSON/ZorbSetDefinitions/";

// A package of Zorbs a player can buy and send down the opponent's track.
struct SZorbSetInfo
{
    std::uint32_t type = 0;     // the set's own flag (set-type table)
    std::uint32_t zorbType = 0; // Zorb type flag of the Zorbs sent
    std::int32_t quantity = 0;
    float interval = 0.0f; // seconds between two Zorbs of the set
    float cost = 0.0f;
    float incomeChange = 0.0f; // change to the sender's income
    std::int32_t unlockRound = 0;
};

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
