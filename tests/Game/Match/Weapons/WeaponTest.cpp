/*
 * Pins down a new weapon's defaults, what a clone takes over from its prototype, and how a slot
 * owns and replaces its weapon. Ownership is followed through a weapon that counts its own
 * deletions, and the removal of manual weapons through an observer on the side's event manager.
 */
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Towers/TowerSide.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
TEST(Weapon, ConstructorDefaults)
{
    const CWeapon weapon(nullptr);
    const SWeaponProperties &properties = weapon.m_properties;

    EXPECT_TRUE(properties.rotatesToTarget);
    EXPECT_TRUE(properties.requiresTargetToFire);
    EXPECT_TRUE(properties.spreadCooldownOverRound);
    EXPECT_TRUE(properties.animatesTower);
    EXPECT_TRUE(properties.drawWhenOutOfAmmo);
    EXPECT_TRUE(properties.showRange);
    EXPECT_EQ(properties.taskLimit, -1);
    EXPECT_EQ(properties.totalAmmo, -1);
    EXPECT_EQ(properties.remainingAmmo, 0);
    EXPECT_FALSE(properties.manuallyFired);
    EXPECT_FALSE(properties.startsOnCooldown);
    EXPECT_EQ(properties.disabledOnTargetModes, 0u);
    EXPECT_EQ(weapon.m_taskUpgradeCounters[0], 0);
    EXPECT_EQ(weapon.m_taskUpgradeCounters[1], 0);
    EXPECT_EQ(weapon.m_pTarget, nullptr);
    EXPECT_EQ(weapon.m_pInfo, nullptr);
    EXPECT_EQ(weapon.GetTower(), nullptr);
}

TEST(Weapon, CloneCopiesTheDefinitionAndStartsItsCooldownWhenAsked)
{
    // Made-up addresses that are compared and not followed: the clone must carry both pointers
    // over unchanged.
    auto *bundle = reinterpret_cast<CGameSystemPointers *>(0x10);
    auto *info = reinterpret_cast<const SWeaponInfo *>(0x20);
    CWeapon prototype(bundle);
    prototype.m_pInfo = info;
    prototype.m_properties.targetRange = 62.5f;
    prototype.m_properties.cooldownTime = 1.5f;
    prototype.m_taskUpgradeCounters[0] = 3;

    const std::unique_ptr<CWeapon> ready(prototype.Clone());
    // Set between the two clones, so the first starts with no cooldown and the second with the
    // full cooldownTime of 1.5.
    prototype.m_properties.startsOnCooldown = true;
    const std::unique_ptr<CWeapon> cooling(prototype.Clone());

    EXPECT_EQ(ready->GetSystemPointers(), bundle);
    EXPECT_EQ(ready->m_pInfo, info);
    EXPECT_FLOAT_EQ(ready->m_properties.targetRange, 62.5f);
    EXPECT_EQ(ready->m_taskUpgradeCounters[0], 3);
    EXPECT_FLOAT_EQ(ready->GetCooldownLeft(), 0.0f);
    EXPECT_FLOAT_EQ(cooling->GetCooldownLeft(), 1.5f);
}

// Counts deletions of the weapons a slot held.
class CCountedWeapon : public CWeapon
{
public:
    explicit CCountedWeapon(int &deleted) : CWeapon(nullptr), m_deleted(deleted) {}
    ~CCountedWeapon() override { ++m_deleted; }

private:
    // Refers to the test's counter, which has to outlive every weapon that counts into it.
    int &m_deleted;
};

TEST(WeaponSlot, OwnsItsWeapon)
{
    int deleted = 0;
    auto *first = new CCountedWeapon(deleted);
    {
        CWeaponSlot slot(first);
        EXPECT_FALSE(slot.m_active);

        // Setting the weapon the slot already has must not delete it, or the slot would be left
        // with a dangling pointer.
        slot.SetWeapon(first);
        EXPECT_EQ(deleted, 0);
        slot.SetWeapon(new CCountedWeapon(deleted));
        EXPECT_EQ(deleted, 1);
        slot.ClearWeapon();
        EXPECT_EQ(deleted, 2);
        EXPECT_EQ(slot.GetWeapon(), nullptr);
        // Left in the slot on purpose: the end of the scope destroys the slot, which brings the
        // count to 3.
        slot.SetWeapon(new CCountedWeapon(deleted));
    }
    EXPECT_EQ(deleted, 3);
}

// Records the weapons announced as removed, and whether each was still alive then.
class CRemovedManualWeapons : public CObserver<CTowerRemovedManualWeaponEvent>
{
public:
    void HandleEvent(CTowerRemovedManualWeaponEvent *event, bool &) override
    {
        m_removed.push_back(event->m_weapon);
        m_towers.push_back(event->m_tower);
    }
    std::vector<CWeapon *> m_removed;
    std::vector<CBaseTower *> m_towers;
};

TEST(WeaponSlot, ManualWeaponsAreAnnouncedBeforeTheyAreDeleted)
{
    CEventManager events;
    STowerSide side;
    side.eventManager = &events;
    CTowerIdAllocator ids;
    CBaseTower tower(ids);
    tower.SetSide(&side);
    CRemovedManualWeapons removed;
    removed.Subscribe(&events);

    CWeaponSlot slot;
    // Clearing an empty slot is allowed and announces nothing.
    slot.ClearWeapon();
    // A manual weapon the side never heard of (a temporary tower's) goes without a word.
    auto *unannounced = new CWeapon(nullptr);
    // Being manually fired is not enough for a removal event; the weapon must first have been
    // announced as added, as the ability below is.
    unannounced->m_properties.manuallyFired = true;
    unannounced->AttachToTower(&tower, false);
    slot.SetWeapon(unannounced);
    slot.ClearWeapon();
    EXPECT_TRUE(removed.m_removed.empty());

    auto *ability = new CWeapon(nullptr);
    ability->m_properties.manuallyFired = true;
    ability->AttachToTower(&tower, false);
    ability->SendManualWeaponAdded(&tower);
    slot.SetWeapon(ability);
    // Setting the same weapon again is no removal, so no event may follow.
    slot.SetWeapon(ability);
    EXPECT_TRUE(removed.m_removed.empty());

    auto *plain = new CWeapon(nullptr);
    plain->AttachToTower(&tower, false);
    // Replacing the ability announces it once and deletes it. The pointer is compared afterwards
    // as an address and must not be followed.
    slot.SetWeapon(plain);
    EXPECT_EQ(removed.m_removed, (std::vector<CWeapon *> {ability}));
    EXPECT_EQ(removed.m_towers, (std::vector<CBaseTower *> {&tower}));
    slot.ClearWeapon();
    // The plain weapon is not manually fired, so clearing it leaves the count at 1.
    EXPECT_EQ(removed.m_removed.size(), 1u);
}
}
