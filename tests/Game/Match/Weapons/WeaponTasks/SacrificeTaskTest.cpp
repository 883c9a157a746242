/*
 * Checks how a sacrifice turns nearby towers into weapon slots of a temple. The first test covers
 * the two static lookups, from money spent to level and from tower type to category. The others
 * run the whole task through Sacrifice: it takes the towers in range, and the slot for a category
 * and level is found at 9 + 5 * category + level.
 */
#include "Game/Match/Weapons/WeaponTasks/SacrificeTask.h"

#include "Events/EventManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"

#include <gtest/gtest.h>

namespace
{
TEST(SacrificeLevels, ATotalMustExceedTheThresholdOfItsLevel)
{
    // The pairs sit on both sides of each threshold, as a total equal to it stays on the lower
    // level: 1500 gives 1 and 1501 gives 2. A total of 0 gives level 0, which enables nothing.
    const std::pair<std::uint32_t, std::int32_t> cases[] = {
        {0, 0}, {1, 1}, {1500, 1}, {1501, 2}, {4000, 2}, {4001, 3}, {10001, 4}, {30000, 4}, {30001, 5}};
    for (const auto &[total, level] : cases)
        EXPECT_EQ(CSacrificeTask::LevelOf(total), level) << total;
    EXPECT_EQ(CSacrificeTask::CategoryOf(0x40), 0u);
    // Two type values can share a category, and their spending then counts for the same level.
    EXPECT_EQ(CSacrificeTask::CategoryOf(0x8000), 0u);
    EXPECT_EQ(CSacrificeTask::CategoryOf(0x80), 1u);
    EXPECT_EQ(CSacrificeTask::CategoryOf(0x100), 2u);
    EXPECT_EQ(CSacrificeTask::CategoryOf(0x2), 3u);
    EXPECT_EQ(CSacrificeTask::CategoryOf(0x1000), 4u);
}

// A temple with the given number of slots, each holding a weapon, among towers of one side.
class CSacrificeTest : public ::testing::Test
{
protected:
    CSacrificeTest()
    {
        m_towers.SetEventManager(&m_events);
        m_side.eventManager = &m_events;
        m_side.towerManager = &m_towers;
    }
    // The body runs before any member is destroyed, so the towers go while the event manager still
    // exists.
    ~CSacrificeTest() override { m_towers.Clear(); }

    CBaseTower *Place(float x, std::uint64_t type, std::uint32_t spent)
    {
        auto *tower = new CBaseTower(m_towers.GetTowerIds());
        tower->SetPosition(CVec2(x, 0.0f));
        tower->m_properties.type = type;
        tower->m_moneySpent = spent;
        m_towers.Add(tower);
        return tower;
    }
    CBaseTower *Temple(std::size_t slots)
    {
        CBaseTower *temple = Place(0.0f, 0x2, 0);
        for (std::size_t i = 0; i < slots; ++i)
        {
            auto *weapon = new CWeapon(nullptr);
            // This range decides which towers are consumed: those at 10, 20 and 30 are inside it,
            // the one at 300 is not.
            weapon->m_properties.targetRange = 100.0f;
            weapon->AttachToTower(temple, false);
            temple->m_weaponSlots.push_back(new CWeaponSlot(weapon));
            // Slots start active, so an inactive one afterwards was switched off by the task.
            temple->m_weaponSlots.back()->m_active = true;
        }
        return temple;
    }
    // Needs a temple with at least one slot, since the range comes from the weapon in slot 0. One
    // step after firing must be enough to finish.
    void Sacrifice(CBaseTower *temple)
    {
        CSacrificeTask task;
        task.m_pSide = &m_side;
        task.m_pWeapon = temple->m_weaponSlots[0]->GetWeapon();
        task.FireAt(nullptr, temple->GetPosition(), CVec2());
        task.Process(1.0f / 60.0f);
        EXPECT_TRUE(task.IsTerminated());
    }
    static bool Active(const CBaseTower *tower, std::size_t slot) { return tower->m_weaponSlots[slot]->m_active; }

    CEventManager m_events;
    CTowerManager m_towers;
    SWeaponTaskSide m_side;
};

TEST_F(CSacrificeTest, TowersInRangeAreConsumedOnEveryCopyAndTheirLevelsEnableSlots)
{
    // The highest index the formula can give is 9 + 5 * 4 + 5 = 34, so 35 slots hold them all.
    CBaseTower *temple = Temple(35);
    CBaseTower *ice = Place(10.0f, 0x80, 40000);    // ice level 5
    CBaseTower *goo = Place(20.0f, 0x100, 1500);    // goo level 1
    CBaseTower *kept = Place(30.0f, 0x2, 5000);
    kept->m_sellable = false;                        // neither counted nor removed
    CBaseTower *far = Place(300.0f, 0x40, 90000);   // out of range
    Sacrifice(temple);

    EXPECT_TRUE(ice->m_removeMe);
    EXPECT_TRUE(goo->m_removeMe);
    EXPECT_FALSE(kept->m_removeMe);
    EXPECT_FALSE(far->m_removeMe);
    for (std::size_t slot = 0; slot < 7; ++slot)
        EXPECT_FALSE(Active(temple, slot)) << slot;
    EXPECT_TRUE(Active(temple, 7));
    EXPECT_TRUE(Active(temple, 9 + 5 * 1 + 5)); // ice 5
    EXPECT_TRUE(Active(temple, 9 + 5 * 1 + 4)); // and ice 4 with it
    EXPECT_TRUE(Active(temple, 9 + 5 * 2 + 1)); // goo 1
    // Index 21 stands for goo level 2, which 1500 does not reach, so its weapon is removed, while
    // level 1 at index 20 keeps its own.
    EXPECT_EQ(temple->m_weaponSlots[9 + 5 * 2 + 2]->GetWeapon(), nullptr); // cleared
    EXPECT_NE(temple->m_weaponSlots[9 + 5 * 2 + 1]->GetWeapon(), nullptr);
}

TEST_F(CSacrificeTest, ATowerWithFewSlotsIsRebuiltWithoutReachingPastThem)
{
    // The last index is 7, while ice level 5 would be at 19. The task has to skip such indices and
    // leave the number of slots as it is.
    CBaseTower *temple = Temple(8);
    Place(10.0f, 0x80, 40000);
    Sacrifice(temple);
    ASSERT_EQ(temple->m_weaponSlots.size(), 8u);
    EXPECT_TRUE(Active(temple, 7));
    EXPECT_FALSE(Active(temple, 0));
}
} // namespace
