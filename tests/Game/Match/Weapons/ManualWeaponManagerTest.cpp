/*
 * Drives a CManualWeaponManager purely through events and checks which weapons it lists for one
 * type index. Towers and weapons announce hand-fired weapons on the event manager of their side,
 * the manager files them in a group ordered by tower id, and removal events take them out again.
 * GetWeapons gives null until a group exists, and a group that has emptied stays until Clear. The
 * manager must be subscribed before the first announcement, which the fixture constructor sees to.
 */
#include "Game/Match/Weapons/ManualWeaponManager.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Towers/TowerSide.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr std::uint32_t kAbilityType = 7;

class CManualWeaponManagerTest : public ::testing::Test
{
protected:
    CManualWeaponManagerTest()
    {
        // The towers' side and the manager share one event manager; otherwise the announcements
        // would never reach the manager.
        m_side.eventManager = &m_events;
        m_manager.Subscribe(&m_events);
    }
    // A tower with the given id holding one ability weapon.
    std::unique_ptr<CBaseTower> Tower(std::uint32_t id)
    {
        // The id is set explicitly so that a test can choose the order of the group, whatever
        // order the towers are created in.
        auto tower = std::make_unique<CBaseTower>(m_ids);
        tower->SetId(id);
        tower->SetSide(&m_side);
        auto *weapon = new CWeapon(nullptr);
        weapon->m_properties.manuallyFired = true;
        weapon->m_properties.typeIndex = kAbilityType;
        weapon->AttachToTower(tower.get(), false);
        // The slot owns the weapon from here on, so the tests delete a slotted weapon by hand only
        // after releasing it.
        tower->m_weaponSlots.push_back(new CWeaponSlot(weapon));
        return tower;
    }
    static CWeapon *WeaponOf(const CBaseTower &tower) { return tower.m_weaponSlots[0]->GetWeapon(); }
    // Dereferences without a check, so a group must exist already. Tests that expect no group
    // compare GetWeapons with null instead.
    const CManualWeaponManager::tWeapons &Group() const { return *m_manager.GetWeapons(kAbilityType); }

    // Members are destroyed in reverse order: the manager goes first, while the event manager it
    // subscribed to still exists.
    CEventManager m_events;
    CTowerIdAllocator m_ids;
    STowerSide m_side;
    CManualWeaponManager m_manager;
};

TEST_F(CManualWeaponManagerTest, AGroupIsOrderedByTowerIdAndKeptWhenEmpty)
{
    // Tower 9 announces before tower 3, so the expected order 3, 9 can come from the ids alone and
    // not from the order of arrival.
    auto later = Tower(9);
    auto earlier = Tower(3);
    later->AnnounceManualWeapons();
    earlier->AnnounceManualWeapons();
    later->AnnounceManualWeapons(); // once per attachment
    ASSERT_EQ(Group().size(), 2u);
    EXPECT_EQ(Group()[0], WeaponOf(*earlier));
    EXPECT_EQ(Group()[1], WeaponOf(*later));

    m_events.SendEvent(new CTowerRemovedEvent(earlier.get(), true));
    ASSERT_EQ(Group().size(), 1u);
    EXPECT_EQ(Group()[0], WeaponOf(*later));
    // This event takes out a single weapon while its tower stays. It removes the last entry, yet
    // the group remains as an empty list rather than null.
    m_events.SendEvent(new CTowerRemovedManualWeaponEvent(later.get(), WeaponOf(*later)));
    ASSERT_NE(m_manager.GetWeapons(kAbilityType), nullptr);
    EXPECT_TRUE(Group().empty());

    m_manager.Clear();
    EXPECT_EQ(m_manager.GetWeapons(kAbilityType), nullptr);
}

TEST_F(CManualWeaponManagerTest, SuppressedTowersAndAutomaticWeaponsAnnounceNothing)
{
    auto created = Tower(4);
    created->m_suppressManualWeaponEvents = true;
    created->AnnounceManualWeapons();
    auto automatic = Tower(5);
    // The weapon is announced directly here, so it is its own cleared flag, not the tower's
    // suppression, that keeps it out of the groups.
    WeaponOf(*automatic)->m_properties.manuallyFired = false;
    WeaponOf(*automatic)->AnnounceManualWeapon();
    EXPECT_EQ(m_manager.GetWeapons(kAbilityType), nullptr);
}
TEST_F(CManualWeaponManagerTest, AWeaponAnnouncedThroughItsOwnSideIsRemovedThereWhenItsSlotLetsItGo)
{
    // The tower knows no event manager: the weapon announces itself through its own side.
    STowerSide silent;
    SWeaponTaskSide weaponSide;
    weaponSide.eventManager = &m_events;
    // Both ways a slot can let go are tried: false clears the slot, true releases the weapon to
    // the caller, who deletes it. The size of 1 in the second pass also shows that the first pass
    // left nothing behind.
    for (const bool release : {false, true})
    {
        SCOPED_TRACE(release);
        auto tower = Tower(2);
        tower->SetSide(&silent);
        WeaponOf(*tower)->SetSide(&weaponSide);
        tower->AnnounceManualWeapons();
        ASSERT_EQ(Group().size(), 1u);
        if (release)
            delete tower->m_weaponSlots[0]->ReleaseWeapon();
        else
            tower->m_weaponSlots[0]->ClearWeapon();
        EXPECT_TRUE(Group().empty());
        // The weapon has already left the group, so the tower's removal must cope with finding
        // nothing.
        m_events.SendEvent(new CTowerRemovedEvent(tower.get(), true));
        EXPECT_TRUE(Group().empty());
    }
}

TEST_F(CManualWeaponManagerTest, AWeaponDeletedWithoutNoticeIsNeverReadAgain)
{
    auto tower = Tower(6);
    auto other = Tower(8);
    auto *loose = new CWeapon(nullptr); // on the tower, but in no slot
    loose->m_properties.manuallyFired = true;
    loose->m_properties.typeIndex = kAbilityType;
    loose->AttachToTower(tower.get(), false);
    loose->AnnounceManualWeapon();
    // No slot takes part in this deletion, so no removal event is sent and the group keeps a
    // dangling pointer.
    delete loose;

    // Tower 8 sorts after tower 6. The order has to come from ids stored with the entries, since
    // asking the first weapon for its tower would read freed memory.
    other->AnnounceManualWeapons(); // placed after the stale entry without reading it
    ASSERT_EQ(Group().size(), 2u);
    EXPECT_EQ(Group()[1], WeaponOf(*other));
    m_events.SendEvent(new CTowerRemovedEvent(tower.get(), true));
    EXPECT_EQ(Group(), (CManualWeaponManager::tWeapons {WeaponOf(*other)}));
}

TEST_F(CManualWeaponManagerTest, AWeaponAttachedToAnotherTowerLeavesWithTheNewOne)
{
    auto first = Tower(1);
    auto second = Tower(2);
    first->AnnounceManualWeapons();
    CWeapon *weapon = WeaponOf(*first);
    // Attaching elsewhere withdraws the weapon at once, although the first tower's slot still
    // holds it.
    weapon->AttachToTower(second.get(), false);
    EXPECT_TRUE(Group().empty());
    weapon->AnnounceManualWeapon();
    // The new announcement filed the weapon under tower 2, so removing tower 1 must leave it
    // listed.
    m_events.SendEvent(new CTowerRemovedEvent(first.get(), true));
    EXPECT_EQ(Group(), (CManualWeaponManager::tWeapons {weapon}));
    m_events.SendEvent(new CTowerRemovedEvent(second.get(), true));
    EXPECT_TRUE(Group().empty());
    // The first tower's slot still owns the weapon, which points at the second: the owner goes first.
    first.reset();
}
} // namespace
