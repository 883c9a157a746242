/*
 * Pins entries of the replay name tables by index, so that moving NULL, COUNT or a real name fails
 * here; UserSearch stands one place after COUNT.
 */
#include "Game/UI/Screens/Menu/VornTV/ReplayNames.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(ReplayNames, TablesStartWithNullAndHoldCount)
{
    EXPECT_EQ(std::size(ReplayGameTypeNames), 7u);
    EXPECT_EQ(std::string(ReplayGameTypeNames[6]), "COUNT");
    EXPECT_EQ(std::string(ReplayFilterNames[0]), "NULL");
    EXPECT_EQ(std::string(ReplayFilterNames[5]), "COUNT");
    EXPECT_EQ(std::string(ReplayCategoryNames[1]), "Live");
    EXPECT_EQ(std::string(ReplayCategoryNames[6]), "COUNT");
    EXPECT_EQ(std::string(ReplayCategoryNames[7]), "UserSearch");
}
} // namespace
