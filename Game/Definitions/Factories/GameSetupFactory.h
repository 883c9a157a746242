#pragma once

#include "Game/Definitions/Factories/ModeFactory.h"

#include <cstdint>
#include <string>
#include <vector>

// A tower standing on the map when the match begins.
struct STowerPlacement
{
    std::string type;              // tower type name; its definition is this with ".tower" appended
    std::vector<double> position;  // x, y
    std::vector<std::uint32_t> upgrades; // upgrades to apply on path 1, then on path 2
};

// The starting state of one match side. The match completes its copy with the lobby's values and the
// side's loadout (the fields below the round files that no file sets).
struct SGameSetup
{
    struct STypeAmount
    {
        std::uint64_t type = 0; // tower type bit
        std::int32_t amount = 0;
    };

    std::int32_t health = 150;
    float money = 650.0f;
    float moneyModifier = 1.0f;
    std::int32_t startRound = 10;
    std::vector<std::string> roundFiles; // the last layer's first
    std::vector<STypeAmount> inventory;   // one-use towers, the last layer's first
    std::vector<STypeAmount> limitedTowers;
    std::vector<STypeAmount> unlockedRanks;
    std::vector<std::string> towerLoadout;
    std::vector<std::string> powerLoadout;
    std::vector<STowerPlacement> towers; // the first layer's first
};

// Lays the "Setup" sections of a mode stack over each other; the product is a copy of the top record.
class CGameSetupFactory : public CModeFactory<SGameSetup, SGameSetup>
{
public:
    CGameSetupFactory() = default;

    // One layer over the base record. A bad value ends the layer: placements appended before it stay, the
    // layer's inventory and round files only when their step completed.
    SGameSetup *Create(const json_spirit::mObject &definition) override;
    // A new copy the caller owns; null for a null record.
    SGameSetup *Instantiate(SGameSetup *info) override;

private:
    void ReadInventory(const json_spirit::mArray &elements, SGameSetup &setup);
    void ReadTowers(const json_spirit::mArray &elements, SGameSetup &setup);
};
