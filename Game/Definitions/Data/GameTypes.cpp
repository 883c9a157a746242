/*
 * Turns game types into text and back through tables indexed by the enum's value.
 */
#include "Game/Definitions/Data/GameTypes.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace
{
// Entries must follow the order of eGameType, since both the lookup by index and the cast in
// GameTypeFromString rely on it.
constexpr std::array<const char *, 6> kGameTypeNames = {"Assault", "Defense", "Arena",
                                                        "CardBattle", "Training", "Sandbox"};
constexpr std::array<const char *, 6> kGameTypeDisplayNames = {"Assault", "Defense", "Battle Arena",
                                                               "Card Vorn", "Training", "Sandbox"};

// Keeps the table index in bounds: 9 gives 5 ("Sandbox") and -1 gives 0 ("Assault").
std::size_t ClampedIndex(eGameType type)
{
    return static_cast<std::size_t>(std::clamp<std::int32_t>(type, eGameType_Assault, eGameType_Sandbox));
}
} // namespace

std::string GameTypeToString(eGameType type)
{
    return kGameTypeNames[ClampedIndex(type)];
}

std::string GameTypeToDisplayName(eGameType type)
{
    return kGameTypeDisplayNames[ClampedIndex(type)];
}

bool GameTypeFromString(const std::string &text, eGameType &type)
{
    // Display names are not searched, so "Battle Arena" is a miss.
    for (std::size_t i = 0; i < kGameTypeNames.size(); ++i)
    {
        if (text == kGameTypeNames[i])
        {
            type = static_cast<eGameType>(i);
            return true;
        }
    }
    return false;
}
