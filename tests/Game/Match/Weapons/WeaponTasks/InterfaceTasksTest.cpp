/*
 * Checks tasks that alter a side's interface for a limited time or number of rounds: one adds a
 * tower cost factor, the other disables abilities, powers or tower selling. Fire reads a
 * definition into a prototype, clones it, ties the clone to the left side and fires it. The tasks
 * act through events, and CFeatureCounts turns the feature events into profile counts. The tests
 * advance tasks with Process and check that each takes back exactly what it added.
 */
#include "Events/Observer.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Weapons/WeaponTasks/DisableUIFeatureTask.h"
#include "Game/Match/Weapons/WeaponTasks/UITowerCostMultTask.h"
#include "Support/TaskMatch.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
constexpr float kInterfaceStep = 1.0f / 60.0f;

// Keeps the side's disabled-feature counts from the feature events, as the side's model does, and records
// the flags each event carried.
class CFeatureCounts : public CObserver<CDisableUIFeatureEvent>, public CObserver<CEnableUIFeatureEvent>
{
public:
    CFeatureCounts(CEventManager &events, CGameProfile &profile) : m_profile(profile)
    {
        // Both bases have a Subscribe, so each call must name its base; an unqualified call would
        // be ambiguous.
        CObserver<CDisableUIFeatureEvent>::Subscribe(&events);
        CObserver<CEnableUIFeatureEvent>::Subscribe(&events);
    }
    void HandleEvent(CDisableUIFeatureEvent *event, bool &) override
    {
        // Flags are kept in the order abilities, powers, selling, so {false, true, false} means
        // powers only.
        disabled.push_back({event->m_abilities, event->m_powers, event->m_selling});
        m_profile.DisableUIFeatures(event->m_abilities, event->m_powers, event->m_selling);
    }
    void HandleEvent(CEnableUIFeatureEvent *event, bool &) override
    {
        enabled.push_back({event->m_abilities, event->m_powers, event->m_selling});
        m_profile.EnableUIFeatures(event->m_abilities, event->m_powers, event->m_selling);
    }

    std::vector<std::array<bool, 3>> disabled;
    std::vector<std::array<bool, 3>> enabled;

private:
    CGameProfile &m_profile;
};

class InterfaceTasks : public ::testing::Test
{
protected:
    // The prototype is gone when this returns; the reference is to the clone added to the left
    // side's tasks. The tests call Process on it directly and still read it after it has ended.
    template <class T> T &Fire(const char *definition)
    {
        T prototype;
        reader.Read(prototype, definition);
        auto *copy = static_cast<T *>(prototype.Clone());
        copy->m_pSide = &match.left.side;
        match.left.tasks.Add(copy);
        copy->FireAt(nullptr, CVec2(), CVec2());
        return *copy;
    }

    STestTaskMatch match;
    CTestTaskReader reader;
    CGameProfile &profile = match.left.profile;
    // Declared after match, so it subscribes to a finished event manager and is destroyed before
    // it.
    CFeatureCounts counts {match.left.events, match.left.profile};
};

// One remove event takes one equal entry: the second task's factor applies until the second task ends.
TEST_F(InterfaceTasks, EqualTowerCostFactorsEndWithTheirOwnTasks)
{
    CUITowerCostMultTask &first = Fire<CUITowerCostMultTask>(R"({"DurationTime": 1, "Multiplier": 1.5})");
    CUITowerCostMultTask &second = Fire<CUITowerCostMultTask>(R"({"DurationTime": 2, "Multiplier": 1.5})");
    EXPECT_EQ(profile.GetTowerCostMultipliers(), (std::vector<float> {1.5f, 1.5f}));
    // Time passes only for the task being processed, so the second still has its full 2 seconds.
    // Removing every entry equal to 1.5 here would leave the list empty too early.
    first.Process(1.0f);
    EXPECT_TRUE(first.IsTerminated());
    EXPECT_EQ(profile.GetTowerCostMultipliers(), (std::vector<float> {1.5f}));
    first.Terminate(); // a second call removes nothing more
    EXPECT_EQ(profile.GetTowerCostMultipliers(), (std::vector<float> {1.5f}));
    second.Process(1.0f);
    EXPECT_FALSE(second.IsTerminated());
    second.Process(1.0f);
    EXPECT_TRUE(second.IsTerminated());
    EXPECT_TRUE(profile.GetTowerCostMultipliers().empty());
    EXPECT_TRUE(match.right.profile.GetTowerCostMultipliers().empty());
}

TEST_F(InterfaceTasks, TowerCostFactorEndsInItsEndRound)
{
    // Set before firing because the end round counts from it: 6 + 2 = 8, so rounds 6 and 7 keep
    // the factor and round 8 ends it.
    match.left.rounds.m_roundNumber = 6;
    CUITowerCostMultTask &task = Fire<CUITowerCostMultTask>(R"({"DurationRound": 2, "Multiplier": 0.8})");
    const std::array<std::int32_t, 3> rounds = {6, 7, 8};
    for (const std::int32_t round : rounds)
    {
        match.left.rounds.m_roundNumber = round;
        task.Process(kInterfaceStep);
        EXPECT_EQ(task.IsTerminated(), round == 8) << round;
    }
    EXPECT_TRUE(profile.GetTowerCostMultipliers().empty());
}

TEST_F(InterfaceTasks, UnfiredCopiesSendNothingWhenTheyEnd)
{
    CUITowerCostMultTask cost;
    reader.Read(cost, R"({"DurationTime": 1, "Multiplier": 2})");
    cost.m_pSide = &match.left.side;
    // This factor equals the unfired task's own, so a stray remove event from Terminate would take
    // it out and show up.
    match.left.events.SendEvent(new CAddUITowerMultEvent(2.0f));
    cost.Terminate();
    EXPECT_EQ(profile.GetTowerCostMultipliers(), (std::vector<float> {2.0f}));

    CDisableUIFeatureTask feature;
    reader.Read(feature, R"({"DurationTime": 1, "DisablePowers": true})");
    feature.m_pSide = &match.left.side;
    feature.Terminate();
    EXPECT_TRUE(counts.enabled.empty());
}

TEST_F(InterfaceTasks, DisabledPowersCountWhileTheTaskLives)
{
    CDisableUIFeatureTask &task = Fire<CDisableUIFeatureTask>(R"({"DurationTime": 0.5, "DisablePowers": true})");
    EXPECT_EQ(counts.disabled, (std::vector<std::array<bool, 3>> {{false, true, false}}));
    EXPECT_EQ(profile.m_disabledPowers, 1);
    EXPECT_EQ(profile.m_disabledAbilities, 0);
    task.Process(0.5f);
    EXPECT_EQ(counts.enabled, (std::vector<std::array<bool, 3>> {{false, true, false}}));
    EXPECT_EQ(profile.m_disabledPowers, 0);
}

// Both limits met in one step, and a further Terminate: the enable event goes once, so another live task's
// disable still counts.
TEST_F(InterfaceTasks, FeatureCountsFollowOneEnablePerTask)
{
    match.left.rounds.m_roundNumber = 3;
    CDisableUIFeatureTask &first =
        Fire<CDisableUIFeatureTask>(R"({"DurationTime": 1, "DurationRound": 1, "DisableSellingTowers": true})");
    CDisableUIFeatureTask &second =
        Fire<CDisableUIFeatureTask>(R"({"DurationTime": 5, "DisableSellingTowers": true})");
    EXPECT_EQ(profile.m_disabledTowerSelling, 2);

    match.left.rounds.m_roundNumber = 4;
    // Fired in round 3 with one round and one second to run, the first task reaches both limits in
    // this call. A second enable event would drop the count from 2 to 0 while the other task still
    // needs it at 1.
    first.Process(1.0f);
    first.Terminate();
    EXPECT_EQ(counts.enabled.size(), 1u);
    EXPECT_EQ(profile.m_disabledTowerSelling, 1) << "selling stays off while the second task lives";
    second.Process(5.0f);
    EXPECT_EQ(profile.m_disabledTowerSelling, 0);
    EXPECT_EQ(counts.enabled.size(), 2u);
}
} // namespace
