/*
 * Checks how a fired terrain change alters the map's mask and ties its creator tower to the towers
 * standing on the changed ground. The fixture wires one side to an event manager, a tower manager
 * and a map, and gives the creator a weapon that the task is fired from. Tower removal takes
 * effect when the tower manager is processed, and the creator's sellable flag is updated when the
 * task is.
 */
#include "Game/Match/Weapons/WeaponTasks/ChangeTerrainTask.h"

#include "Events/EventManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/Maps/Masks/AreaMapMaskModifier.h"
#include "Game/Match/Maps/Masks/MapMask.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr float kTerrainStep = 1.0f / 60.0f;

class CChangeTerrainTest : public ::testing::Test
{
protected:
    CChangeTerrainTest()
    {
        m_towers.SetEventManager(&m_events);
        m_side.eventManager = &m_events;
        m_side.towerManager = &m_towers;
        m_side.map = &m_map;
        m_creator = Place(0.0f, 0.0f);
        m_weapon = new CWeapon(nullptr);
        // The creator is linked to the weapon both ways, through the attachment and through its
        // slot, so the task can get from its weapon to the tower.
        m_weapon->AttachToTower(m_creator, false);
        m_creator->m_weaponSlots.push_back(new CWeaponSlot(m_weapon));
    }
    ~CChangeTerrainTest() override
    {
        // The task points at the weapon and the side, so it goes before the towers are cleared.
        // Member destruction alone would come too late, as it runs after this body.
        m_task.reset();
        m_towers.Clear();
    }

    CBaseTower *Place(float x, float y)
    {
        auto *tower = new CBaseTower(m_towers.GetTowerIds());
        tower->SetPosition(CVec2(x, y));
        m_towers.Add(tower);
        return tower;
    }
    CChangeTerrainTask &Fire()
    {
        m_task = std::make_unique<CChangeTerrainTask>();
        m_task->m_pSide = &m_side;
        m_task->SetWeapon(m_weapon);
        // The circle of 50 around (100, 100) leaves out the creator, about 141 away at the origin.
        m_task->m_radius = 50.0f;
        m_task->m_hasRadius = true;
        m_task->m_mask = 2;
        m_task->FireAt(nullptr, CVec2(100.0f, 100.0f), CVec2());
        return *m_task;
    }

    CEventManager m_events;
    CTowerManager m_towers;
    CMap m_map;
    SWeaponTaskSide m_side;
    CBaseTower *m_creator = nullptr;
    CWeapon *m_weapon = nullptr;
    std::unique_ptr<CChangeTerrainTask> m_task;
};

TEST_F(CChangeTerrainTest, TowersOnTheChangedGroundKeepTheCreatorFromBeingSold)
{
    CChangeTerrainTask &task = Fire();
    EXPECT_EQ(m_map.GetMask().GetModifiers().size(), 1u);
    Place(300.0f, 300.0f); // elsewhere
    // Placed after the firing and 10 from the centre, it still counts as standing on the terrain.
    CBaseTower *on = Place(110.0f, 100.0f);
    EXPECT_EQ(task.GetTowersOnTerrain().size(), 1u);
    task.Process(kTerrainStep);
    EXPECT_FALSE(m_creator->m_sellable);

    on->m_removeMe = true;
    // The flag only marks the tower; this pass removes it, and the task's next Process finds the
    // ground empty and gives the sale back.
    m_towers.Process(GameTime {});
    task.Process(kTerrainStep);
    EXPECT_TRUE(m_creator->m_sellable);
}

TEST_F(CChangeTerrainTest, FiredTwiceTheMapHoldsOnlyTheLatestChange)
{
    CChangeTerrainTask &task = Fire();
    Place(110.0f, 100.0f);
    task.Process(kTerrainStep);
    task.FireAt(nullptr, CVec2(400.0f, 400.0f), CVec2());
    ASSERT_EQ(m_map.GetMask().GetModifiers().size(), 1u);
    // Comparing the pointer shows that the modifier left is the task's current one, not the first
    // one kept.
    EXPECT_EQ(m_map.GetMask().GetModifiers()[0], task.GetTerrainModifier());
}

TEST_F(CChangeTerrainTest, ACreatorThatWasNotSellableNeverBecomesSellable)
{
    // Set before firing, so the task meets a creator that is already unsellable. The ground stays
    // empty, the very case in which the flag is otherwise raised again.
    m_creator->m_sellable = false;
    CChangeTerrainTask &task = Fire();
    task.Process(kTerrainStep);
    EXPECT_FALSE(m_creator->m_sellable);
}

TEST_F(CChangeTerrainTest, RemovingTheCreatorRemovesTheTowersOnTheGroundAndTheChange)
{
    CChangeTerrainTask &task = Fire();
    // The id is kept rather than the pointer, because the tower is expected to be gone when it is
    // looked up.
    const std::uint32_t on = Place(100.0f, 120.0f)->GetId();
    m_creator->m_removeMe = true;
    m_towers.Process(GameTime {});
    // The results are checked only after a second pass. The task itself is never processed here,
    // so its end has to follow from the creator's removal.
    m_towers.Process(GameTime {});
    EXPECT_TRUE(task.IsTerminated());
    EXPECT_EQ(m_towers.GetTowerByID(on), nullptr);
    EXPECT_TRUE(m_map.GetMask().GetModifiers().empty());
}

TEST_F(CChangeTerrainTest, AnAreaWinsOverARadius)
{
    m_task = std::make_unique<CChangeTerrainTask>();
    m_task->m_pSide = &m_side;
    m_task->SetWeapon(m_weapon);
    m_task->m_hasRadius = true;
    m_task->m_radius = 5.0f;
    m_task->m_hasArea = true;
    m_task->m_area = CVec2(40.0f, 20.0f);
    m_task->FireAt(nullptr, CVec2(), CVec2());
    // The cast also yields null when there is no modifier at all, so this covers both a missing
    // change and a round one.
    EXPECT_NE(dynamic_cast<const CAreaMapMaskModifier *>(m_task->GetTerrainModifier()), nullptr);
}
} // namespace
