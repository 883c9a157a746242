#pragma once

#include <cstdint>
#include <string>

// Where a payment comes from; each source is one bit, so a mask can name several.
enum eMoneySource : std::uint32_t
{
    eMoneySource_Debug = 1u << 0,
    eMoneySource_SellTower = 1u << 1,
    eMoneySource_IncomeTick = 1u << 2,
    eMoneySource_Task = 1u << 3,
    eMoneySource_Tax = 1u << 4,
    eMoneySource_PerPop = 1u << 5,
    eMoneySource_PerLeak = 1u << 6,
    eMoneySource_FarmCollectable = 1u << 7,
    eMoneySource_PerRound = 1u << 8,
    eMoneySource_Tutorial = 1u << 9,
};

// The kind of a match: "Assault" 0 to "Sandbox" 5.
enum eGameType : std::int32_t
{
    eGameType_Assault = 0,
    eGameType_Defense = 1,
    eGameType_Arena = 2,
    eGameType_CardBattle = 3,
    eGameType_Training = 4,
    eGameType_Sandbox = 5,
};

// The mode of a match, numbered as the game types.
enum eGameModes : std::int32_t
{
    eGameModes_Assault = 0,
    eGameModes_Defense = 1,
    eGameModes_Arena = 2,
    eGameModes_CardBattle = 3,
    eGameModes_Training = 4,
    eGameModes_Sandbox = 5,
    eGameModes_None = 6,
};

enum eGameDifficulty : std::int32_t
{
};

// Out-of-range values are clamped into 0..5 first.
std::string GameTypeToString(eGameType type);
std::string GameTypeToDisplayName(eGameType type);
// Exact, case-sensitive match of the names GameTypeToString gives; the output is left alone on a miss.
bool GameTypeFromString(const std::string &text, eGameType &type);
