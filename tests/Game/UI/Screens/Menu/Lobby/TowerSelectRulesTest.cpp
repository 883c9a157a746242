/*
 * Checks how towers are offered, filtered and drawn at random, and how the bonus reel is timed. A
 * tower is a single bit in a 64-bit value, and 0 stands for an empty slot. The tests build tower
 * lists from lobby rules and player facts, feed the resulting pool to the random draw, and compare
 * the picks with the slot limits. Generators are seeded with fixed numbers, so a failing pick can
 * be repeated exactly.
 */
#include "Game/UI/Screens/Menu/Lobby/TowerSelectRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace tower_select_rules_test
{
using namespace TowerSelectRules;

bool Holds(const std::vector<std::uint64_t> &list, std::uint64_t tower)
{
    return std::find(list.begin(), list.end(), tower) != list.end();
}

// Costs by tower bit: 100 × the bit's position, so 0x2 costs 100 and 0x400000 costs 2100.
std::int32_t RulesTestCost(std::uint64_t tower)
{
    // Counts the shifts that bring the bit down to 1: 0x8 goes to 4, 2, 1, which is three shifts
    // and a cost of 300. Both 0 and 1 cost 0, as the loop does not run for them.
    std::int32_t position = 0;
    while (tower > 1)
    {
        tower >>= 1;
        ++position;
    }
    return 100 * position;
}
} // namespace tower_select_rules_test

using namespace tower_select_rules_test;

TEST(TowerSelectRules, CandidatesAreTheTwentyTwoBitsAndTheCountStopsAtThree)
{
    const std::vector<std::uint64_t> candidates = Candidates();
    ASSERT_EQ(candidates.size(), 22u);
    EXPECT_EQ(candidates.front(), 0x2u);
    EXPECT_EQ(candidates.back(), 0x400000u);
    EXPECT_TRUE(std::is_sorted(candidates.begin(), candidates.end()));

    struct Case
    {
        std::int32_t rules;
        std::int32_t counted;
    };
    // The count is capped at three from above but has no lower bound: 5 becomes 3, while -1 comes
    // back as -1.
    for (const Case &c : {Case {5, 3}, Case {3, 3}, Case {2, 2}, Case {0, 0}, Case {-1, -1}})
    {
        SLobbyRulesInfo rules;
        rules.selectableTowerCount = c.rules;
        EXPECT_EQ(SelectableSlotCount(rules), c.counted) << c.rules;
    }
    // A received value is compared unsigned: a negative one is never a tower.
    EXPECT_FALSE(IsSentinel(0x7FFFFF));
    // The first value past the last candidate, 0x400000, on the bit scale. 0x7FFFFF, one less,
    // still passes as a tower value, and -1 turns into the largest unsigned number.
    EXPECT_TRUE(IsSentinel(0x800000));
    EXPECT_TRUE(IsSentinel(-1));
    EXPECT_TRUE(IsSentinel(static_cast<std::int64_t>(0x8000000000000000ull)));
}

TEST(TowerSelectRules, ListsLeaveOutWaterLockedAndChosenTowers)
{
    SLobbyRulesInfo rules;
    rules.lockedTowers = 0x8 | 0x10;
    STowerFacts facts;
    // Unlocking ends at 0x400, so higher towers separate the lists that ask for unlocked towers
    // from those that do not.
    facts.isUnlocked = [](std::uint64_t tower) { return tower <= 0x400; };
    // The loadout has four places and the zeros are empty ones. 0x2 is an unlocked tower and
    // 0x4000 is not, so both kinds are seen leaving the bonus pool.
    const STowerLists dry = BuildTowerLists(rules, facts, {0x2, 0x4000, 0, 0});
    // Two water towers and two locked ones go. The loadout towers still count here, which is why
    // the result is 18 and not 16.
    EXPECT_EQ(dry.ruleTowers.size(), 22u - 2u - 2u);
    EXPECT_FALSE(Holds(dry.ruleTowers, 0x200));
    EXPECT_FALSE(Holds(dry.ruleTowers, 0x200000));
    EXPECT_FALSE(Holds(dry.ruleTowers, 0x8));
    // B: unlocked only (0x2 .. 0x400 less water and locked): 0x2 0x4 0x20 0x40 0x80 0x100 0x400.
    EXPECT_EQ(dry.usableTowers, (std::vector<std::uint64_t> {0x2, 0x4, 0x20, 0x40, 0x80, 0x100, 0x400}));
    // C keeps towers that are not unlocked; the loadout leaves both C and D.
    EXPECT_TRUE(Holds(dry.bonusPool, 0x800));
    EXPECT_FALSE(Holds(dry.bonusPool, 0x2));
    EXPECT_FALSE(Holds(dry.bonusPool, 0x4000));
    EXPECT_EQ(dry.selectableTowers, (std::vector<std::uint64_t> {0x4, 0x20, 0x40, 0x80, 0x100, 0x400}));

    // The same facts with both restrictions lifted: 0x200000 lies above the 0x400 limit of
    // isUnlocked, so it can be usable here only through unlockAllTowers.
    facts.mapHasWater = true;
    rules.unlockAllTowers = true;
    const STowerLists wet = BuildTowerLists(rules, facts, {});
    EXPECT_TRUE(Holds(wet.ruleTowers, 0x200));
    EXPECT_TRUE(Holds(wet.usableTowers, 0x200000)) << "every tower counts as unlocked";
}

TEST(TowerSelectRules, RandomTowersKeepEverySlotLimitUnderFixedSeeds)
{
    struct Case
    {
        const char *name;
        // The fields of a slot are minimum cost, maximum cost, camo and lead, in that order; -1
        // means that the cost has no such bound.
        SRandomTowerSlotInfo slots[3];
        std::uint64_t locked;
        bool water;
    };
    // With RulesTestCost the band 500 to 900 covers 0x20 to 0x200, and the dry map takes 0x200
    // away. A maximum of 300 covers 0x2, 0x4 and 0x8; with 0x2 and 0x8 locked, 0x4 is the one
    // tower left for the first slot, whatever the seed.
    const Case cases[] = {
        {"no water tower on a dry map", {}, 0, false},
        {"camo, lead, cost band", {{-1, -1, true, false}, {-1, -1, false, true}, {500, 900, false, false}}, 0, false},
        {"max cost only, locked towers", {{-1, 300, false, false}, {}, {}}, 0x2 | 0x8, true},
    };
    STowerFacts facts;
    facts.baseCost = RulesTestCost;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        SLobbyRulesInfo rules;
        rules.lockedTowers = c.locked;
        for (std::size_t slot = 0; slot < 3; ++slot)
            rules.randomTowerSlotInfo[slot] = c.slots[slot];
        facts.mapHasWater = c.water;
        for (std::uint32_t seed = 1; seed <= 40; ++seed)
        {
            std::mt19937 random(seed);
            const std::vector<std::uint64_t> picks =
                RandomTowers(rules, facts, true, 0, BuildTowerLists(rules, facts, {}).bonusPool, {}, 3, random);
            ASSERT_EQ(picks.size(), 3u);
            for (std::size_t slot = 0; slot < 3; ++slot)
            {
                const std::uint64_t pick = picks[slot];
                const SRandomTowerSlotInfo &limit = c.slots[slot];
                // Checked first because an empty slot, 0, would pass the water and locked tests
                // below without being a tower.
                ASSERT_NE(pick, 0u);
                // These checks read as "if the limit is set, the pick meets it": the first half is
                // true when the slot asks for nothing.
                EXPECT_TRUE(c.water || (pick & kWaterTowers) == 0) << std::hex << pick;
                EXPECT_EQ(pick & c.locked, 0u);
                EXPECT_TRUE(!limit.camoDetect || (pick & kCamoTowers) != 0) << std::hex << pick;
                EXPECT_TRUE(!limit.leadPopping || (pick & kLeadTowers) != 0) << std::hex << pick;
                EXPECT_TRUE(limit.minCost == -1 || RulesTestCost(pick) >= limit.minCost);
                EXPECT_TRUE(limit.maxCost == -1 || RulesTestCost(pick) <= limit.maxCost);
            }
            EXPECT_NE(picks[0], picks[1]);
            EXPECT_NE(picks[1], picks[2]);
            EXPECT_NE(picks[0], picks[2]);
        }
    }
}

TEST(TowerSelectRules, RandomTowersUnderOneSeedAreExactAndTheFarmRuleTakesTheLastSlot)
{
    SLobbyRulesInfo rules;
    STowerFacts facts;
    std::mt19937 first(7u);
    const std::vector<std::uint64_t> picks = RandomTowers(rules, facts, false, 0, {}, {}, 3, first);
    std::mt19937 again(7u);
    EXPECT_EQ(RandomTowers(rules, facts, false, 0, {}, {}, 3, again), picks) << "the same seed, the same towers";
    // The draws are generator() mod n over the 20 dry candidates, then 19, then 18.
    std::mt19937 check(7u);
    std::vector<std::uint64_t> dry;
    for (std::uint64_t tower : Candidates())
        if ((tower & kWaterTowers) == 0)
            dry.push_back(tower);
    std::vector<std::uint64_t> expected;
    for (std::size_t slot = 0; slot < 3; ++slot)
    {
        // The expected picks are worked out here without RandomTowers. Erasing keeps the remaining
        // towers in order, and that order decides which tower a remainder points at, so a changed
        // candidate order would change the picks.
        const std::uint64_t pick = dry[check() % dry.size()];
        expected.push_back(pick);
        dry.erase(std::find(dry.begin(), dry.end(), pick));
    }
    EXPECT_EQ(picks, expected);

    // The shown bonus tower is never picked; the farm powers bring the farm tower into the last slot.
    rules.forceRandomisePowersSame = true;
    // Twenty seeds show that the last slot does not depend on the draw once the rule is on.
    for (std::uint32_t seed = 1; seed <= 20; ++seed)
    {
        std::mt19937 random(seed);
        const std::vector<std::uint64_t> farm = RandomTowers(rules, facts, false, 0x2, {}, {10, 74, 0}, 3, random);
        EXPECT_EQ(farm[2], kFarmTower);
        EXPECT_EQ(std::count(farm.begin(), farm.end(), 0x2u), 0);
    }
    // Nothing to draw from: the slot stays empty.
    std::mt19937 random(1u);
    // A remainder by the size of an empty list would divide by zero, so the empty case needs its
    // own answer.
    EXPECT_EQ(Draw({}, random), 0u);
}

TEST(TowerSelectRules, TheReelStopsAfterOneTenthThenSlowsByFourHundredthsAndTheFifthExpiryIsFinal)
{
    // The wait grows by 0.04 s as the number of stops left falls: 0.10 + 0.04 for 4 left, up to
    // 0.10 + 0.16 for 1 left.
    EXPECT_FLOAT_EQ(SBonusReel::WaitAfterStop(4), 0.14f);
    EXPECT_FLOAT_EQ(SBonusReel::WaitAfterStop(3), 0.18f);
    EXPECT_FLOAT_EQ(SBonusReel::WaitAfterStop(2), 0.22f);
    EXPECT_FLOAT_EQ(SBonusReel::WaitAfterStop(1), 0.26f);

    SBonusReel reel;
    EXPECT_EQ(reel.Advance(1.0f), SBonusReel::eStep_None) << "idle";
    reel.Start();
    // Spinning: a new picture every 0.1 s.
    const float dt = 0.01f;
    std::vector<int> drawFrames;
    int frame = 0;
    // 25 frames of 0.01 s make 0.25 s, so pictures fall due near 0.1 and 0.2 s, well away from the
    // end, where rounding could change the count.
    for (; frame < 25; ++frame)
        if (reel.Advance(dt) == SBonusReel::eStep_Draw)
            drawFrames.push_back(frame);
    EXPECT_EQ(drawFrames.size(), 2u);
    // Starting again drops the time already run towards the next picture; otherwise the first stop
    // would come before 0.1 s.
    reel.Start();
    reel.BeginSlowdown();
    std::vector<float> stops;
    float elapsed = 0.0f;
    SBonusReel::eStep step = SBonusReel::eStep_None;
    // The frame limit of 2 s ends the loop if the reel never finishes; the last stop is due at 0.9
    // s.
    for (frame = 0; frame < 2000 && step != SBonusReel::eStep_Finish; ++frame)
    {
        step = reel.Advance(0.001f);
        elapsed += 0.001f;
        if (step != SBonusReel::eStep_None)
            stops.push_back(elapsed);
    }
    ASSERT_EQ(stops.size(), 5u);
    // Running sums of the waits: 0.1, then + 0.14, + 0.18, + 0.22 and + 0.26.
    const float expected[5] = {0.1f, 0.24f, 0.42f, 0.64f, 0.90f};
    // The tolerance is two and a half steps of 1 ms, because an expiry shows only on a whole step
    // and the float sum drifts a little.
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(stops[i], expected[i], 0.0025f) << i;
    EXPECT_EQ(step, SBonusReel::eStep_Finish);
}
