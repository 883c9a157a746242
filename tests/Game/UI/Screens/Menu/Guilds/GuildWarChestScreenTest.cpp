/*
 * Checks the plain functions behind the war chest screen: how full the keys bar is, which chest is
 * shown and where the arrows lead, and the hero bonus texts. The functions take all they need as
 * arguments, so no screen, profile or network is set up. Tiers and members are built by hand, and
 * a tier level of -1 stands for no tier.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildWarChestScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
NGuild::SWarChestTier Tier(std::int32_t level, std::uint64_t keys)
{
    NGuild::SWarChestTier tier;
    tier.iLevel = level;
    tier.iKeys = keys;
    return tier;
}

// The fill is the way from the reached tier to the next, held between 0 and 1: (250 - 100) / (400
// - 100) = 0.5. With nothing reached it starts from 0 keys, so 100 of 400 is 0.25. With no next
// tier, or two tiers of equal keys, where the divisor would be 0, the bar is full.
TEST(GuildWarChestRules, TheKeysBarFillsFromTheReachedTierToTheNext)
{
    struct SCase
    {
        const char *label;
        std::int64_t keys;
        NGuild::SWarChestTier reached;
        NGuild::SWarChestTier next;
        float fill;
    };
    const SCase cases[] = {
        {"half way", 250, Tier(0, 100), Tier(1, 400), 0.5f},
        {"below the reached tier", 50, Tier(0, 100), Tier(1, 400), 0.0f},
        {"nothing reached yet", 100, Tier(-1, 0), Tier(0, 400), 0.25f},
        {"no tier above", 9000, Tier(3, 5000), Tier(-1, 0), 1.0f},
        {"tiers of equal keys", 400, Tier(1, 400), Tier(2, 400), 1.0f},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_FLOAT_EQ(NGuildWarChest::KeysFill(c.keys, c.reached, c.next), c.fill);
    }
}

// The chest selection and the arrows, tiers with none among them.
TEST(GuildWarChestRules, TheChestsPageWithinTheTiers)
{
    struct SCase
    {
        const char *label;
        std::int32_t reached;
        std::size_t tiers;
        int first;
        bool left;
        bool right;
    };
    // The screen opens on the chest after the reached tier, but not past the last: reached 0 opens
    // chest 1, and reached 3 of 4 stays on 3. With no tiers the index is -1 and neither arrow
    // shows.
    const SCase cases[] = {
        {"nothing reached", -1, 4, 0, false, true},
        {"first reached", 0, 4, 1, true, true},
        {"last reached", 3, 4, 3, true, false},
        {"one tier", -1, 1, 0, false, false},
        {"no tiers", 2, 0, -1, false, false},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.label);
        const int first = NGuildWarChest::InitialChest(c.reached, c.tiers);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(NGuildWarChest::ShowsLeftArrow(first, c.tiers), c.left);
        EXPECT_EQ(NGuildWarChest::ShowsRightArrow(first, c.tiers), c.right);
    }
    // Steps stop at both ends instead of wrapping round, and with no tiers the answer is -1
    // whatever the step.
    EXPECT_EQ(NGuildWarChest::StepChest(0, -1, 4), 0);
    EXPECT_EQ(NGuildWarChest::StepChest(3, 1, 4), 3);
    EXPECT_EQ(NGuildWarChest::StepChest(1, 1, 4), 2);
    EXPECT_EQ(NGuildWarChest::StepChest(0, 1, 0), -1);
}

TEST(GuildWarChestRules, HeroBonusesShieldsAndHeroes)
{
    EXPECT_EQ(NGuildWarChest::HeroAmount(15, 100), 150);
    EXPECT_EQ(NGuildWarChest::HeroAmount(0, 100), 0);
    // 13 tenths of 5 is 6.5, rounded up to 7.
    EXPECT_EQ(NGuildWarChest::HeroAmount(13, 5), 7);
    EXPECT_EQ(NGuildWarChest::HeroHeader(nullptr, 15), "1.5x Hero Bonus!");
    EXPECT_EQ(NGuildWarChest::HeroHeader(nullptr, 0), "0.0x Hero Bonus!");
    EXPECT_EQ(NGuildWarChest::HeroHeader(nullptr, 20), "2.0x Hero Bonus!");

    // The name may contain Shield anywhere, but the case must match: shield_2 gets the larger
    // scale of other symbols.
    EXPECT_FLOAT_EQ(NGuildWarChest::SymbolPrizeScale("Big_Shield_3"), 0.4f);
    EXPECT_FLOAT_EQ(NGuildWarChest::SymbolPrizeScale("Shield_1"), 0.4f);
    EXPECT_FLOAT_EQ(NGuildWarChest::SymbolPrizeScale("Crown_2"), 0.7f);
    EXPECT_FLOAT_EQ(NGuildWarChest::SymbolPrizeScale("shield_2"), 0.7f);

    std::map<std::string, NGuild::SGuildMemberInfo> members;
    for (const char *id : {"b", "c"})
    {
        NGuild::SGuildMemberInfo member(id, 8);
        member.sStats.Name = std::string("Name ") + id;
        members.emplace(id, member);
    }
    // Adds a visible mark, so the result shows that the function ran on each name; without a
    // function the names stay as they are.
    const auto upper = [](const std::string &name) { return name + "!"; };
    // The first id is no member: no leading separator.
    EXPECT_EQ(NGuildWarChest::HeroNames({"a", "b", "x", "c"}, members, upper), "Name b!, Name c!");
    EXPECT_EQ(NGuildWarChest::HeroNames({}, members, upper), "");
    EXPECT_EQ(NGuildWarChest::HeroNames({"c"}, members, nullptr), "Name c");
}
} // namespace
