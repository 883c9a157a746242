/*
 * Checks the arithmetic of CGameRules: health and speed growth by round, prices, sell values,
 * unlock costs, and the limits on upgrades and towers. Rules() takes the default SGameRulesInfo,
 * lets a test change a few fields and builds the object from it, so what a test leaves alone has
 * its default value. The tables list inputs with the exact result, mostly at the edges: the first
 * rounds, negative rounds, unset limits and values that would overflow.
 */
#include "Game/Definitions/Factories/GameRules.h"

#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace
{
// Type values are single bits: these are bits 11, 12 and 14.
constexpr std::uint32_t kCeramic = 2048;
constexpr std::uint32_t kVARO = 4096;
constexpr std::uint32_t kVUVO = 16384;

// Rules of the defaults with one change.
CGameRules Rules(const std::function<void(SGameRulesInfo &)> &change = nullptr)
{
    // The change is made before the object is built, because the constructor derives values from
    // the record, as the last test shows. Without a change the function is empty, and calling it
    // would throw.
    SGameRulesInfo info;
    if (change)
        change(info);
    return CGameRules(info);
}

// The simulation of both devices reads these values: they are compared bit for bit.
TEST(CGameRulesTest, HealthMultiplierGrowsForVAROClassTypesPastItsRound)
{
    struct Case
    {
        std::uint32_t type;
        std::int32_t round;
        float expected;
    };
    // With the defaults, growth starts after round 30 and adds 0.05 a round: round 40 gives 1 + 10
    // x 0.05 = 1.5, and round 1000 gives 49.5 without a cap. The type's own modifier multiplies
    // this, so 2.0 in round 40 gives 3.0. Up to round 30, negative rounds included, nothing is
    // taken off, and kCeramic does not grow at all.
    const CGameRules rules = Rules([](SGameRulesInfo &info) { info.zorbInitialHealthModifier[kVUVO] = 2.0f; });
    const Case cases[] = {
        {kVARO, 40, 1.5f},   {kCeramic, 40, 1.0f}, {kVARO, 30, 1.0f},     {kVARO, 31, 1.05f},
        {kVARO, 1000, 49.5f}, {kVUVO, 40, 3.0f},   {kVUVO, 10, 2.0f},     {kVARO, -5, 1.0f},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " in round " << c.round);
        EXPECT_EQ(rules.GetZorbHealthMultiplier(c.type, c.round), c.expected);
    }
}

TEST(CGameRulesTest, SpeedMultiplierNeverFallsBelowTheModifier)
{
    const CGameRules unset = Rules();
    const CGameRules rules = Rules([](SGameRulesInfo &info) { info.speedModifier = 1.0f; });

    // The default modifier 0 stays 0 even in round 75, so the growth is not simply added to it.
    // With 1.0, round 40 gives 1 + 10 x 0.15 = 2.5.
    for (const std::int32_t round : {1, 30, 40, 75})
        EXPECT_EQ(unset.GetZorbSpeedMultiplier(round), 0.0f) << round;
    EXPECT_EQ(rules.GetZorbSpeedMultiplier(1), 1.0f);
    EXPECT_EQ(rules.GetZorbSpeedMultiplier(30), 1.0f);
    EXPECT_EQ(rules.GetZorbSpeedMultiplier(31), 1.14999998f);
    EXPECT_EQ(rules.GetZorbSpeedMultiplier(40), 2.5f);
    // The float just above the one nearest to 7.45, so a reordered or differently typed
    // calculation can fail here.
    EXPECT_EQ(rules.GetZorbSpeedMultiplier(73), 7.45000029f);
}

TEST(CGameRulesTest, PricesRoundHalfUpToMultiplesOfFive)
{
    struct Case
    {
        const char *what;
        float priceModifier;
        float roundPriceModifier;
        bool compound;
        bool upgrade;
        std::uint32_t base;
        std::int32_t round;
        std::int32_t expected;
    };
    // Growth counts the rounds after the first. In round 3 at 0.1, adding gives 170 x 1.2 = 204
    // and compounding 170 x 1.21 = 205.7; both become 205. Rounding works in steps of five: 123 is
    // 24.6 steps and goes up to 125, 122 is 24.4 and goes down to 120. An upgrade is rounded to a
    // whole number first, so 127.5 becomes 128 and then 130.
    const Case cases[] = {
        {"upgrade 123", 1.0f, 0.0f, false, true, 123, 1, 125},
        {"upgrade 123 at 1.1: Round(135.3)", 1.1f, 0.0f, false, true, 123, 1, 135},
        {"upgrade 122", 1.0f, 0.0f, false, true, 122, 1, 120},
        {"tower 170 at 0.75: 127.5 rounds up", 0.75f, 0.0f, false, false, 170, 1, 130},
        {"upgrade 170 at 0.75: Round(127.5) first", 0.75f, 0.0f, false, true, 170, 1, 130},
        {"tower 171 at 0.75: 128.25", 0.75f, 0.0f, false, false, 171, 1, 130},
        {"tower 170, round 3, adding", 1.0f, 0.1f, false, false, 170, 3, 205},
        {"tower 170, round 3, compounding: 205.7", 1.0f, 0.1f, true, false, 170, 3, 205},
        {"tower 170, round 0 grows nothing", 1.0f, 0.1f, false, false, 170, 0, 170},
        {"tower 1000, round 50, compounding", 1.0f, 0.05f, true, false, 1000, 50, 10920},
        {"tower 1000, round 50, adding", 1.0f, 0.05f, false, false, 1000, 50, 3450},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        const CGameRules rules = Rules([&](SGameRulesInfo &info) {
            info.priceModifier = c.priceModifier;
            info.roundPriceModifier = c.roundPriceModifier;
            info.compoundRoundPrice = c.compound;
        });
        CTowerIdAllocator ids;
        const CBaseTower tower(ids);
        const std::int32_t price =
            c.upgrade ? rules.GetUpgradeCost(&tower, c.base, c.round) : rules.GetTowerCost(&tower, c.base, c.round);
        EXPECT_EQ(price, c.expected);
        // The price depends on the base that is passed in, so a null tower gives the same result.
        const std::int32_t withoutTower =
            c.upgrade ? rules.GetUpgradeCost(nullptr, c.base, c.round) : rules.GetTowerCost(nullptr, c.base, c.round);
        EXPECT_EQ(withoutTower, c.expected);
    }
}

TEST(CGameRulesTest, SellValueTruncatesWithoutRounding)
{
    struct Case
    {
        const char *what;
        float rate;
        bool compound;
        std::uint32_t spent;
        std::int32_t round;
        std::int32_t expected;
    };
    // The default rate is 0.8 of the money spent. Round 3 at 0.1 gives 800 x 1.2 = 960 when adding
    // and 800 x 1.21 = 968 when compounding. 123 gives 98.4 and so 98, with no rounding to five as
    // for prices. The last case grows far beyond 32 bits and stops at the largest signed value.
    const Case cases[] = {
        {"defaults", 0.0f, false, 1000, 5, 800},  {"round 1 grows nothing", 0.1f, false, 1000, 1, 800},
        {"round 0 grows nothing", 0.1f, true, 1000, 0, 800},  {"adding", 0.1f, false, 1000, 3, 960},
        {"compounding", 0.1f, true, 1000, 3, 968}, {"truncated", 0.0f, false, 123, 1, 98},
        {"saturates", 1.0f, true, 4000000000u, 200, 2147483647},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        const CGameRules rules = Rules([&](SGameRulesInfo &info) {
            info.roundSellPriceModifier = c.rate;
            info.compoundRoundSellPrice = c.compound;
        });
        CTowerIdAllocator ids;
        CBaseTower tower(ids);
        tower.m_moneySpent = c.spent;
        EXPECT_EQ(rules.GetSellValue(&tower, nullptr, c.round), c.expected);
    }
    // A null tower is worth 0.
    EXPECT_EQ(Rules().GetSellValue(nullptr, nullptr, 1), 0);
}

TEST(CGameRulesTest, AdjustedCostOffsetsScalesAndSubtractsTheReduction)
{
    const CGameRules defaults = Rules();
    const CGameRules scaled = Rules([](SGameRulesInfo &info) { info.zorbUnlockRoundMultiplier = 1.5f; });

    // The second argument gets the default offset 2, is scaled and then loses the first: (5 + 2) x
    // 1.0 - 1 = 6. Results below zero become 0.
    EXPECT_EQ(defaults.GetAdjustedCost(1, 5), 6);
    EXPECT_EQ(defaults.GetAdjustedCost(1, -5), 0);
    EXPECT_EQ(defaults.GetAdjustedCost(8, 5), 0);
    EXPECT_EQ(defaults.GetAdjustedCost(7, 5), 0);
    EXPECT_EQ(scaled.GetAdjustedCost(0, 3), 7); // 5 x 1.5 = 7.5 truncates
    // Adding the offset must not wrap around, so the result stops at the largest value.
    EXPECT_EQ(defaults.GetAdjustedCost(0, 2147483647), 2147483647);
}

TEST(CGameRulesTest, UpgradeLimitIsTheSmallerOfTheRealLimits)
{
    struct Case
    {
        const char *what;
        std::int32_t global;
        bool hasEntry;
        std::int8_t entry;
        std::int8_t expected;
    };
    // -1 stands for no limit and must not win as the smaller number: a global 3 with an entry of
    // -1 gives 3. The global limit is cut to its low byte, so 0x104 gives 4.
    const Case cases[] = {
        {"entry below the global limit", 3, true, 2, 2},
        {"no global limit", -1, true, 2, 2},
        {"entry without a limit keeps the global one", 3, true, -1, 3},
        {"neither limits", -1, true, -1, -1},
        {"no entry", 3, false, 0, 3},
        {"entry above the global limit", 1, true, 4, 1},
        {"the global limit's low byte", 0x104, false, 0, 4},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        const CGameRules rules = Rules([&](SGameRulesInfo &info) {
            info.maxUpgradePath1 = c.global;
            if (c.hasEntry)
                info.lockedUpgrades["RodaReraru"] = {c.entry, 4};
        });
        EXPECT_EQ(rules.GetMaxUpgradeLevel("RodaReraru", 0), c.expected);
    }
    const CGameRules rules = Rules([](SGameRulesInfo &info) {
        info.maxUpgradePath2 = 2;
        info.lockedUpgrades["RodaReraru"] = {1, 4};
    });
    EXPECT_EQ(rules.GetMaxUpgradeLevel("RodaReraru", 1), 2);
    // There are limits for paths 0 and 1 only; another path gives -1.
    EXPECT_EQ(rules.GetMaxUpgradeLevel("RodaReraru", 2), -1);
}

TEST(CGameRulesTest, PlacementLimitsCountOnlyWhenSet)
{
    const CGameRules unlimited = Rules();
    const CGameRules perType = Rules([](SGameRulesInfo &info) { info.maxNumberOfEachTower = 2; });
    const CGameRules total = Rules([](SGameRulesInfo &info) { info.maxNumberOfTotalTowers = 3; });

    // The arguments are the towers of this type and of all types before the new one is placed, so
    // a count equal to the limit already refuses it.
    EXPECT_TRUE(unlimited.CanPlaceTower(1000, 100000));
    EXPECT_FALSE(perType.CanPlaceTower(2, 2));
    EXPECT_TRUE(perType.CanPlaceTower(1, 50));
    EXPECT_FALSE(total.CanPlaceTower(0, 3));
    EXPECT_TRUE(total.CanPlaceTower(2, 2));
}

TEST(CGameRulesTest, LevelOffsetIsTheEntryOfTheHighestBit)
{
    const CGameRules rules = Rules([](SGameRulesInfo &info) {
        info.zorbLevelOffsets[1] = 3;
        info.zorbLevelOffsets[14] = -2;
    });

    // 3 has bits 0 and 1 set, and the higher one picks entry 1. A value without bits, or with its
    // highest bit past the table, gives 0.
    EXPECT_EQ(rules.GetZorbLevelOffset(2), 3);
    EXPECT_EQ(rules.GetZorbLevelOffset(3), 3);
    EXPECT_EQ(rules.GetZorbLevelOffset(kVUVO), -2);
    EXPECT_EQ(rules.GetZorbLevelOffset(0), 0);
    EXPECT_EQ(rules.GetZorbLevelOffset(1u << 20), 0);
}

TEST(CGameRulesTest, TheRulesObjectHoldsTheModifiedIncome)
{
    const CGameRules rules = Rules([](SGameRulesInfo &info) {
        info.giveCashAmount = 100.0;
        info.giveCashAmountModifier = 1.5f;
    });

    // The constructor multiplies the modifier in, 100 x 1.5 = 150, and sets it back to 1, so that
    // applying it again later changes nothing.
    EXPECT_EQ(rules.m_values.giveCashAmount, 150.0);
    EXPECT_EQ(rules.m_values.giveCashAmountModifier, 1.0f);
    EXPECT_EQ(rules.m_startingHealth, 150);
    EXPECT_EQ(rules.m_sendQueueLimit, 5);
}
}
