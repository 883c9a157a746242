/*
 * Checks the rules behind the rematch screen: inventory refills, when a refused offer may return,
 * XP amounts, prizes, ids, the report record and the club offer. These are functions of their
 * arguments alone, so most tests compare values directly. The advert reward differs because it
 * changes a profile and saves it; its test breaks the save at each file step and loads the profile
 * again.
 */
#include "Game/UI/Screens/Menu/Lobby/RematchRules.h"

#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/Lobby/ReportPlayerScreen.h"
#include "LobbyProfileSupport.h"
#include "Support/FaultFileIO.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace rematch_rules_test
{
// The first six fields are the arguments of RefillInventory in its order, the last three the
// expected result. Last, now and interval share one unit of time.
struct SRefillCase
{
    std::int32_t inventory;
    std::uint64_t last;
    std::uint64_t now;
    std::uint64_t interval;
    std::int32_t count;
    std::int32_t maximum;
    std::int64_t refills;
    std::uint64_t newLast;
    std::int32_t newInventory;
};

using lobby_test::LoadSavingProfile;
using lobby_test::NewSavingProfile;
} // namespace rematch_rules_test

using namespace rematch_rules_test;

// A refill counts once last + interval lies strictly before now, so the expected number is (now -
// last - 1) / interval rounded down: 34 / 10 gives 3 for now 35, and 29 / 10 gives 2 for now 30.
TEST(RematchRulesTest, TheInventoryRefillIsCountedNotLooped)
{
    // The refill time moves by whole intervals, to 30 and not to 35, so the 5 left over count
    // towards the next refill. The inventory is limited after adding: 4 + 3 x 5 = 19 becomes 5.
    // The row with a count of 2000000000 multiplies to about 3.4e18, which needs 64 bits.
    const SRefillCase cases[] = {
        {0, 0, 35, 10, 1, 100, 3, 30, 3},
        {0, 0, 30, 10, 1, 100, 2, 20, 2},
        {0, 0, 20, 10, 1, 100, 1, 10, 1},
        // last + interval not before now: nothing.
        {2, 0, 10, 10, 1, 100, 0, 0, 2},
        // An interval of 0 disables the refill.
        {1, 0, 35, 0, 1, 100, 0, 0, 1},
        // A refill time in the future grows nothing.
        {1, 500, 35, 10, 1, 100, 0, 500, 1},
        // A negative inventory is never refilled.
        {-1, 0, 35, 10, 1, 100, 0, 0, -1},
        // Never above the maximum, never below 0.
        {4, 0, 35, 10, 5, 5, 3, 30, 5},
        {4, 0, 35, 10, -5, 5, 3, 30, 0},
        // The count that a step-by-step loop would take 1.7e9 steps for.
        {0, 0, 1700000000000ull, 1000, 1, 1000000, 1699999999, 1699999999000ull, 1000000},
        {0, 0, 1700000000000ull, 1000, 2000000000, 2000000000, 1699999999, 1699999999000ull, 2000000000},
        // Beyond the signed range: nothing (no wrap-around).
        {0, 0, ~0ull, 10, 1, 5, 0, 0, 0},
    };
    for (const SRefillCase &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.last) + " " + std::to_string(c.now) + " " + std::to_string(c.interval));
        const RematchRules::SInventoryRefill result =
            RematchRules::RefillInventory(c.inventory, c.last, c.now, c.interval, c.count, c.maximum);
        EXPECT_EQ(result.refills, c.refills);
        EXPECT_EQ(result.lastRefill, c.newLast);
        EXPECT_EQ(result.inventory, c.newInventory);
    }
}

// Once an offer was refused often enough, it returns after enough matches, after enough time, or
// after both, depending on the settings. Reaching the match limit clears both counters; time alone
// shows the offer and leaves the refusals standing.
TEST(RematchRulesTest, ARefusedOfferIsHeldBackUntilEnoughMatchesOrTime)
{
    // Two refusals start the holding back, then 3 matches or more than 1000 units of time end it.
    // The last flag asks for both.
    const RematchRules::SShowRuleSettings either{2, 3, 1000, false};
    const RematchRules::SShowRuleSettings both{2, 3, 1000, true};
    struct SShowCase
    {
        std::int32_t refusals;
        std::int32_t matches;
        std::uint64_t lastRefusal;
        std::uint64_t now;
        RematchRules::SShowRuleSettings settings;
        bool mayShow;
        // The counters as they stand after the decision.
        std::int32_t newRefusals;
        std::int32_t newMatches;
    };
    // The time rows lie just past the limit: 1501 - 500 is 1001, one more than 1000. In the row
    // with 2 matches the counter reaches 3, but the offer appears with the next decision.
    const SShowCase cases[] = {
        // Fewer refusals than the limit: shown, counters untouched.
        {1, 0, 0, 10, either, true, 1, 0},
        // Held back: the match counter grows until it reaches 3 before the match.
        {2, 0, 500, 600, either, false, 2, 1},
        {2, 2, 500, 600, either, false, 2, 3},
        {2, 3, 500, 600, either, true, 0, 0},
        // Enough time since the last refusal is enough alone.
        {2, 0, 500, 1501, either, true, 2, 1},
        // ... unless both are needed.
        {2, 0, 500, 1501, both, false, 2, 1},
        {2, 3, 500, 1501, both, true, 0, 0},
        // A refusal time in the future never counts as long ago.
        {2, 0, 5000, 10, either, false, 2, 1},
    };
    for (const SShowCase &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.refusals) + "/" + std::to_string(c.matches) + "/" + std::to_string(c.now));
        const RematchRules::SShowRule rule =
            RematchRules::DecideShow(c.refusals, c.matches, c.lastRefusal, c.now, c.settings);
        EXPECT_EQ(rule.mayShow, c.mayShow);
        EXPECT_EQ(rule.refusals, c.newRefusals);
        EXPECT_EQ(rule.matchesSinceReset, c.newMatches);
    }
}

TEST(RematchRulesTest, XPRowsSplitAndOffersMultiplyInSinglePrecision)
{
    // The base is the total divided by the factor and rounded down, 7 / 2 = 3, and the bonus is
    // the rest, so the two rows add up to the total again.
    EXPECT_EQ(RematchRules::SplitXP(7, 2.0f).base, 3);
    EXPECT_EQ(RematchRules::SplitXP(7, 2.0f).bonus, 4);
    EXPECT_EQ(RematchRules::SplitXP(10, 1.0f).bonus, 0);
    // A factor of 0 cannot be divided by; the whole amount stays in the base.
    EXPECT_EQ(RematchRules::SplitXP(10, 0.0f).base, 10);
    // 1.1 x 10 is 11 in single precision (12 if the product were widened first).
    EXPECT_EQ(RematchRules::OfferedXP(10, 1.1f), 11);
    // Rounded up: 7 x 0.5 = 3.5 is offered as 4.
    EXPECT_EQ(RematchRules::OfferedXP(7, 0.5f), 4);
    EXPECT_EQ(RematchRules::OfferedXP(0, 2.0f), 0);
    // A negative amount offers nothing instead of a negative reward.
    EXPECT_EQ(RematchRules::OfferedXP(-3, 2.0f), 0);
}

// The refusals for the double prize each change one argument of the first accepted call, so each
// shows that this condition is enough to refuse.
TEST(RematchRulesTest, DoublePrizeAndClanKeysFollowTheirConditions)
{
    // winReward, mode, winner, ad allowed, placement available.
    EXPECT_TRUE(RematchRules::OffersDoublePrize(100, 1, true, true, true));
    EXPECT_TRUE(RematchRules::OffersDoublePrize(100, 0, true, true, true));
    EXPECT_FALSE(RematchRules::OffersDoublePrize(100, 3, true, true, true)) << "a card battle";
    EXPECT_FALSE(RematchRules::OffersDoublePrize(100, 1, false, true, true)) << "the loser";
    EXPECT_FALSE(RematchRules::OffersDoublePrize(0, 1, true, true, true)) << "no prize";
    EXPECT_FALSE(RematchRules::OffersDoublePrize(100, 1, true, false, true)) << "no advert";
    EXPECT_FALSE(RematchRules::OffersDoublePrize(100, 1, true, true, false)) << "special events disallow it";

    // local clan, opponent clan, local won, opponent counters, private, keys.
    EXPECT_TRUE(RematchRules::ShowsClanKeys("A", "B", true, 0, false, 3));
    // The winner's clan is the one that counts: here the opponent won and belongs to "B", so it
    // does not matter that the local player has no clan. One earlier counter is still accepted,
    // two are not.
    EXPECT_TRUE(RematchRules::ShowsClanKeys("", "B", false, 1, false, 3));
    EXPECT_FALSE(RematchRules::ShowsClanKeys("A", "A", true, 0, false, 3)) << "same clan";
    EXPECT_FALSE(RematchRules::ShowsClanKeys("", "", true, 0, false, 3)) << "neither in a clan";
    EXPECT_FALSE(RematchRules::ShowsClanKeys("", "B", true, 0, false, 3)) << "the winner has no clan";
    EXPECT_FALSE(RematchRules::ShowsClanKeys("A", "B", true, 2, false, 3)) << "repeated rematches";
    EXPECT_FALSE(RematchRules::ShowsClanKeys("A", "B", true, 0, true, 3)) << "private match";
    EXPECT_FALSE(RematchRules::ShowsClanKeys("A", "B", true, 0, false, 0)) << "no keys";
}

// An id may have 1 to 64 characters. Letters, digits, hyphen and underscore pass; a space, a
// quote, a dot or a slash does not.
TEST(RematchRulesTest, ServerIdsAndTheReportRecordAreChecked)
{
    EXPECT_TRUE(RematchRules::IsServerId("match-17"));
    EXPECT_TRUE(RematchRules::IsServerId(std::string(64, 'a')));
    EXPECT_FALSE(RematchRules::IsServerId(std::string(65, 'a')));
    EXPECT_FALSE(RematchRules::IsServerId(std::string(300, 'a')));
    EXPECT_FALSE(RematchRules::IsServerId(""));
    EXPECT_FALSE(RematchRules::IsServerId("a b"));
    EXPECT_FALSE(RematchRules::IsServerId("a\"b"));
    EXPECT_FALSE(RematchRules::IsServerId("../x"));

    // The record is compared as exact text, including the order of its two keys.
    EXPECT_EQ(CReportPlayerScreen::MetaData("abc", false), R"({"matchID":"abc","wonGame":false})");
    EXPECT_EQ(CReportPlayerScreen::MetaData("m-1", true), R"({"matchID":"m-1","wonGame":true})");
    EXPECT_EQ(CReportPlayerScreen::ReportedId("opp_1"), "opp_1");
    EXPECT_EQ(CReportPlayerScreen::ReportedId(""), "UNKNOWN");
    // The quotes would end the string inside a JSON record, so the whole id is replaced and not
    // escaped.
    EXPECT_EQ(CReportPlayerScreen::ReportedId("x\",\"y"), "UNKNOWN");
}

// The reward of 120 is added to 500, so 620 means granted once and 740 would mean granted twice.
TEST(RematchRulesTest, AnAdvertRewardIsGrantedOnceAndSurvivesAPowerCutWhole)
{
    // Plays the part of the device's storage: it outlives the profiles, and loading from it is the
    // restart.
    CFaultFileIO files;
    // Writes a new profile with 500 Medallions and no rewards over the stored one, so each use
    // starts from the same state.
    const auto fresh = [&] {
        auto profile = NewSavingProfile();
        profile->MarkValid();
        profile->EnableSaving();
        profile->m_levels.Medallions = 500;
        // The last save second belongs to the class and not to one profile, so it is forgotten
        // before each save that closely follows another.
        CPlayerProfileV1::ForgetLastSaveSecond();
        profile->MarkDirty();
        EXPECT_TRUE(profile->Save(&files, nullptr));
        return profile;
    };
    auto profile = fresh();
    CPlayerProfileV1::ForgetLastSaveSecond();
    EXPECT_TRUE(RematchRules::GrantAdMedallions(*profile, &files, "M1", "medallions", 120, "DoubleGameWinRewardAdWatch"));
    // A repeated reward callback, or another grant for the same match and placement, changes nothing.
    CPlayerProfileV1::ForgetLastSaveSecond();
    EXPECT_FALSE(RematchRules::GrantAdMedallions(*profile, &files, "M1", "medallions", 120, "DoubleGameWinRewardAdWatch"));
    EXPECT_EQ(profile->m_levels.Medallions, 620u);
    // A match id of 300 characters is over the limit for ids and is refused.
    EXPECT_FALSE(RematchRules::GrantAdMedallions(*profile, &files, std::string(300, 'm'), "medallions", 120, "x"));
    // Loaded from the files again, to show that the new balance was written and not just changed
    // in memory.
    auto reloaded = LoadSavingProfile(files);
    EXPECT_EQ(reloaded->m_levels.Medallions, 620u);
    CPlayerProfileV1::ForgetLastSaveSecond();
    EXPECT_FALSE(RematchRules::GrantAdMedallions(*reloaded, &files, "M1", "medallions", 120, "x")) << "after a restart";

    // A cut at any step of the save: the grant and its record land together, and a retry after the restart
    // grants at most once in all.
    profile = fresh();
    CPlayerProfileV1::ForgetLastSaveSecond();
    // An undisturbed grant is counted first. Its number of file steps tells the loop below at how
    // many places a cut is possible.
    files.StartCounting();
    RematchRules::GrantAdMedallions(*profile, &files, "M2", "medallions", 120, "x");
    const int steps = files.StepCount();
    ASSERT_GT(steps, 0);
    for (int step = 1; step <= steps; ++step)
    {
        SCOPED_TRACE(step);
        // Has to come before the fault is armed, or the cut would hit this setup save and not the
        // grant.
        profile = fresh();
        CPlayerProfileV1::ForgetLastSaveSecond();
        files.StartCounting();
        files.Arm(step, CFaultFileIO::eFault::PowerCut);
        RematchRules::GrantAdMedallions(*profile, &files, "M2", "medallions", 120, "x");
        // The fault is removed before the restart, so that loading and the second grant can use
        // the files normally.
        files.Disarm();
        auto restarted = LoadSavingProfile(files);
        ASSERT_TRUE(restarted->IsValid());
        // Either outcome of the cut is allowed, but the balance has to match the record: 620 with
        // it, 500 without it.
        const bool granted = restarted->IsMatchRewarded(RematchRules::AdRewardKey("M2", "medallions"));
        EXPECT_EQ(restarted->m_levels.Medallions, granted ? 620u : 500u);
        CPlayerProfileV1::ForgetLastSaveSecond();
        // The result is ignored on purpose. With a record the call changes nothing, without one it
        // adds the 120, and both end at 620.
        RematchRules::GrantAdMedallions(*restarted, &files, "M2", "medallions", 120, "x");
        EXPECT_EQ(restarted->m_levels.Medallions, 620u);
    }
}

// The offer needs the first flag set and the other two clear. The waiting time is given in
// milliseconds and rounded down, so 90999 reads as 90 seconds and not 91.
TEST(RematchRulesTest, TheClubOfferNamesTheTimeToTheNextFreeEntry)
{
    EXPECT_TRUE(RematchRules::ShowsClubOffer(true, false, false));
    EXPECT_FALSE(RematchRules::ShowsClubOffer(true, true, false));
    EXPECT_FALSE(RematchRules::ShowsClubOffer(true, false, true));
    EXPECT_FALSE(RematchRules::ShowsClubOffer(false, false, false));
    // Whole seconds of the milliseconds; nothing to wait for gives no line.
    EXPECT_EQ(RematchRules::NextClubEntryText(nullptr, 90999), "Next entry in 90s");
    EXPECT_EQ(RematchRules::NextClubEntryText(nullptr, 0), "");
    EXPECT_EQ(RematchRules::NextClubEntryText(nullptr, -5000), "");
}
