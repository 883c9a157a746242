/*
 * Checks the profile's smaller memories: new items and features, seen offers and events,
 * opponents, followed players, guild history, the age gate and the display name. Most tests drive
 * one profile through a sequence of calls, so later expectations depend on the earlier steps.
 * Where time matters, the test supplies the clock, which makes the expected times exact.
 */
#include "Game/Profile/PlayerProfileV1.h"

#include "Platform/Shared/GameCenterInterface.h"
#include "PlayerProfileTestSupport.h"

#include <gtest/gtest.h>

namespace PlayerProfileMarkersTests
{
// 2026-12-18 05:30:15.250 UTC.
constexpr std::int64_t kDecember2026MS = 1797571815250;
// 1996-12-18 05:30:15 UTC.
constexpr std::int64_t kDecember1996 = 850887015;
// 2024-02-29 12:00:00 UTC, and 28 February of the years before.
constexpr std::int64_t kLeapDay2024MS = 1709208000000;
// In seconds, unlike the millisecond constants above. It lies 366 days before the 2024 leap day,
// at the same time of day.
constexpr std::int64_t kFebruary28th2023 = 1677585600;
// 2020 is a leap year too, so the date needs no adjustment: the distance is 1461 days, exactly
// four years.
constexpr std::int64_t kFebruary29th2020 = 1582977600;

TEST(PlayerProfileMarkers, NewItemsCountTheUnseenPowersFeatures)
{
    CPlayerProfileV1 profile;
    EXPECT_FALSE(profile.HasNewItems());
    profile.AddNewItem("towers", 3);
    profile.AddNewItem("towers", 5);
    // Adding the same id again must not count twice: ids 3 and 5 plus one unseen feature make 3.
    profile.AddNewItem("towers", 5);
    profile.MarkFeatureUnseen("POWERS_ECONOMY_FEATURE");
    EXPECT_EQ(profile.GetNumNewItems(), 3u);
    profile.MarkFeatureSeen("POWERS_ECONOMY_FEATURE");
    EXPECT_EQ(profile.GetNumNewItems(), 2u);
    EXPECT_TRUE(profile.HasNewItems());

    profile.RemoveNewItem("towers", 3);
    EXPECT_TRUE(profile.IsItemNew("towers", 5));
    profile.RemoveNewItem("towers", 5);
    // Removing the last id also removes the group's entry, so no empty group is left behind.
    EXPECT_TRUE(profile.m_unlocks.New.empty());
    EXPECT_FALSE(profile.HasNewItems());
    // With no new items left, an unseen powers feature is enough on its own to report something
    // new.
    profile.MarkFeatureUnseen("POWERS_SABOTAGE_FEATURE");
    EXPECT_TRUE(profile.HasNewItems());
    EXPECT_EQ(profile.GetNumNewItems(), 1u);
}

TEST(PlayerProfileMarkers, FeaturesListedOrNot)
{
    CPlayerProfileV1 profile;
    // The two queries differ for a feature that was never listed: the first treats it as seen
    // because nothing marks it unseen, the second needs an explicit seen mark.
    EXPECT_TRUE(profile.IsNewFeatureSeen("X"));
    EXPECT_FALSE(profile.HasSeenFeature("X"));
    profile.MarkFeatureUnseen("X");
    EXPECT_FALSE(profile.IsNewFeatureSeen("X"));
    EXPECT_FALSE(profile.HasSeenFeature("X"));
    profile.SetFeatureSeen("X", 1);
    EXPECT_TRUE(profile.HasSeenFeature("X"));
}

TEST(PlayerProfileMarkers, SeenListsAndEventMarkers)
{
    CPlayerProfileV1 profile;
    // Events share the set of initially seen offers, under the prefix EventID_, while claimed
    // gifts use EventGiftID_. The separate keys let the seen mark be cleared without losing the
    // claim.
    profile.SetEventSeen("12", true);
    EXPECT_TRUE(profile.HasSeenOfferInitial("EventID_12"));
    EXPECT_FALSE(profile.IsEventGiftClaimed("12"));
    profile.SetEventGiftClaimed("12", true);
    profile.SetEventSeen("12", false);
    EXPECT_FALSE(profile.IsEventSeen("12"));
    EXPECT_TRUE(profile.IsEventGiftClaimed("12"));
    EXPECT_EQ(profile.m_items.OfferSeen_Initial, (std::set<std::string>{"EventGiftID_12"}));

    profile.SetViewedRuleSet("A", true);
    // The list is a vector, so the setter itself has to keep the second call from adding a
    // duplicate.
    profile.SetViewedRuleSet("A", true);
    profile.SetViewedScreenHelp("Help", true);
    EXPECT_EQ(profile.m_unlocks.ViewedRuleSet, (std::vector<std::string>{"A"}));
    profile.SetViewedRuleSet("A", false);
    EXPECT_FALSE(profile.HasViewedRuleSet("A"));
    EXPECT_TRUE(profile.HasViewedScreenHelp("Help"));
    profile.SetOfferSeen24HRemain("Sale", true);
    EXPECT_TRUE(profile.HasSeenOffer24HRemain("Sale"));

    profile.SetTimeLimitItemFirstSeen("Box", 40);
    // A later call replaces the stored time. An unknown item reads as 0.
    profile.SetTimeLimitItemFirstSeen("Box", 50);
    EXPECT_EQ(profile.GetTimeLimitItemFirstSeen("Box"), 50u);
    EXPECT_EQ(profile.GetTimeLimitItemFirstSeen("None"), 0u);
}

TEST(PlayerProfileMarkers, OpponentsAndFollowing)
{
    CPlayerProfileV1 profile;
    profile.AddPlayedOpponent("p1");
    // Opponents are kept once per game played, so a repeat adds a second entry, unlike the
    // followed players below.
    profile.AddPlayedOpponent("p1");
    EXPECT_EQ(profile.m_social.PlayedOpponents.size(), 2u);
    EXPECT_TRUE(profile.HasPlayedOpponent("p1"));
    EXPECT_FALSE(profile.HasPlayedOpponent("p2"));

    profile.RecordWinAgainst("p1");
    profile.RecordWinAgainst("p1");
    EXPECT_EQ(profile.GetWinStreakAgainst("p1"), 2u);
    profile.ResetWinStreakAgainst("p1");
    // Resetting an opponent without an entry must not create one. For p1 the first number returns
    // to 0 and the second stays 2.
    profile.ResetWinStreakAgainst("p2");
    EXPECT_EQ(profile.m_social.CurrentPlayedInfo.at("p1"), (SPlayedInfo{0, 2}));
    EXPECT_EQ(profile.m_social.CurrentPlayedInfo.count("p2"), 0u);

    // An empty id is ignored, and so is an id already followed.
    profile.AddFollowing("");
    profile.AddFollowing("f");
    profile.AddFollowing("f");
    EXPECT_EQ(profile.m_social.Following, (std::vector<std::string>{"f"}));
    profile.RemoveFollowing("f");
    EXPECT_FALSE(profile.IsFollowing("f"));

    profile.m_social.ProviderLinkTries = {2, 5};
    EXPECT_TRUE(profile.HasProviderLinkTry(2));
    EXPECT_FALSE(profile.HasProviderLinkTry(3));
}

TEST(PlayerProfileMarkers, ElevenMembershipsLeaveTenNewestFirst)
{
    CPlayerProfileV1 profile;
    std::int64_t now = 1000;
    // The lambda reads the local variable by reference, so advancing it moves the profile's clock.
    profile.SetClocks({nullptr, [&now] { return now; }, nullptr});
    for (int i = 0; i < 11; ++i)
    {
        // Joins are 10 ms apart from 1000, so g9 gets 1090 and g10 gets 1100. Only g9 is added
        // with the flag set, and the eleventh entry pushes out g0, the oldest.
        profile.AddGuildMembership("g" + std::to_string(i), "Clan", i == 9);
        now += 10;
    }
    const std::deque<SGuildMembership> &guilds = profile.m_social.Guilds;
    ASSERT_EQ(guilds.size(), 10u);
    EXPECT_EQ(guilds.front().id, "g10");
    EXPECT_EQ(guilds.back().id, "g1");
    // The request to g9 lapsed when g10 was joined.
    EXPECT_EQ(guilds[1], (SGuildMembership{"g9", "Clan", 1090, 1100, false, true}));
    EXPECT_EQ(guilds[0], (SGuildMembership{"g10", "Clan", 1100, 0, false, false}));

    // The clock stands at 1110 after the loop, which becomes the leave time. The reference taken
    // above shows the change.
    profile.EndGuildMembership("g10", false);
    EXPECT_EQ(guilds[0].leaveMS, 1110u);
    EXPECT_TRUE(guilds[0].left);
}

// Ages are capped at 30 and subtracted as calendar years, so 2026 becomes 1996 with the same day
// and time. Milliseconds are dropped, and 29 February becomes the 28th when the target year has no
// leap day.
TEST(PlayerProfileMarkers, TheAgeGateMovesTheClockBackWholeYears)
{
    struct Case
    {
        const char *what;
        std::int64_t nowMS;
        std::uint32_t age;
        std::int64_t syncClock;
    };
    const Case cases[] = {
        {"45 counts as 30", kDecember2026MS, 45, kDecember1996},
        {"30", kDecember2026MS, 30, kDecember1996},
        {"0 is now", kDecember2026MS, 0, kDecember2026MS / 1000},
        {"29 February to 28 February", kLeapDay2024MS, 1, kFebruary28th2023},
        {"29 February to 29 February", kLeapDay2024MS, 4, kFebruary29th2020},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        CPlayerProfileV1 profile;
        profile.SetClocks(PlayerProfileTests::FixedProfileClocks(c.nowMS, 0));
        profile.SetAgeYears(c.age);
        EXPECT_EQ(profile.m_items.SyncClock, c.syncClock);
    }
}

// The name is looked up in order: the profile's own name, then the Game Center alias, then the
// fixed word.
TEST(PlayerProfileMarkers, TheDisplayNameFallsBackToPlayer)
{
    CGameCenterInterface gameCenter;
    SPlayerProfileSystems systems;
    systems.gameCenter = &gameCenter;
    CPlayerProfileV1 profile;
    profile.SetSystemPointers(nullptr, systems);
    EXPECT_EQ(profile.GetDisplayName(), "PLAYER");

    // This only prepares the answer to a sign-in. The alias becomes available through the
    // Authenticate call that follows.
    gameCenter.ScriptSignIn(CGameCenterInterface::eSignInScript::Accept, {"id", "team", "Alias"});
    gameCenter.Authenticate(false);
    EXPECT_EQ(profile.GetDisplayName(), "Alias");

    profile.m_social.PlayerName = "Named";
    EXPECT_EQ(profile.GetDisplayName(), "Named");
}
} // namespace PlayerProfileMarkersTests
