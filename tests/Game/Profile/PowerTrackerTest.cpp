/*
 * Checks the arithmetic of a single power tracker and the way a game profile builds, charges and
 * searches its trackers. A tracker gathers charge in seconds towards its effective cooldown, which
 * is the maximum less all reductions but not under the minimum. The profile tests start a game
 * with a loadout of power names, let the profile resolve them through a test factory, and read the
 * resulting trackers by power type. The definitions must therefore be in the factory before
 * StartGame runs.
 */
#include "Game/Profile/GameProfile.h"

#include "Events/EventManager.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/GameSetupFactory.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace FlagNames;

// Definitions by power type, as the factory will read them from their files.
class CTestPowerFactory : public CPowerFactory
{
public:
    // Adds a definition or overwrites the one already held for the type. A std::map does not move
    // its elements, so this reference and the pointers handed out by GetInfoForType stay good
    // while further types are defined. The count of 3 becomes the number of uses a tracker starts
    // with.
    SPowerInfo &Define(std::uint32_t type, std::uint64_t category, float maxCooldown, bool initialCooldown)
    {
        SPowerInfo &info = m_infos[type];
        info.typeName = type;
        info.category = category;
        info.maxCooldown = maxCooldown;
        info.hasInitialCooldown = initialCooldown;
        info.count = 3;
        return info;
    }

    // Gives null for a type that was not defined; this is how the loadout name "Purge" ends up
    // without a tracker.
    SPowerInfo *GetInfoForType(std::uint64_t type) override
    {
        const auto found = m_infos.find(type);
        return found == m_infos.end() ? nullptr : &found->second;
    }

private:
    std::map<std::uint64_t, SPowerInfo> m_infos;
};

SPowerTracker Tracker(float maxCooldown, float minCooldown, float charge)
{
    SPowerTracker tracker;
    tracker.maxCooldown = maxCooldown;
    tracker.minCooldown = minCooldown;
    tracker.charge = charge;
    tracker.maxUses = 2;
    return tracker;
}

TEST(PowerTracker, EffectiveCooldownKeepsToTheMinimum)
{
    struct Case
    {
        std::vector<float> reductions;
        float cooldown;
    };
    // 30 - 8 gives 22. With 8 and 15 the result would be 7 and is raised to the minimum of 10,
    // while 30 - 20 lands on the minimum exactly.
    const Case cases[] = {{{}, 30.0f}, {{8.0f}, 22.0f}, {{8.0f, 15.0f}, 10.0f}, {{20.0f}, 10.0f}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.cooldown);
        SPowerTracker tracker = Tracker(30.0f, 10.0f, 0.0f);
        // The loop variable must be a reference: the address of each vector element serves as the
        // source. A copy could have the same address on every pass, and each reduction would then
        // replace the one before.
        for (const float &seconds : c.reductions)
            tracker.SetCooldownReduction(&seconds, seconds);
        EXPECT_EQ(tracker.GetEffectiveCooldown(), c.cooldown);
    }
}

TEST(PowerTracker, ReductionsAreKeyedBySource)
{
    // Equal values on purpose: the two sources differ only in their address.
    const int first = 0;
    const int second = 0;
    SPowerTracker tracker = Tracker(30.0f, 0.0f, 0.0f);
    tracker.SetCooldownReduction(&first, 5.0f);
    tracker.SetCooldownReduction(&second, 3.0f);
    // Setting a source again replaces its 5 with 1 instead of adding to it, so 30 - 1 - 3 leaves
    // 26. Removing that source gives 27, and removing it twice changes nothing more.
    tracker.SetCooldownReduction(&first, 1.0f);
    EXPECT_EQ(tracker.GetEffectiveCooldown(), 26.0f);
    tracker.RemoveCooldownReduction(&first);
    tracker.RemoveCooldownReduction(&first);
    EXPECT_EQ(tracker.GetEffectiveCooldown(), 27.0f);
    ASSERT_EQ(tracker.cooldownReductions.size(), 1u);
    EXPECT_EQ(tracker.cooldownReductions[0].source, &second);
}

TEST(PowerTracker, ChargeFractionAgainstTheGlobalCooldown)
{
    struct Case
    {
        float cooldown;
        float charge;
        float globalRemaining;
        float globalCooldown;
        float fraction;
    };
    // The rows fit one minus the longer wait divided by the longer cooldown: 1 - 3/20 is 0.85 and
    // 1 - 4/5 is 0.2. With both cooldowns at zero there is nothing to divide by, and the result is
    // 1 even if a global wait is given.
    const Case cases[] = {
        {20.0f, 10.0f, 0.0f, 5.0f, 0.5f},   // charging
        {20.0f, 20.0f, 3.0f, 5.0f, 0.85f},  // charged, global cooldown still running
        {20.0f, 20.0f, 0.0f, 5.0f, 1.0f},   // ready
        {2.0f, 2.0f, 4.0f, 5.0f, 0.2f},     // the global cooldown is the longer wait
        {0.0f, 0.0f, 0.0f, 0.0f, 1.0f},     // no cooldown at all
        {0.0f, 0.0f, 3.0f, 0.0f, 1.0f},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.fraction);
        const SPowerTracker tracker = Tracker(c.cooldown, 0.0f, c.charge);
        EXPECT_FLOAT_EQ(tracker.GetChargeFraction(c.globalRemaining, c.globalCooldown), c.fraction);
    }
}

TEST(PowerTracker, UseResetsTheCharge)
{
    SPowerTracker tracker = Tracker(30.0f, 0.0f, 30.0f);
    EXPECT_TRUE(tracker.IsReady());
    // The argument decides whether a use is spent; the charge drops to zero either way. Reset
    // brings back both the full charge and all uses.
    tracker.Use(true);
    EXPECT_EQ(tracker.charge, 0.0f);
    EXPECT_EQ(tracker.GetRemainingUses(), 1);
    tracker.charge = 12.0f;
    tracker.Use(false);
    EXPECT_EQ(tracker.charge, 0.0f);
    EXPECT_EQ(tracker.GetRemainingUses(), 1);
    tracker.Reset();
    EXPECT_EQ(tracker.charge, 30.0f);
    EXPECT_EQ(tracker.GetRemainingUses(), 2);
}

TEST(PowerTracker, ChargingStopsOnceCharged)
{
    SPowerTracker tracker = Tracker(1.0f, 0.0f, 0.75f);
    // The step is added whole, so 0.75 + 0.5 passes the cooldown of 1 and is not cut back. Once
    // charged, further steps are ignored, which keeps the overshoot from growing.
    tracker.Charge(0.5f);
    EXPECT_EQ(tracker.charge, 1.25f);
    tracker.Charge(0.5f);
    EXPECT_EQ(tracker.charge, 1.25f);
}

class GameProfilePowers : public ::testing::Test
{
protected:
    GameProfilePowers()
    {
        // Bounty and Tax share a category on purpose, so that a search by category has two
        // candidates. Bounty alone has an initial cooldown.
        m_powers.Define(PowerName::kBounty, PowerCategory::kEconomy, 30.0f, true);
        m_powers.Define(PowerName::kTax, PowerCategory::kEconomy, 30.0f, false);
        m_powers.Define(PowerName::kTowerPower_Boost, PowerCategory::kTower, 40.0f, false);
        m_powers.Define(PowerName::kZorbPower_Boost, PowerCategory::kZorb, 50.0f, false);
    }

    void Start(std::vector<std::string> powerNames)
    {
        SGameSetup setup;
        setup.powerLoadout = std::move(powerNames);
        m_profile.StartGame("", "", eGameType_Assault, {}, {}, setup);
    }

    CEventManager m_events;
    CGameRules m_rules {SGameRulesInfo {}};
    CTestPowerFactory m_powers;
    // Declared last because it is given the addresses of the members above; they are built before
    // it and destroyed after it.
    CGameProfile m_profile {SGameProfileSide {&m_events, &m_powers, &m_rules, 0}};
};

TEST_F(GameProfilePowers, InitialCooldownStartsHalfCharged)
{
    Start({"Bounty", "Tax"});
    const SPowerTracker &delayed = m_profile.m_powerTrackers.at(PowerName::kBounty);
    const SPowerTracker &ready = m_profile.m_powerTrackers.at(PowerName::kTax);
    EXPECT_EQ(delayed.charge, 15.0f);
    EXPECT_EQ(delayed.GetRemainingUses(), 3);
    EXPECT_FALSE(delayed.IsReady());
    EXPECT_TRUE(ready.IsReady());
    // Half of 30 is 15, and 29 steps of 0.5 bring it to 29.5, just short. The thirtieth step
    // reaches 30 exactly, as these values have no rounding error in binary.
    for (int step = 0; step < 29; ++step)
        m_profile.UpdateTimers(0.5f);
    EXPECT_FALSE(delayed.IsReady());
    m_profile.UpdateTimers(0.5f);
    EXPECT_TRUE(delayed.IsReady());
}

TEST_F(GameProfilePowers, StoppedClockStillChargesTrackers)
{
    Start({"Bounty"});
    // The flag holds back the match clock only; the tracker still goes from 15 to 15.5.
    m_profile.m_clockRunning = false;
    m_profile.UpdateTimers(0.5f);
    EXPECT_EQ(m_profile.m_matchClock, 0.0);
    EXPECT_EQ(m_profile.m_powerTrackers.at(PowerName::kBounty).charge, 15.5f);
}

TEST_F(GameProfilePowers, LoadoutNamesThatMakeNoTrackerAreReported)
{
    struct Case
    {
        std::vector<std::string> names;
        std::size_t trackers;
        bool reported;
    };
    const Case cases[] = {
        {{"Bounty", "Tax"}, 2, false},
        {{"Bounty", "Bounty"}, 1, true},
        {{"Bounty", "Purge"}, 1, true}, // no definition
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.names.back());
        CGameProfile profile {SGameProfileSide {&m_events, &m_powers, &m_rules, 0}};
        SGameSetup setup;
        setup.powerLoadout = c.names;
        CLogCapture log;
        profile.StartGame("", "", eGameType_Assault, {}, {}, setup);
        EXPECT_EQ(profile.m_powerTrackers.size(), c.trackers);
        EXPECT_EQ(log.Contains("Mismatched powers and trackers"), c.reported);
    }
}

TEST_F(GameProfilePowers, FindByCategory)
{
    Start({"ZorbPower_Boost", "Bounty", "Tax", "TowerPower_Boost"});
    // Trackers are walked in type order; definitions in loadout order, the last one winning.
    ASSERT_NE(m_profile.FindPowerRecord(PowerCategory::kEconomy), nullptr);
    EXPECT_EQ(m_profile.FindPowerRecord(PowerCategory::kEconomy)->GetType(), PowerName::kBounty);
    EXPECT_EQ(m_profile.FindPowerRecord(PowerCategory::kSabotage), nullptr);
    ASSERT_NE(m_profile.FindPowerInfoById(PowerCategory::kEconomy), nullptr);
    EXPECT_EQ(m_profile.FindPowerInfoById(PowerCategory::kEconomy)->typeName, PowerName::kTax);
    EXPECT_EQ(m_profile.FindPowerInfoById(PowerCategory::kZorb)->typeName, PowerName::kZorbPower_Boost);
    EXPECT_EQ(m_profile.FindPowerInfoById(PowerCategory::kSabotage), nullptr);
}

TEST_F(GameProfilePowers, SetPowersOnlyInSandboxGames)
{
    // Outside a sandbox game SetPowers still has an effect: the tracker made by this start is gone
    // afterwards and none takes its place.
    Start({"Bounty"});
    const std::vector<const SPowerInfo *> definitions = {m_powers.GetInfoForType(PowerName::kBounty),
                                                         m_powers.GetInfoForType(PowerName::kTax),
                                                         m_powers.GetInfoForType(PowerName::kBounty)};
    m_profile.SetPowers(definitions);
    EXPECT_TRUE(m_profile.m_powerTrackers.empty());

    // The profile holds a pointer to these rules, so the change counts for the next call without a
    // new start.
    m_rules.m_values.sandboxGame = 1;
    m_profile.SetPowers(definitions);
    ASSERT_EQ(m_profile.m_powerTrackers.size(), 2u);
    // Trackers made by SetPowers start fully charged, although StartGame gives the same power only
    // 15. The repeated Bounty definition again yields one tracker.
    EXPECT_EQ(m_profile.m_powerTrackers.at(PowerName::kBounty).charge, 30.0f);
}

TEST_F(GameProfilePowers, BoostReducersAreListedOnce)
{
    const int reducer = 0;
    m_profile.AddBoostReducer(&reducer);
    // The second add of the same address is ignored, so a single removal empties the list; there
    // is no count of adds to balance.
    m_profile.AddBoostReducer(&reducer);
    EXPECT_EQ(m_profile.GetBoostReducerCount(), 1u);
    m_profile.RemoveBoostReducer(&reducer);
    m_profile.RemoveBoostReducer(&reducer);
    EXPECT_EQ(m_profile.GetBoostReducerCount(), 0u);
}
} // namespace
