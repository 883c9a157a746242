/*
 * Tests three tasks that act through towers: a burst that fires the weapons on a side's board, an
 * adjustment of the other side's Zorbs, and reducers of boost cooldowns. The burst works on towers
 * added to the side's manager and finishes in the step after it fires. The other two are tied to
 * one tower and last until its removal event arrives. Tasks are handed to the side's task manager
 * before they are fired.
 */
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/ApplyZorbAdjustmentTask.h"
#include "Game/Match/Weapons/WeaponTasks/BoostReducerTask.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponBurstFireTask.h"
#include "Support/LogCapture.h"
#include "Support/TaskMatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
constexpr std::uint64_t kBurstTowerType = 0x4;
constexpr std::uint64_t kOtherTowerType = 0x8;

// Counts its Fire calls and the shot count each call saw; a hook may run inside the call.
class CCountingWeapon : public CWeapon
{
public:
    explicit CCountingWeapon(std::int32_t maxShots) : CWeapon(nullptr) { m_properties.maxShots = maxShots; }
    bool Fire(CBaseTower *tower) override
    {
        // Noted before the hook and the base call, either of which could change the count.
        countsSeen.push_back(m_shotsFired);
        if (onFire)
            onFire();
        // The real shot still runs, so its effect on the shot count is part of what the burst has
        // to undo.
        return CWeapon::Fire(tower);
    }
    std::vector<std::uint32_t> countsSeen;
    std::function<void()> onFire;
};

class TowerEffectTasks : public ::testing::Test
{
protected:
    // A tower of the type on the side's board with one weapon; the manager owns the tower.
    CCountingWeapon &AddTower(std::uint64_t type, std::int32_t maxShots, float x = 100.0f)
    {
        auto *tower = new CBaseTower(match.left.towers.GetTowerIds());
        tower->m_properties.type = type;
        tower->SetPosition(CVec2(x, 50.0f));
        auto *weapon = new CCountingWeapon(maxShots);
        weapon->AttachToTower(tower, false);
        tower->m_weaponSlots.push_back(new CWeaponSlot(weapon));
        // Added last, when the type, position and weapon are in place.
        match.left.towers.Add(tower);
        return *weapon;
    }
    CWeaponBurstFireTask &FireBurst(float multiplier, std::uint64_t includedType = 0)
    {
        auto *task = new CWeaponBurstFireTask();
        task->m_maxShotsMult = multiplier;
        // A type of 0 adds no filter entry, and the burst then reaches the towers without regard
        // to type.
        if (includedType != 0)
            task->m_targetingFilter.AddEntry({1, includedType, STargetingFilterEntry::kInclude});
        task->m_pSide = &match.left.side;
        // A burst without an owning weapon fires nothing, so the fixture lends it one that is on
        // no tower.
        task->m_pWeapon = &owner;
        match.left.tasks.Add(task);
        task->FireAt(nullptr, CVec2(), CVec2());
        return *task;
    }
    template <class T> T &FireOn(CBaseTower &tower, T *task)
    {
        task->m_pSide = &match.left.side;
        task->SetTower(&tower);
        match.left.tasks.Add(task);
        task->FireAt(nullptr, CVec2(), CVec2());
        return *task;
    }
    // Only announces the removal. The tower is a fixture member and lives on, so the same removal
    // can be sent twice.
    void Remove(CBaseTower &tower) { match.left.events.SendEvent(new CTowerRemovedEvent(&tower, true)); }

    CTowerIdAllocator ids;
    CBaseTower first {ids};
    CBaseTower second {ids};
    // Declared after the towers so that it is destroyed first, while the towers its tasks refer to
    // still exist.
    STestTaskMatch match;
    CWeapon owner {nullptr};
};

TEST_F(TowerEffectTasks, BurstFiresEachWeaponItsShotsAndKeepsItsCount)
{
    struct Case
    {
        float multiplier;
        std::int32_t maxShots;
        std::size_t shots;
    };
    // Shots are the multiplier times the weapon's maximum, cut to a whole number: 0.5 * 3 = 1.5
    // gives 1, and 2 * 2 gives 4. A negative product gives none.
    const Case cases[] = {{1.0f, 3, 3}, {0.5f, 3, 1}, {1.0f, 0, 0}, {2.0f, 2, 4}, {-1.0f, 3, 0}};
    for (const Case &c : cases)
    {
        // Folds both values into one label that differs for each case, such as 13 for the first
        // and 8 for the second.
        SCOPED_TRACE(c.multiplier * 10 + c.maxShots);
        CCountingWeapon &weapon = AddTower(kBurstTowerType, c.maxShots);
        // A count other than zero shows whether the burst puts the old value back.
        weapon.m_shotsFired = 2;
        CWeaponBurstFireTask &burst = FireBurst(c.multiplier);
        EXPECT_EQ(weapon.countsSeen.size(), c.shots);
        // Each shot sees a count of 0, so the count is reset before every one of them and not just
        // at the start.
        EXPECT_EQ(weapon.countsSeen, std::vector<std::uint32_t>(c.shots, 0u)) << "the limit never stops a burst";
        EXPECT_EQ(weapon.m_shotsFired, 2u);
        EXPECT_FALSE(burst.IsTerminated());
        burst.Process(1.0f / 60.0f);
        EXPECT_TRUE(burst.IsTerminated());
        // Takes this tower off the board, or the next case's burst would fire it as well. The
        // weapon reference must not be used after this.
        match.left.towers.Clear();
    }
}

TEST_F(TowerEffectTasks, BurstTakesOnlyTheTowersItsFilterPasses)
{
    CCountingWeapon &included = AddTower(kBurstTowerType, 2);
    CCountingWeapon &other = AddTower(kOtherTowerType, 2, 300.0f);
    FireBurst(1.0f, kBurstTowerType);
    EXPECT_EQ(included.countsSeen.size(), 2u);
    EXPECT_TRUE(other.countsSeen.empty());
}

TEST_F(TowerEffectTasks, BurstWithoutAWeaponOrFromWithinABurstDoesNothing)
{
    CCountingWeapon &weapon = AddTower(kBurstTowerType, 2);
    auto *orphan = new CWeaponBurstFireTask();
    orphan->m_pSide = &match.left.side;
    match.left.tasks.Add(orphan);
    orphan->FireAt(nullptr, CVec2(), CVec2());
    EXPECT_TRUE(weapon.countsSeen.empty());

    // A weapon whose shot fires a burst again would never end.
    CLogCapture log;
    // Each of the two shots tries to start another burst. Both are refused with a message, and the
    // outer burst still fires its two shots.
    weapon.onFire = [this] { FireBurst(1.0f); };
    FireBurst(1.0f);
    EXPECT_EQ(weapon.countsSeen.size(), 2u);
    EXPECT_EQ(log.Count("a burst fired from within a burst is left out"), 2u) << log.Text();
}

TEST_F(TowerEffectTasks, BurstNeedsItsShotMultiplier)
{
    CTestTaskReader reader;
    CWeaponBurstFireTask task;
    // A full definition must name the multiplier; other keys do not make up for it.
    EXPECT_THROW(reader.Read(task, R"({"TargetingFilter": {}})"), JSON_PropertyException);
    reader.Read(task, R"({"MaxShotsMult": 0.5})");
    EXPECT_EQ(task.m_maxShotsMult, 0.5f);
    // The last argument marks an upgrade, where a missing key leaves the earlier value of 0.5 in
    // place.
    reader.Read(task, R"({})", true);
    EXPECT_EQ(task.m_maxShotsMult, 0.5f) << "an upgrade without the key keeps it";
}

TEST_F(TowerEffectTasks, ZorbAdjustmentLastsAsLongAsItsTower)
{
    CApplyZorbAdjustmentTask &a = FireOn(first, new CApplyZorbAdjustmentTask());
    FireOn(second, new CApplyZorbAdjustmentTask());
    // The tasks run on the left side, but the level rises on the right, by one for each task.
    EXPECT_EQ(match.right.zorbs.GetAdjustmentLevel(), 2u);
    EXPECT_EQ(match.left.zorbs.GetAdjustmentLevel(), 0u);

    Remove(first);
    EXPECT_TRUE(a.IsTerminated());
    EXPECT_EQ(match.right.zorbs.GetAdjustmentLevel(), 1u);
    // Ending the task again and repeating the removal must not lower the level a second time, or
    // it would take away the share of the other tower.
    a.Terminate();
    Remove(first);
    EXPECT_EQ(match.right.zorbs.GetAdjustmentLevel(), 1u) << "the level is lowered once per task";
    Remove(second);
    EXPECT_EQ(match.right.zorbs.GetAdjustmentLevel(), 0u);
}

TEST_F(TowerEffectTasks, ZorbAdjustmentOutsideAMatchChangesNothing)
{
    match.left.side.match = nullptr;
    CLogCapture log;
    CApplyZorbAdjustmentTask &task = FireOn(first, new CApplyZorbAdjustmentTask());
    EXPECT_EQ(match.right.zorbs.GetAdjustmentLevel(), 0u);
    Remove(first);
    // The task still follows its tower and ends with it, even though it had nothing to adjust.
    EXPECT_TRUE(task.IsTerminated());
    EXPECT_EQ(log.Count("ZorbAdjustment: no match to act in"), 1u) << log.Text();
}

TEST_F(TowerEffectTasks, BoostReducersRegisterTheirTowerOnce)
{
    SPowerTracker &towerBoost = match.left.profile.m_powerTrackers[1];
    towerBoost.category = CBoostReducerTask::kTowerBoostTracker;
    SPowerTracker &zorbBoost = match.left.profile.m_powerTrackers[2];
    zorbBoost.category = CBoostReducerTask::kZorbBoostTracker;

    const auto reducer = [](std::uint64_t boost, float amount)
    {
        auto *task = new CBoostReducerTask();
        task->m_boost = boost;
        task->m_amount = amount;
        return task;
    };
    FireOn(first, reducer(CBoostReducerTask::kZorbBoost, 0.25f));
    // The same tower and boost again: the first entry stays at 0.25 and does not grow to 0.5.
    FireOn(first, reducer(CBoostReducerTask::kZorbBoost, 0.25f));
    FireOn(second, reducer(CBoostReducerTask::kTowerBoost, 2.0f));
    // The round boost adds no entry to either of the two trackers.
    FireOn(second, reducer(CBoostReducerTask::kZorbRoundBoost, 0.0f));
    FireOn(second, reducer(0, 5.0f)); // a name outside the table reduces nothing
    // Stops the test here if the list is empty, since the next lines read its first entry.
    ASSERT_EQ(zorbBoost.cooldownReductions.size(), 1u);
    EXPECT_EQ(zorbBoost.cooldownReductions[0].source, &first);
    EXPECT_EQ(zorbBoost.cooldownReductions[0].seconds, 0.25f);
    ASSERT_EQ(towerBoost.cooldownReductions.size(), 1u);
    EXPECT_EQ(towerBoost.cooldownReductions[0].seconds, 2.0f);
    EXPECT_EQ(match.left.profile.GetBoostReducerCount(), 1u);

    Remove(first);
    EXPECT_TRUE(zorbBoost.cooldownReductions.empty());
    // Removal drops only the entries of the tower that left; the other tower's stays until its own
    // removal.
    EXPECT_EQ(towerBoost.cooldownReductions.size(), 1u);
    Remove(second);
    EXPECT_TRUE(towerBoost.cooldownReductions.empty());
    EXPECT_EQ(match.left.profile.GetBoostReducerCount(), 0u);
}

TEST_F(TowerEffectTasks, BoostReducerWithoutItsTrackerRegistersNothing)
{
    auto *task = new CBoostReducerTask();
    EXPECT_EQ(task->m_boost, CBoostReducerTask::kTowerBoost);
    task->m_amount = 1.0f;
    FireOn(first, task);
    Remove(first);
    EXPECT_TRUE(task->IsTerminated());
    // Looking for a tracker that does not exist must not create one in the profile.
    EXPECT_TRUE(match.left.profile.m_powerTrackers.empty());
}
} // namespace
