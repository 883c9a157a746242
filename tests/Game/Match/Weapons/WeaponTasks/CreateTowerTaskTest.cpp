#include "Game/Match/Weapons/WeaponTasks/CreateTowerTask.h"

#include "Events/EventManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr float kCreateStep = 1.0f / 60.0f;

// One copy of a side whose factory makes plain towers and records the upgrades it applies.
struct SCreateSide
{
    SCreateSide()
    {
        towers.SetEventManager(&events);
        STowerManagerSide managerSide;
        // The hook only records path and level and reports success, so a test can compare the
        // exact order of upgrades without any upgrade data.
        managerSide.applyUpgrade = [this](CBaseTower &, int path, std::int32_t level, bool) {
            upgrades.emplace_back(path, level);
            return true;
        };
        towers.SetSide(managerSide);
        side.eventManager = &events;
        side.towerManager = &towers;
        side.roundManager = &rounds;
        side.createTower = [this](std::uint64_t type) {
            auto *tower = new CBaseTower(towers.GetTowerIds());
            tower->m_properties.type = type;
            return tower;
        };
    }
    // Clearing in the destructor body removes the towers while events and upgrades still exist.
    // Left to member destruction, upgrades would be gone before towers, and the hook above writes
    // to it through this.
    ~SCreateSide()
    {
        weapon = nullptr;
        towers.Clear();
    }

    // The firing tower, at the levels given, holding the firing weapon.
    CBaseTower *Parent(std::int32_t path0, std::int32_t path1)
    {
        auto *parent = new CBaseTower(towers.GetTowerIds());
        for (std::int32_t i = 0; i < path0; ++i)
            parent->IncrementUpgradeLevel(0);
        for (std::int32_t i = 0; i < path1; ++i)
            parent->IncrementUpgradeLevel(1);
        // The tower reaches the weapon through its slot, while the member is a plain pointer kept
        // for Task().
        weapon = new CWeapon(nullptr);
        weapon->AttachToTower(parent, false);
        parent->m_weaponSlots.push_back(new CWeaponSlot(weapon));
        towers.Add(parent);
        return parent;
    }
    std::unique_ptr<CCreateTowerTask> Task() const
    {
        auto task = std::make_unique<CCreateTowerTask>();
        task->m_pSide = &side;
        task->m_pWeapon = weapon;
        task->m_towerType = 0x20;
        return task;
    }

    CEventManager events;
    CTowerManager towers;
    CRoundManager rounds;
    SWeaponTaskSide side;
    CWeapon *weapon = nullptr;
    std::vector<std::pair<int, std::int32_t>> upgrades;
};

// Two devices must agree on a child's id without talking to each other, so the same shot is run on
// two separate sides and the ids are compared.
TEST(CreateTowerTask, AChildCopiesItsParentsLevelsAndTakesTheSameIdOnBothCopies)
{
    SCreateSide first;
    SCreateSide second;
    std::uint32_t ids[2] = {0, 0};
    SCreateSide *copies[2] = {&first, &second};
    for (int i = 0; i < 2; ++i)
    {
        SCreateSide &copy = *copies[i];
        CBaseTower *parent = copy.Parent(2, 1);
        // The second device made and refused a tower the first never saw: its allocator is one ahead.
        if (i == 1)
            delete new CBaseTower(copy.towers.GetTowerIds());
        auto task = copy.Task();
        task->m_hasParentTower = true;
        task->m_useParentTowerUpgradeLevel = true;
        task->FireAt(nullptr, CVec2(40.0f, 40.0f), CVec2(5.0f, -5.0f));
        CBaseTower *created = task->GetCreatedTower();
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->GetPosition(), CVec2(45.0f, 35.0f));
        EXPECT_EQ(created->GetParent(), parent);
        EXPECT_FALSE(created->m_properties.canUpgradeInMenu);
        EXPECT_TRUE(task->IsTerminated()); // no lifetime: done
        ids[i] = created->GetId();
        // Levels 2 and 1 are replayed one step at a time, path 0 first: levels 0 and 1 on path 0,
        // then level 0 on path 1.
        EXPECT_EQ(copy.upgrades, (std::vector<std::pair<int, std::int32_t>> {{0, 0}, {0, 1}, {1, 0}}));
        copy.towers.Process(GameTime {});
        EXPECT_EQ(copy.towers.GetTowerByID(ids[i]), created);
    }
    EXPECT_EQ(ids[0], ids[1]);
    // The parent's first created id: the reserved range, the parent's id (1) and its count (1).
    EXPECT_EQ(ids[0], CBaseTower::kCreatedIdBase | (1u << 8) | 1u);
}

TEST(CreateTowerTask, AChildOfAParentBeingRemovedIsNeverCreated)
{
    SCreateSide copy;
    // The flag is set before FireAt, so the task meets a parent that still exists but is already
    // on its way out.
    copy.Parent(0, 0)->m_removeMe = true;
    auto task = copy.Task();
    task->m_hasParentTower = true;
    task->FireAt(nullptr, CVec2(), CVec2());
    EXPECT_EQ(task->GetCreatedTower(), nullptr);
    EXPECT_TRUE(task->IsTerminated());
}

TEST(CreateTowerTask, ALifetimeCountsOnlyWhileARoundRunsAndThenRemovesTheTower)
{
    SCreateSide copy;
    copy.Parent(0, 0);
    auto task = copy.Task();
    task->m_hasTowerLifetime = true;
    // A lifetime of zero would lapse in the first counted step, so a tower that survives the step
    // between rounds proves that no time was counted there.
    task->m_towerLifetime = 0.0f;
    task->FireAt(nullptr, CVec2(), CVec2());
    copy.towers.Process(GameTime {});
    CBaseTower *created = task->GetCreatedTower();
    ASSERT_NE(created, nullptr);
    EXPECT_FALSE(task->IsTerminated());
    task->Process(kCreateStep); // between rounds
    EXPECT_FALSE(created->m_removeMe);
    copy.rounds.SetRoundRunning(true);
    task->Process(kCreateStep);
    EXPECT_TRUE(created->m_removeMe);
    EXPECT_TRUE(task->IsTerminated());
}

TEST(CreateTowerTask, ACreatedTowerRemovedOtherwiseEndsTheTask)
{
    SCreateSide copy;
    copy.Parent(0, 0);
    auto task = copy.Task();
    task->m_hasTowerLifetime = true;
    // The long lifetime cannot lapse here, and the task's own Process is not called: its end comes
    // from the tower manager's pass over the removed tower. The pointer must be null afterwards,
    // since the tower is gone.
    task->m_towerLifetime = 100.0f;
    task->FireAt(nullptr, CVec2(), CVec2());
    copy.towers.Process(GameTime {});
    task->GetCreatedTower()->m_removeMe = true;
    copy.towers.Process(GameTime {});
    EXPECT_TRUE(task->IsTerminated());
    EXPECT_EQ(task->GetCreatedTower(), nullptr);
}
} // namespace
