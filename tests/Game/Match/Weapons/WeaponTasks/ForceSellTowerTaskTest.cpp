/*
 * Checks a task that picks the nearest eligible tower within its range, reserves it and sells it
 * for everything spent on it. SSellSide wires a tower manager, an event manager and a profile into
 * one side, which Place fills with towers and Task hands to a new task. Every test calls FireAt,
 * which picks the tower or ends the task when none qualifies. Tests of the sale then step Process
 * and read the tower's flags and the profile's money.
 */
#include "Game/Match/Weapons/WeaponTasks/ForceSellTowerTask.h"

#include "Events/EventManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Platform/Shared/GameTime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float kSellStep = 1.0f / 60.0f;

// One copy of a side: its towers and match profile, in a match where side 0 is played here.
struct SSellSide
{
    // The side stores addresses of this object's own members, so an SSellSide has to stay where it
    // was built.
    explicit SSellSide(std::int32_t index, const SMatchSides &match) : profile(SGameProfileSide {})
    {
        towers.SetEventManager(&events);
        side.sideIndex = index;
        side.eventManager = &events;
        side.towerManager = &towers;
        side.profile = &profile;
        side.match = &match;
    }
    // Runs before any member is destroyed, so the towers go while the event manager, profile and
    // side still exist.
    ~SSellSide() { towers.Clear(); }

    // Ids come from this side's own allocator, so two sides that place towers in the same order
    // get matching ids.
    CBaseTower *Place(float x, float y, std::uint32_t spent = 100)
    {
        auto *tower = new CBaseTower(towers.GetTowerIds());
        tower->SetPosition(CVec2(x, y));
        tower->m_moneySpent = spent;
        towers.Add(tower);
        return tower;
    }
    // The tests that keep the default duration of -1 look only at the choice of tower and never
    // call Process; those that sell pass 0 or more.
    std::unique_ptr<CForceSellTowerTask> Task(float range, float duration = -1.0f)
    {
        auto task = std::make_unique<CForceSellTowerTask>();
        task->m_pSide = &side;
        task->m_range = range;
        task->m_duration = duration;
        task->m_sellForFullRefund = true;
        return task;
    }

    CEventManager events;
    CTowerManager towers;
    CGameProfile profile;
    SWeaponTaskSide side;
};

class CForceSellTest : public ::testing::Test
{
protected:
    CForceSellTest() { m_match.localSide = 0; }
    SMatchSides m_match;
};

TEST_F(CForceSellTest, BothCopiesSearchTheDefinitionsRadiusAndSellTheSameTower)
{
    SSellSide local(0, m_match);
    SSellSide remote(0, m_match);
    SMatchSides watched; // the other device sees side 0 as the opponent's
    watched.localSide = 1;
    remote.side.match = &watched;
    for (SSellSide *copy : {&local, &remote})
    {
        copy->Place(0.0f, 0.0f);   // too far
        copy->Place(60.0f, 50.0f); // the nearest
        copy->Place(70.0f, 50.0f);
    }
    // From (50, 50) the towers lie about 70.7, 10 and 20 units away, so (60, 50) is the nearest.
    // The sides own separate towers, so ids and positions are compared, not pointers.
    auto onLocal = local.Task(80.0f);
    auto onRemote = remote.Task(80.0f);
    onLocal->FireAt(nullptr, CVec2(50.0f, 50.0f), CVec2());
    onRemote->FireAt(nullptr, CVec2(50.0f, 50.0f), CVec2());
    ASSERT_NE(onLocal->GetSoldTower(), nullptr);
    ASSERT_NE(onRemote->GetSoldTower(), nullptr);
    EXPECT_EQ(onLocal->GetSoldTower()->GetId(), onRemote->GetSoldTower()->GetId());
    EXPECT_EQ(onLocal->GetSoldTower()->GetPosition(), CVec2(60.0f, 50.0f));
}

TEST_F(CForceSellTest, OnlyEligibleTowersAreTakenAndEqualDistancesGoToTheLowerId)
{
    struct Case
    {
        const char *what;
        void (*spoil)(CBaseTower &tower);
    };
    const Case cases[] = {
        {"unsellable", [](CBaseTower &t) { t.m_sellable = false; }},
        {"one-shot", [](CBaseTower &t) { t.m_properties.fireWeaponAndDestroy = true; }},
        {"being removed", [](CBaseTower &t) { t.m_removeMe = true; }},
        {"super level 4",
         [](CBaseTower &t) {
             t.m_properties.type = std::uint64_t {1} << 11;
             for (int i = 0; i < 4; ++i)
                 t.IncrementUpgradeLevel(0);
         }},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        SSellSide copy(0, m_match);
        // The spoilt tower is the nearer one, 10 units against 20, so the fallback wins only if
        // the spoilt one is refused.
        CBaseTower *spoilt = copy.Place(10.0f, 0.0f);
        CBaseTower *fallback = copy.Place(20.0f, 0.0f);
        c.spoil(*spoilt);
        auto task = copy.Task(100.0f);
        task->FireAt(nullptr, CVec2(), CVec2());
        EXPECT_EQ(task->GetSoldTower(), fallback);
    }

    SSellSide copy(0, m_match);
    CBaseTower *first = copy.Place(10.0f, 0.0f);
    // Also 10 units from the origin, so distance alone cannot decide between the two.
    copy.Place(-10.0f, 0.0f);
    auto task = copy.Task(100.0f);
    task->FireAt(nullptr, CVec2(), CVec2());
    EXPECT_EQ(task->GetSoldTower(), first);
}

TEST_F(CForceSellTest, WithoutDurationTheTowerIsSoldAtTheNextStepForEverythingSpent)
{
    SSellSide copy(0, m_match);
    CBaseTower *tower = copy.Place(5.0f, 0.0f, 740);
    auto task = copy.Task(50.0f, 0.0f);
    task->FireAt(nullptr, CVec2(), CVec2());
    // Even with a duration of 0, FireAt does not sell; the sale waits for the next Process.
    EXPECT_FALSE(tower->m_removeMe);
    task->Process(kSellStep);
    EXPECT_TRUE(tower->m_removeMe);
    EXPECT_FALSE(tower->m_reportRemoval);
    EXPECT_FALSE(tower->m_sellable);
    EXPECT_DOUBLE_EQ(copy.profile.m_money, 740.0);
    EXPECT_TRUE(task->IsTerminated());

    // The tower stays alive while the task holds it, even once the manager let go of it.
    copy.towers.Process(GameTime {});
    EXPECT_EQ(task->GetSoldTower(), tower);
}

// A tower showing its range may be the one a screen acts on: the aircraft path, manual target, tower move and
// tower target screens are closed before it goes; another tower closes nothing.
TEST_F(CForceSellTest, TakingATowerThatShowsItsRangeClosesTheScreensActingOnIt)
{
    for (const bool showing : {true, false})
    {
        SSellSide copy(0, m_match);
        std::vector<std::string> closed;
        copy.side.closeScreen = [&closed](const char *name) { closed.emplace_back(name); };
        CBaseTower *tower = copy.Place(5.0f, 0.0f, 740);
        tower->SetShowRange(showing);
        auto task = copy.Task(50.0f, 0.0f);
        task->FireAt(nullptr, CVec2(), CVec2());
        task->Process(kSellStep);
        EXPECT_TRUE(tower->m_removeMe);
        // The vectors are compared whole, so each of the four names must arrive exactly once and
        // in this order.
        const std::vector<std::string> screens {"AircraftPathScreen", "ManualTargetScreen", "InGameTowerSelectionScreen",
                                                "TowerTargetScreen"};
        EXPECT_EQ(closed, showing ? screens : std::vector<std::string> {});
    }
}

TEST_F(CForceSellTest, TheHelicopterSellsOnArrivalAndEndsAfterTheDurationInSteps)
{
    SSellSide copy(0, m_match);
    CBaseTower *tower = copy.Place(5.0f, 0.0f, 300);
    auto task = copy.Task(50.0f, 1.0f);
    task->FireAt(nullptr, CVec2(), CVec2());
    EXPECT_FALSE(tower->m_sellable); // reserved at once
    int soldAt = -1;
    int step = 0;
    // The cap of 200 stops the loop if the task never ends; afterwards step equals the number of
    // Process calls.
    for (; step < 200 && !task->IsTerminated(); ++step)
    {
        task->Process(kSellStep);
        if (soldAt < 0 && task->IsSold())
            soldAt = step;
    }
    // soldAt counts from 0, and 0.35 * 60 = 21, so the sale shows after the 22nd call. The full
    // second takes 60 steps, with up to 3 more accepted.
    EXPECT_EQ(soldAt, 21); // 0.35 s of flight
    EXPECT_GE(step, 60);
    EXPECT_LE(step, 63);
    EXPECT_DOUBLE_EQ(copy.profile.m_money, 300.0);
}

TEST_F(CForceSellTest, NoEligibleTowerEndsTheTaskWithoutPaying)
{
    SSellSide copy(0, m_match);
    // At 500 units against a range of 50, nothing qualifies, and FireAt alone must end the task.
    copy.Place(500.0f, 0.0f);
    auto task = copy.Task(50.0f);
    task->FireAt(nullptr, CVec2(), CVec2());
    EXPECT_TRUE(task->IsTerminated());
    EXPECT_DOUBLE_EQ(copy.profile.m_money, 0.0);
}
} // namespace
