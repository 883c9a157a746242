/*
 * Drives one side's CGameProfile through money, income, tower counts, feature switches, timers and
 * the start of a match. The fixture owns the event manager and the rules that the profile points
 * at, so a test can change a rule or send an event and read the effect back from the same profile.
 * Amounts are compared exactly, without a tolerance, so a change in rounding or in the order of
 * arithmetic shows up as a failure. The last two tests build profiles of their own to vary what
 * the side provides, down to no systems at all.
 */
#include "Game/Profile/GameProfile.h"

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/GameSetupFactory.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using namespace FlagNames;

// Counts notices without looking at their payload, and leaves stop at the value it came with.
class CMoneyMultWatcher : public CObserver<CChangedMoneyMultEvent>
{
public:
    void HandleEvent(CChangedMoneyMultEvent *event, bool &stop) override
    {
        (void)event;
        (void)stop;
        ++m_count;
    }
    int m_count = 0;
};

// GoogleTest builds a new fixture for each test, so rules and profile values changed in one test
// do not reach the next.
class GameProfile : public ::testing::Test
{
protected:
    // Names no wall clock, which is why a match started on the fixture's own profile has an empty
    // start time.
    SGameProfileSide Side() { return {&m_events, nullptr, &m_rules, 70312}; }

    // The order of these members matters: Side() hands out the addresses of the first two, so they
    // must exist before m_profile is built and outlive it. Members are destroyed in reverse, which
    // takes the profile down first.
    CEventManager m_events;
    CGameRules m_rules {SGameRulesInfo {}};
    CGameProfile m_profile {Side()};
};

TEST_F(GameProfile, ConstructionDefaults)
{
    EXPECT_EQ(m_profile.m_versionMajor, 7);
    EXPECT_EQ(m_profile.m_versionMinor, 3);
    EXPECT_EQ(m_profile.m_versionPatch, 12);
    EXPECT_EQ(m_profile.m_money, 0.0);
    EXPECT_EQ(m_profile.m_lives, 0);
    EXPECT_EQ(m_profile.m_gameMode, eGameModes_None);
    EXPECT_EQ(m_profile.m_difficulty, 3);
    EXPECT_EQ(m_profile.m_peerDelay, 100.0f);
    EXPECT_TRUE(m_profile.m_clockRunning);
    EXPECT_EQ(m_profile.GetIncomeMultiplier(), 1.0f);
    EXPECT_EQ(m_profile.GetMoneyMultiplier(eMoneySource_PerPop), 1.0f);
}

TEST_F(GameProfile, StartGameTakesTheSetup)
{
    // Set before the start to show that StartGame leaves the income as it finds it.
    m_profile.SetIncome(40.0);
    SGameSetup setup;
    setup.health = 120;
    setup.startRound = 3;
    setup.towerLoadout = {"DiscThrower"};
    setup.inventory = {{TowerType::kIceTower, 2}, {TowerType::kIceTower, 5}, {TowerType::kGooSprayer, 1}};
    setup.limitedTowers = {{TowerType::kMortarTower, 1}, {TowerType::kMortarTower, 9}};
    setup.unlockedRanks = {{TowerType::kDiscThrower, 3}};

    m_profile.StartGame("Map", "Assault", eGameType_Arena, static_cast<eGameDifficulty>(1),
                        eGameModes_Arena, setup);

    EXPECT_EQ(m_profile.m_firstMatchText, "Map");
    EXPECT_EQ(m_profile.m_secondMatchText, "Assault");
    EXPECT_EQ(m_profile.m_gameType, eGameType_Arena);
    EXPECT_EQ(m_profile.m_gameMode, eGameModes_Arena);
    EXPECT_EQ(m_profile.m_difficulty, 1);
    EXPECT_EQ(m_profile.m_lives, 120);
    // The setup above gives no money and no modifier, so this is what an untouched setup starts
    // with.
    EXPECT_EQ(m_profile.m_money, 650.0);
    EXPECT_EQ(m_profile.m_round, 3);
    EXPECT_EQ(m_profile.m_loadoutTowerNames, setup.towerLoadout);
    EXPECT_EQ(m_profile.GetIncome(), 40.0);
    // Two setup entries for one type keep the first amount.
    EXPECT_EQ(m_profile.GetInventoryTowerCount(TowerType::kIceTower), 2);
    EXPECT_EQ(m_profile.GetInventoryTowerCount(TowerType::kGooSprayer), 1);
    // The limited list also keeps the first of two entries: 1 stays, 9 is dropped.
    EXPECT_EQ(m_profile.GetLimitedTowerCount(TowerType::kMortarTower), 1);
    EXPECT_TRUE(m_profile.IsTowerAllowed(TowerType::kDiscThrower, 3));
    // The unlocked rank is an inclusive upper bound: 3 passes, 4 does not.
    EXPECT_FALSE(m_profile.IsTowerAllowed(TowerType::kDiscThrower, 4));
    // Having ice towers in the inventory grants no permission. Without an entry in unlockedRanks
    // even rank 0 is refused.
    EXPECT_FALSE(m_profile.IsTowerAllowed(TowerType::kIceTower, 0));
}

// The float product is widened afterwards: in double arithmetic 650 × 1.1f is 715.0000155, which two devices
// would only agree on by luck of their compilers.
TEST_F(GameProfile, StartingMoneyIsTheFloatProductWidened)
{
    SGameSetup setup;
    setup.money = 650.0f;
    setup.moneyModifier = 1.1f;
    m_profile.StartGame("", "", eGameType_Assault, {}, {}, setup);
    // Floats near 715 lie about 0.00006 apart, so the excess of 0.0000155 rounds away and the
    // float product is exactly 715.
    EXPECT_EQ(m_profile.m_money, 715.0);
    // Keeps the chosen numbers meaningful: if the double product were 715 too, the check above
    // could not tell the two ways of multiplying apart.
    EXPECT_NE(m_profile.m_money, 650.0 * static_cast<double>(1.1f));
}

TEST_F(GameProfile, SpendMoneyFloorsAtZero)
{
    struct Case
    {
        double money;
        double cost;
        double left;
    };
    // Costs above, equal to and below the money held. 100 - 120 would be -20 and ends at 0; the
    // money is set anew for each case, so their order does not matter.
    for (const Case c : {Case {100, 120, 0}, Case {100, 100, 0}, Case {100, 30, 70}})
    {
        SCOPED_TRACE(c.cost);
        m_profile.SetMoney(c.money);
        m_profile.SpendMoney(c.cost);
        EXPECT_EQ(m_profile.m_money, c.left);
    }
}

TEST_F(GameProfile, MoneyMultipliersBySource)
{
    CMoneyMultWatcher watcher;
    watcher.Subscribe(&m_events);

    // Factors for one source multiply: 0.5 × 0.5 = 0.25, so 100 brings in 25.
    m_profile.AddMoneyMultiplier(eMoneySource_PerPop, 0.5f);
    m_profile.AddMoneyMultiplier(eMoneySource_PerPop, 0.5f);
    m_profile.AddMoney(eMoneySource_PerPop, 100.0);
    EXPECT_EQ(m_profile.m_money, 25.0);

    // One removal takes one equal factor: the other holder keeps its own.
    m_profile.RemoveMoneyMultiplier(eMoneySource_PerPop, 0.5f);
    // One 0.5 is left, so 100 adds 50 to the 25 already there; after the second removal the next
    // 100 counts in full, giving 175.
    m_profile.AddMoney(eMoneySource_PerPop, 100.0);
    EXPECT_EQ(m_profile.m_money, 75.0);
    m_profile.RemoveMoneyMultiplier(eMoneySource_PerPop, 0.5f);
    m_profile.AddMoney(eMoneySource_PerPop, 100.0);
    EXPECT_EQ(m_profile.m_money, 175.0);

    // 18: "SellTower" and "Tax" only.
    m_profile.AddMoneyMultiplier(18, 2.0f);
    // The first argument is a bit mask: 18 is 16 + 2, so a single call reaches both sources.
    EXPECT_EQ(m_profile.GetMoneyMultiplier(eMoneySource_SellTower), 2.0f);
    EXPECT_EQ(m_profile.GetMoneyMultiplier(eMoneySource_Tax), 2.0f);
    m_profile.SetMoney(0.0);
    // The income tick is outside the mask, so its 10 arrives unscaled.
    m_profile.AddMoney(eMoneySource_IncomeTick, 10.0);
    EXPECT_EQ(m_profile.m_money, 10.0);
    // A negative amount is scaled as well: -10 × 2 = -20, and 10 - 20 = -10. Unlike SpendMoney,
    // AddMoney has no floor at zero.
    m_profile.AddMoney(eMoneySource_Tax, -10.0);
    EXPECT_EQ(m_profile.m_money, -10.0);

    // Every call tells the side at once, a mask of 0 included.
    m_profile.AddMoneyMultiplier(0, 3.0f);
    // Two adds and two removes for PerPop, the add for 18 and the add for 0 make 6. AddMoney and
    // SetMoney send no such event.
    EXPECT_EQ(watcher.m_count, 6);
}

TEST_F(GameProfile, AddIncomeKeepsToTheRulesBounds)
{
    struct Case
    {
        double minimum;
        double maximum;
        double start;
        double delta;
        double income;
    };
    // The bounds apply to the sum: 60 - 30 = 30 is raised to 50, 150 + 100 = 250 is cut to 200,
    // and 170 lies within them. A negative maximum bounds nothing either.
    const Case cases[] = {
        {50, 0, 60, -30, 50},    // below the minimum
        {0, 0, 100, 1e6, 1e6 + 100}, // a maximum of 0 bounds nothing
        {0, -1, 100, 1e6, 1e6 + 100},
        {0, 200, 150, 100, 200},
        {0, 200, 150, 20, 170},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.delta);
        // The rules change after the profile was built, so AddIncome has to read the bounds at the
        // time of the call instead of keeping a copy.
        m_rules.m_values.minGiveCashAmount = c.minimum;
        m_rules.m_values.maxGiveCashAmount = c.maximum;
        m_profile.SetIncome(c.start);
        m_profile.AddIncome(c.delta);
        EXPECT_EQ(m_profile.GetIncome(), c.income);
    }
    // SetIncome skips the bounds: 10 stays 10 under a minimum of 50.
    m_rules.m_values.minGiveCashAmount = 50;
    m_profile.SetIncome(10.0);
    EXPECT_EQ(m_profile.GetIncome(), 10.0);
}

TEST_F(GameProfile, IncomeMultiplierMustBePositive)
{
    m_profile.SetIncome(100.0);
    m_profile.SetIncomeMultiplier(1.5f);
    EXPECT_EQ(m_profile.GetEffectiveIncome(), 150.0);
    for (float refused : {0.0f, -1.0f})
    {
        // A new capture for each value, so the message logged for 0 cannot satisfy the check for
        // -1.
        CLogCapture log;
        m_profile.SetIncomeMultiplier(refused);
        // A refused value leaves the previous multiplier in force instead of resetting it to 1.
        EXPECT_EQ(m_profile.GetIncomeMultiplier(), 1.5f);
        EXPECT_TRUE(log.Contains("The income multiplier must be greater than zero."));
    }
}

// The live factors are kept and their product taken afresh: any order of adds and removes comes back to the
// set multiplier bit for bit, where multiplying in and dividing out drifts.
TEST_F(GameProfile, IncomeFactorsComeOffExactly)
{
    // 1.1 appears twice, so a removal by value must take one entry and leave its twin. Several of
    // these factors have no exact float form, which is where dividing them out again would show.
    const std::vector<float> factors = {2.0f, 1.5f, 1.1f, 0.3f, 1.7f, 1.1f};
    // Positions in factors: as added, reversed, and two mixed orders. Positions 2 and 5 both name
    // 1.1.
    const std::vector<std::vector<std::size_t>> removalOrders = {
        {0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {2, 0, 5, 3, 1, 4}, {3, 5, 1, 0, 4, 2}};
    for (const std::vector<std::size_t> &order : removalOrders)
    {
        for (const float factor : factors)
            ASSERT_TRUE(m_profile.AddIncomeFactor(factor));
        for (const std::size_t index : order)
            m_profile.RemoveIncomeFactor(factors[index]);
        EXPECT_EQ(m_profile.GetIncomeMultiplier(), 1.0f);
        EXPECT_TRUE(m_profile.GetIncomeFactors().empty());
    }

    m_profile.AddIncomeFactor(2.0f);
    m_profile.AddIncomeFactor(1.5f);
    // 2 × 1.5 = 3, which turns an income of 100 into 300; taking the 2 off leaves 1.5.
    EXPECT_EQ(m_profile.GetIncomeMultiplier(), 3.0f);
    m_profile.SetIncome(100.0);
    EXPECT_EQ(m_profile.GetEffectiveIncome(), 300.0);
    m_profile.RemoveIncomeFactor(2.0f);
    EXPECT_EQ(m_profile.GetIncomeMultiplier(), 1.5f);
    m_profile.RemoveIncomeFactor(2.0f); // none left: nothing
    EXPECT_EQ(m_profile.GetIncomeMultiplier(), 1.5f);
    m_profile.RemoveIncomeFactor(1.5f);
    EXPECT_EQ(m_profile.GetIncomeMultiplier(), 1.0f);

    for (float refused : {0.0f, -2.0f})
    {
        CLogCapture log;
        // A refused factor is not stored. A kept 0 would hold the product at 0 until it was
        // removed.
        EXPECT_FALSE(m_profile.AddIncomeFactor(refused));
        EXPECT_TRUE(log.Contains("The income multiplier must be greater than zero."));
        EXPECT_EQ(m_profile.GetIncomeMultiplier(), 1.0f);
    }
}

TEST_F(GameProfile, DisabledFeatureCountersNeverGoBelowZero)
{
    // The flags stand for abilities, powers and tower selling, in that order. Each true flag adds
    // one to its counter, so selling disabled twice has to be enabled twice.
    m_profile.DisableUIFeatures(false, true, true);
    m_profile.DisableUIFeatures(false, false, true);
    EXPECT_EQ(m_profile.m_disabledAbilities, 0);
    EXPECT_EQ(m_profile.m_disabledPowers, 1);
    EXPECT_EQ(m_profile.m_disabledTowerSelling, 2);

    // Abilities were never disabled and stay at 0, while selling goes from 2 to 1 and is still
    // disabled.
    m_profile.EnableUIFeatures(true, true, true);
    EXPECT_EQ(m_profile.m_disabledAbilities, 0);
    EXPECT_EQ(m_profile.m_disabledPowers, 0);
    EXPECT_EQ(m_profile.m_disabledTowerSelling, 1);
    m_profile.EnableUIFeatures(true, true, true);
    EXPECT_EQ(m_profile.m_disabledTowerSelling, 0);
    // One enable too many must not be remembered: from -1 the next disable would only reach 0 and
    // so disable nothing.
    m_profile.EnableUIFeatures(false, false, true);
    EXPECT_EQ(m_profile.m_disabledTowerSelling, 0);
}

TEST_F(GameProfile, TowerInventoryAndLimits)
{
    constexpr std::uint64_t kType = TowerType::kSniperRaziri;
    // -1 means the type has no limit, which callers must tell apart from 0, a limit with none
    // left.
    EXPECT_EQ(m_profile.GetLimitedTowerCount(kType), -1);
    EXPECT_FALSE(m_profile.IsLimitedTowerType(kType));
    EXPECT_EQ(m_profile.GetInventoryTowerCount(kType), 0);
    EXPECT_FALSE(m_profile.UseInventoryTower(kType));

    m_profile.AddLimitedTower(kType, 0);
    // Using a tower at 0 keeps the count at 0; it must not slip to -1 and read as unlimited.
    m_profile.UseLimitedTower(kType);
    EXPECT_TRUE(m_profile.IsLimitedTowerType(kType));
    EXPECT_EQ(m_profile.GetLimitedTowerCount(kType), 0);
    m_profile.AddLimitedTower(kType, 2);
    m_profile.UseLimitedTower(kType);
    EXPECT_EQ(m_profile.GetLimitedTowerCount(kType), 1);

    // An entry of 0 still cannot be used. The two adds of 1 that follow sum to 2, and one use
    // leaves 1.
    m_profile.AddInventoryTower(kType, 0);
    EXPECT_FALSE(m_profile.UseInventoryTower(kType));
    m_profile.AddInventoryTower(kType, 1);
    m_profile.AddInventoryTower(kType, 1);
    EXPECT_TRUE(m_profile.UseInventoryTower(kType));
    EXPECT_EQ(m_profile.GetInventoryTowerCount(kType), 1);
}

TEST_F(GameProfile, SandboxGamesAllowEveryTower)
{
    EXPECT_FALSE(m_profile.IsTowerAllowed(TowerType::kVedeVorir, 0));
    // No match was started and no rank unlocked; the sandbox rule alone, read at the time of the
    // call, opens rank 4.
    m_rules.m_values.sandboxGame = 1;
    EXPECT_TRUE(m_profile.IsTowerAllowed(TowerType::kVedeVorir, 4));
}

TEST_F(GameProfile, TowerCostFactorsFollowTheSideEvents)
{
    for (float factor : {0.5f, 0.8f, 0.5f})
        m_events.SendEvent(new CAddUITowerMultEvent(factor));
    // One remove event takes one equal entry: the other task with 0.5 still applies.
    m_events.SendEvent(new CRemoveUITowerMultEvent(0.5f));
    // The earliest equal entry goes and the rest keep their order: 0.5, 0.8, 0.5 becomes 0.8, 0.5.
    EXPECT_EQ(m_profile.GetTowerCostMultipliers(), std::vector<float>({0.8f, 0.5f}));
    m_events.SendEvent(new CRemoveUITowerMultEvent(0.5f));
    // No 0.5 is left by now, so this removal changes nothing.
    m_events.SendEvent(new CRemoveUITowerMultEvent(0.5f));
    EXPECT_EQ(m_profile.GetTowerCostMultipliers(), std::vector<float>({0.8f}));
}

TEST_F(GameProfile, DestroyedProfileHearsNoMore)
{
    {
        // Listens on the same event manager and is gone before the event is sent. If it stayed
        // subscribed, the manager would call into a destroyed object.
        CGameProfile other(Side());
    }
    m_events.SendEvent(new CAddUITowerMultEvent(0.5f));
    EXPECT_EQ(m_profile.GetTowerCostMultipliers().size(), 1u);
}

TEST_F(GameProfile, UpdateTimersRunsTheClocks)
{
    // The cooldown is lowered while it is above zero and may overshoot: 0.75, 0.25, -0.25, and
    // then it stands. These steps are exact in binary, so equality holds.
    m_profile.m_powerGlobalCooldown = 0.75f;
    m_profile.UpdateTimers(0.5f);
    EXPECT_EQ(m_profile.m_matchClock, 0.5);
    EXPECT_EQ(m_profile.m_powerGlobalCooldown, 0.25f);
    m_profile.UpdateTimers(0.5f);
    EXPECT_EQ(m_profile.m_powerGlobalCooldown, -0.25f);
    m_profile.UpdateTimers(0.5f);
    EXPECT_EQ(m_profile.m_powerGlobalCooldown, -0.25f);

    m_profile.m_clockRunning = false;
    m_profile.UpdateTimers(0.5f);
    // Three running updates of 0.5 make 1.5; the fourth, with the clock stopped, adds nothing.
    EXPECT_EQ(m_profile.m_matchClock, 1.5);
}

TEST_F(GameProfile, IncomeBoostTimes)
{
    // A key without an entry reads as a large negative number, which cannot be confused with a
    // boost at time 0.
    EXPECT_EQ(m_profile.GetIncomeBoostTime(3), -9999999.0);
    m_profile.m_incomeBoostTimes[3] = 42.5;
    EXPECT_EQ(m_profile.GetIncomeBoostTime(3), 42.5);
}

TEST_F(GameProfile, StartTimeIsTheSidesWallClockInUtc)
{
    SGameProfileSide side = Side();
    // A fixed clock makes the expected text the same on each run, and formatting in UTC makes it
    // independent of the machine's time zone.
    side.wallClock = [] { return std::time_t {1700000000}; };
    CGameProfile profile {side};
    profile.StartGame("", "", eGameType_Assault, {}, {}, SGameSetup {});
    EXPECT_EQ(profile.m_matchStartTime, "2023-11-14 22:13:20");

    m_profile.StartGame("", "", eGameType_Assault, {}, {}, SGameSetup {});
    EXPECT_EQ(m_profile.m_matchStartTime, "");
}

TEST_F(GameProfile, WorksWithoutSideSystems)
{
    // Without an event manager or rules the multiplier still works (5 × 2 = 10), income has no
    // lower bound, and no sandbox rule can allow a tower.
    CGameProfile bare {SGameProfileSide {}};
    bare.AddMoneyMultiplier(eMoneySource_Task, 2.0f);
    bare.AddMoney(eMoneySource_Task, 5.0);
    bare.AddIncome(-5.0);
    EXPECT_EQ(bare.m_money, 10.0);
    EXPECT_EQ(bare.GetIncome(), -5.0);
    EXPECT_FALSE(bare.IsTowerAllowed(TowerType::kTestTower, 0));
}
} // namespace
