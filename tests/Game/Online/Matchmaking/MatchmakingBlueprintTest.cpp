/*
 * Pins the values a default blueprint starts with and checks that assigning one blueprint over
 * another replaces its skin list.
 */
#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"

#include <gtest/gtest.h>

TEST(MatchmakingBlueprint, DefaultsArePublicFirstRoundAndNoTournamentPlace)
{
    const CMatchmakingBlueprint blueprint;
    EXPECT_FALSE(blueprint.isPrivate);
    EXPECT_FALSE(blueprint.isPrivateMatchCreator);
    EXPECT_FALSE(blueprint.isRematch);
    EXPECT_FALSE(blueprint.tournament.IsValid());
    EXPECT_EQ(blueprint.advancedRules.startingRound, 1);
    EXPECT_EQ(blueprint.advancedRules.startingMoney, 650.0f);
    EXPECT_TRUE(blueprint.advancedRules.globalPowerCooldown);
    EXPECT_TRUE(blueprint.advancedRules.fourthTierTowers);
    const Tournament::SBracketPosition &place = blueprint.tournamentPosition;
    // The four fields are compared as one vector, so a failure prints the whole place at once.
    EXPECT_EQ((std::vector<int> {place.round, place.match, place.map, place.side}),
              (std::vector<int> {-1, -1, -1, -1}));
}

TEST(MatchmakingBlueprint, ACopyReplacesTheSkinList)
{
    CMatchmakingBlueprint held;
    // Three skins are overwritten by one, so a merge or an append would leave extra entries.
    held.activeTowerSkins = {"gold", "ice", "neon"};
    CMatchmakingBlueprint wish;
    wish.activeTowerSkins = {"stone"};
    held = wish;
    EXPECT_EQ(held.activeTowerSkins, std::vector<std::string> {"stone"});
}
