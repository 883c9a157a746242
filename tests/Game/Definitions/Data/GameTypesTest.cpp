/*
 * Converts game types to names and back, covering out-of-range values and text that must not
 * parse.
 */
#include "Game/Definitions/Data/GameTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct NameCase
{
    int value;
    const char *name;
    const char *displayName;
};

TEST(GameTypes, NamesClampOutOfRangeValues)
{
    // Values below the range take the first name and values above it the last, so -1 reads as 0
    // and 9 as 5. Only 2 and 3 have a display name that differs from the plain name.
    const NameCase cases[] = {
        {-1, "Assault", "Assault"},  {0, "Assault", "Assault"},     {1, "Defense", "Defense"},
        {2, "Arena", "Battle Arena"}, {3, "CardBattle", "Card Vorn"}, {4, "Training", "Training"},
        {5, "Sandbox", "Sandbox"},   {9, "Sandbox", "Sandbox"},
    };
    for (const NameCase &c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(GameTypeToString(static_cast<eGameType>(c.value)), c.name);
        EXPECT_EQ(GameTypeToDisplayName(static_cast<eGameType>(c.value)), c.displayName);
    }
}

TEST(GameTypes, FromStringMatchesExactNamesOnly)
{
    for (int value = eGameType_Assault; value <= eGameType_Sandbox; ++value)
    {
        eGameType parsed = eGameType_Assault;
        EXPECT_TRUE(GameTypeFromString(GameTypeToString(static_cast<eGameType>(value)), parsed));
        EXPECT_EQ(parsed, value);
    }
    for (const std::string text : {"assault", "Battle Arena", "", "Sandbox "})
    {
        SCOPED_TRACE(text);
        // Starting from Training shows that a failed parse leaves the output alone. A display name
        // such as "Battle Arena" does not parse.
        eGameType parsed = eGameType_Training;
        EXPECT_FALSE(GameTypeFromString(text, parsed));
        EXPECT_EQ(parsed, eGameType_Training);
    }
}
} // namespace
