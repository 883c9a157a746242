/*
 * Fires tasks that change the state of a weapon or its tower: active slots, ammunition, pop count,
 * cooldown and enabled subtasks. A task gets its weapon from the fixture's firing helper, and most
 * tasks reach the tower and its slots through that weapon. Nearly all of them finish within the
 * firing call, so the result is read straight afterwards. The cooldown task is the exception, as
 * it may stay alive and wait for an aircraft's removal event.
 */
#include "Game/Match/Weapons/WeaponTasks/ChangeSubtaskEnabledTask.h"
#include "Game/Match/Weapons/WeaponTasks/EnableNextWeaponSlotTask.h"
#include "Game/Match/Weapons/WeaponTasks/EnableWeaponSlotTask.h"
#include "Game/Match/Weapons/WeaponTasks/ResetCooldownWeaponTask.h"
#include "Game/Match/Weapons/WeaponTasks/ResetPopCountTask.h"
#include "Game/Match/Weapons/WeaponTasks/RestoreAmmoTask.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// A tower with one slot per ammunition pair {remaining, total}; every slot holds a weapon, all disabled.
class CWeaponStateTasksTest : public ::testing::Test
{
protected:
    // Appends to the slots already there, so a test can call it twice with an empty slot pushed in
    // between. Each weapon is attached to the tower as well as put in a slot, because the tasks
    // look up the tower from the weapon.
    void GiveSlots(CBaseTower &tower, const std::vector<std::pair<std::int32_t, std::int32_t>> &ammo)
    {
        for (const auto &[remaining, total] : ammo)
        {
            auto *weapon = new CWeapon(nullptr);
            weapon->m_properties.remainingAmmo = remaining;
            weapon->m_properties.totalAmmo = total;
            weapon->AttachToTower(&tower, false);
            tower.m_weaponSlots.push_back(new CWeaponSlot(weapon));
        }
    }
    // The index is not checked, so it must be below the number of slots.
    CWeapon *WeaponOf(std::size_t slot) const { return m_tower.m_weaponSlots[slot]->GetWeapon(); }
    // Use this only for a slot that holds a weapon, since the result of the lookup is dereferenced
    // at once.
    std::int32_t AmmoOf(std::size_t slot) const { return WeaponOf(slot)->m_properties.remainingAmmo; }
    std::vector<bool> SlotStates() const
    {
        std::vector<bool> states;
        for (const CWeaponSlot *slot : m_tower.m_weaponSlots)
            states.push_back(slot->m_active);
        return states;
    }
    // The weapon must be set before firing, as it is all the task is given. There is no target and
    // both vectors are left at their defaults.
    template <class TTask>
    void FireFrom(TTask &task, CWeapon *weapon)
    {
        task.m_pWeapon = weapon;
        task.FireAt(nullptr, CVec2(), CVec2());
    }

    // The tower's constructor takes the allocator, so the allocator has to be declared first.
    CTowerIdAllocator m_ids;
    CBaseTower m_tower {m_ids};
};

TEST_F(CWeaponStateTasksTest, EnableNextWeaponSlotWalksTheSlots)
{
    struct Case
    {
        bool loop;
        bool disableCurrent;
        std::size_t firingSlot;
        std::vector<bool> expected;
    };
    // Slot 2 is active at the start of each case. Firing from it with both flags set turns it off
    // and wraps round to slot 0, while without looping nothing follows it and all slots end
    // inactive. Firing from slot 0 without disabling turns on slot 1 and leaves slot 2 as it was,
    // so two are active.
    const Case cases[] = {
        {true, true, 2, {true, false, false}},
        {false, true, 2, {false, false, false}},
        {false, false, 0, {false, true, true}},
        {true, false, 1, {false, false, true}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " disable " << c.disableCurrent << " slot "
                                        << c.firingSlot);
        CBaseTower tower(m_ids);
        GiveSlots(tower, {{0, -1}, {0, -1}, {0, -1}});
        tower.m_weaponSlots[2]->m_active = true;
        CEnableNextWeaponSlotTask task;
        task.m_loop = c.loop;
        task.m_disableCurrentSlot = c.disableCurrent;
        FireFrom(task, tower.m_weaponSlots[c.firingSlot]->GetWeapon());

        std::vector<bool> states;
        for (const CWeaponSlot *slot : tower.m_weaponSlots)
            states.push_back(slot->m_active);
        EXPECT_EQ(states, c.expected);
        EXPECT_TRUE(task.IsTerminated());
    }
}

TEST_F(CWeaponStateTasksTest, EnableWeaponSlotIgnoresIndicesOutsideTheSlots)
{
    GiveSlots(m_tower, {{0, -1}, {0, -1}});
    struct Case
    {
        std::int32_t slot;
        bool enable;
        std::vector<bool> expected;
    };
    // With two slots the valid indices are 0 and 1. Index 2 is the first one past the end and -1
    // lies before the start, and both leave the states alone.
    const Case cases[] = {
        {1, true, {false, true}},
        {1, false, {false, false}},
        {2, true, {false, false}},
        {-1, true, {false, false}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.slot);
        // The slots are shared by all cases, so slot 1 is switched off again to keep the first
        // case from showing through in later ones.
        m_tower.m_weaponSlots[1]->m_active = false;
        CEnableWeaponSlotTask task;
        task.m_slotIndex = c.slot;
        task.m_enable = c.enable;
        FireFrom(task, WeaponOf(0));
        EXPECT_EQ(SlotStates(), c.expected);
        EXPECT_TRUE(task.IsTerminated());
    }
    // A task whose flag was never set enables its slot.
    EXPECT_TRUE(CEnableWeaponSlotTask().m_enable);
}

TEST_F(CWeaponStateTasksTest, TasksWithoutAWeaponOnlyTerminate)
{
    CEnableNextWeaponSlotTask next;
    CEnableWeaponSlotTask slot;
    CResetPopCountTask pops;
    CResetCooldownWeaponTask cooldown;
    CRestoreAmmoTask ammo;
    // The amount, like the disable list below, gives the task something to do. Otherwise it could
    // pass merely for having no work.
    ammo.m_amount = 3;
    CChangeSubtaskEnabledTask subtasks;
    subtasks.m_toDisable = {0};
    CWeaponTask *tasks[] = {&next, &slot, &pops, &cooldown, &ammo, &subtasks};
    for (CWeaponTask *task : tasks)
    {
        task->FireAt(nullptr, CVec2(), CVec2());
        EXPECT_TRUE(task->IsTerminated());
    }

    // A weapon that left its tower behaves alike.
    CWeapon loose(nullptr);
    // This weapon exists but has no tower, which is a different path from having no weapon. Its
    // ammunition must stay at 0.
    CRestoreAmmoTask looseAmmo;
    looseAmmo.m_amount = 3;
    FireFrom(looseAmmo, &loose);
    EXPECT_TRUE(looseAmmo.IsTerminated());
    EXPECT_EQ(loose.m_properties.remainingAmmo, 0);
}

TEST_F(CWeaponStateTasksTest, ResetPopCountClearsTheWeaponsTower)
{
    GiveSlots(m_tower, {{0, -1}});
    m_tower.SetPops(12);
    CResetPopCountTask task;
    FireFrom(task, WeaponOf(0));
    EXPECT_EQ(m_tower.GetPops(), 0u);
    EXPECT_TRUE(task.IsTerminated());
}

TEST_F(CWeaponStateTasksTest, RestoreAmmoRoundRobinSharesTheAmount)
{
    struct Case
    {
        const char *name;
        std::int32_t amount;
        std::vector<std::pair<std::int32_t, std::int32_t>> ammo;
        std::size_t enabledSlot;
        std::vector<std::int32_t> expected;
        std::int32_t amountLeft;
    };
    // Rounds are dealt one at a time to slots below their total. In the first case slot 0 lacks
    // one and takes one, slot 1 is full, and the other four go to slot 2, giving 3, 4 and 4. In
    // the last case only 2 + 1 rounds are missing, so 7 of the 10 are left.
    const Case cases[] = {
        {"lacking 1, 0 and 10", 5, {{2, 3}, {4, 4}, {0, 10}}, 0, {3, 4, 4}, 0},
        {"all full", 5, {{3, 3}, {4, 4}}, 0, {3, 4}, 5},
        {"starts at the first enabled slot", 1, {{0, 3}, {0, 3}}, 1, {0, 1}, 0},
        {"more than is missing", 10, {{1, 3}, {2, 3}}, 0, {3, 3}, 7},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CBaseTower tower(m_ids);
        GiveSlots(tower, c.ammo);
        // Enabled refers here to the weapon's own active flag and not to the slot's, and it
        // decides where the dealing starts.
        tower.m_weaponSlots[c.enabledSlot]->GetWeapon()->m_isActive = true;
        CRestoreAmmoTask task;
        task.m_amount = c.amount;
        task.m_roundRobin = true;
        FireFrom(task, tower.m_weaponSlots[0]->GetWeapon());

        std::vector<std::int32_t> ammo;
        for (const CWeaponSlot *slot : tower.m_weaponSlots)
            ammo.push_back(slot->GetWeapon()->m_properties.remainingAmmo);
        EXPECT_EQ(ammo, c.expected);
        // The task counts its own amount down as it deals, so what remains is what no slot could
        // take. With all slots full it must still end, with all 5 left.
        EXPECT_EQ(task.m_amount, c.amountLeft);
        EXPECT_TRUE(task.IsTerminated());
    }
}

TEST_F(CWeaponStateTasksTest, RestoreAmmoToOneSlotIsNotCapped)
{
    GiveSlots(m_tower, {{0, -1}, {5, 5}, {4, 5}});
    // Slot 1 is already at its total of 5, so naming it adds nothing.
    CRestoreAmmoTask full;
    full.m_amount = 5;
    full.m_hasSlotIndex = true;
    full.m_slotIndex = 1;
    FireFrom(full, WeaponOf(0));
    EXPECT_EQ(AmmoOf(1), 5);

    // No index is set here, so the task looks for a slot below its total and stores what it finds.
    // Slot 0 has 0 of -1 and so lacks nothing, slot 1 is full, and slot 2 with 4 of 5 is chosen.
    // The whole amount then goes in, 4 + 5 = 9, past the total.
    CRestoreAmmoTask missingOne;
    missingOne.m_amount = 5;
    missingOne.m_hasSlotIndex = true;
    FireFrom(missingOne, WeaponOf(0));
    EXPECT_EQ(missingOne.m_slotIndex, 2);
    EXPECT_EQ(AmmoOf(2), 9);

    // Index 3 is the first past the three slots. Neither value may change a count, which the
    // checks after the loop confirm for all slots together.
    for (const std::int32_t outside : {3, -1})
    {
        CRestoreAmmoTask task;
        task.m_amount = 5;
        task.m_hasSlotIndex = true;
        task.m_slotIndex = outside;
        FireFrom(task, WeaponOf(0));
        EXPECT_TRUE(task.IsTerminated());
    }
    EXPECT_EQ(AmmoOf(0), 0);
    EXPECT_EQ(AmmoOf(1), 5);
    EXPECT_EQ(AmmoOf(2), 9);
}

TEST_F(CWeaponStateTasksTest, RestoreAmmoWithoutRoundRobinFillsTheFirstEnabledSlot)
{
    GiveSlots(m_tower, {{0, 3}, {1, 3}, {0, 3}});
    // Two weapons are active, so the test can tell the first enabled slot from the others. Slot 1
    // takes the whole amount, 1 + 7 = 8 despite its total of 3, and slot 2 gets nothing.
    WeaponOf(1)->m_isActive = true;
    WeaponOf(2)->m_isActive = true;
    CRestoreAmmoTask task;
    task.m_amount = 7;
    FireFrom(task, WeaponOf(0));
    EXPECT_EQ(AmmoOf(0), 0);
    EXPECT_EQ(AmmoOf(1), 8);
    EXPECT_EQ(AmmoOf(2), 0);

    // The amount is left at its default, which must not alter the 8 rounds already there.
    CRestoreAmmoTask nothing;
    FireFrom(nothing, WeaponOf(0));
    EXPECT_EQ(AmmoOf(1), 8);
    EXPECT_TRUE(nothing.IsTerminated());
}

TEST_F(CWeaponStateTasksTest, RestoreAmmoPassesOverEmptySlots)
{
    GiveSlots(m_tower, {{0, 3}});
    // The slots are now weapon, empty, weapon. The four rounds alternate between slots 0 and 2,
    // two each, without losing one to the gap.
    m_tower.m_weaponSlots.push_back(new CWeaponSlot());
    GiveSlots(m_tower, {{0, 3}});
    CRestoreAmmoTask robin;
    robin.m_amount = 4;
    robin.m_roundRobin = true;
    FireFrom(robin, WeaponOf(0));
    EXPECT_EQ(AmmoOf(0), 2);
    EXPECT_EQ(AmmoOf(2), 2);

    CRestoreAmmoTask toEmpty;
    toEmpty.m_amount = 4;
    toEmpty.m_hasSlotIndex = true;
    // Index 1 is within range but its slot is empty, so the range check alone would not be enough.
    toEmpty.m_slotIndex = 1;
    FireFrom(toEmpty, WeaponOf(0));
    EXPECT_TRUE(toEmpty.IsTerminated());

    // No slot enabled: the first slot is taken, empty here.
    CBaseTower emptyFirst(m_ids);
    emptyFirst.m_weaponSlots.push_back(new CWeaponSlot());
    CWeapon loose(nullptr);
    // The weapon is attached to the tower without being in a slot. The task can so reach a tower
    // whose only slot is empty.
    loose.AttachToTower(&emptyFirst, false);
    CRestoreAmmoTask plain;
    plain.m_amount = 4;
    FireFrom(plain, &loose);
    EXPECT_TRUE(plain.IsTerminated());
}

TEST_F(CWeaponStateTasksTest, RestoreAmmoProxiedFillsTheLaunchingTower)
{
    GiveSlots(m_tower, {{0, 3}});
    CAircraft aircraft(m_ids);
    // The owner is how a proxied task gets from the aircraft to the launching tower.
    aircraft.SetOwner(&m_tower);
    auto *own = new CWeapon(nullptr);
    own->m_properties.totalAmmo = 3;
    own->AttachToTower(&aircraft, false);
    aircraft.m_weaponSlots.push_back(new CWeaponSlot(own));

    CRestoreAmmoTask proxied;
    proxied.m_amount = 2;
    proxied.m_proxied = true;
    // Both tasks fire from the aircraft's weapon, and only the flag differs. Proxied, the 2 rounds
    // go to the tower's slot and the aircraft stays at 0. Without the flag they go to the
    // aircraft.
    FireFrom(proxied, own);
    EXPECT_EQ(AmmoOf(0), 2);
    EXPECT_EQ(own->m_properties.remainingAmmo, 0);

    CRestoreAmmoTask direct;
    direct.m_amount = 2;
    FireFrom(direct, own);
    EXPECT_EQ(own->m_properties.remainingAmmo, 2);
}

TEST_F(CWeaponStateTasksTest, ResetCooldownWaitsForTheLastAircraft)
{
    GiveSlots(m_tower, {{0, -1}});
    CWeapon *weapon = WeaponOf(0);
    CAircraft first(m_ids);
    CAircraft last(m_ids);
    first.SetOwner(&m_tower);
    last.SetOwner(&m_tower);
    // The event manager and the side are declared before the tasks that use them, so they are
    // destroyed after them.
    CEventManager events;
    SWeaponTaskSide side;
    side.eventManager = &events;

    const std::unique_ptr<CResetCooldownWeaponTask> prototype(new CResetCooldownWeaponTask);
    // The side is set on the prototype alone, and the clone is fired with it. Cloning therefore
    // has to carry the side over for the subscription to work.
    prototype->m_pSide = &side;
    const std::unique_ptr<CWeaponTask> clone(prototype->Clone());
    auto &task = static_cast<CResetCooldownWeaponTask &>(*clone);
    FireFrom(task, weapon);
    // Both aircraft belong to the tower, and the task picks the one created last.
    EXPECT_EQ(task.GetWatchedTower(), &last);
    EXPECT_FALSE(task.IsTerminated());
    // A copy of a waiting task neither watches nor listens.
    const std::unique_ptr<CWeaponTask> copy(task.Clone());
    const auto &copied = static_cast<const CResetCooldownWeaponTask &>(*copy);
    EXPECT_EQ(copied.GetWatchedTower(), nullptr);
    EXPECT_EQ(copied.CObserver<CTowerRemovedEvent>::GetSubscribedManager(), nullptr);
    EXPECT_EQ(task.CObserver<CTowerRemovedEvent>::GetSubscribedManager(), &events);

    // The weapon is made ready first, so the later change to cooling down can only come from the
    // task.
    weapon->EnterReady();
    // The manager takes and deletes each event.
    for (int i = 0; i < 3; ++i)
        events.SendEvent(new CTowerRemovedEvent(&first, true));
    // Removal of the other aircraft, even when reported repeatedly, neither starts the cooldown
    // nor ends the wait.
    EXPECT_EQ(weapon->m_state, CWeapon::kReady);
    EXPECT_FALSE(task.IsTerminated());

    events.SendEvent(new CTowerRemovedEvent(&last, true));
    EXPECT_EQ(weapon->m_state, CWeapon::kCoolingDown);
    EXPECT_TRUE(task.IsTerminated());
}

TEST_F(CWeaponStateTasksTest, ResetCooldownWithoutAnAircraftTerminates)
{
    GiveSlots(m_tower, {{0, -1}});
    CEventManager events;
    SWeaponTaskSide side;
    side.eventManager = &events;
    CResetCooldownWeaponTask task;
    task.m_pSide = &side;
    // With no aircraft to wait for, the task ends without subscribing, and the weapon stays ready
    // instead of cooling down.
    WeaponOf(0)->EnterReady();
    FireFrom(task, WeaponOf(0));
    EXPECT_TRUE(task.IsTerminated());
    EXPECT_EQ(task.CObserver<CTowerRemovedEvent>::GetSubscribedManager(), nullptr);
    EXPECT_EQ(WeaponOf(0)->m_state, CWeapon::kReady);
}

TEST_F(CWeaponStateTasksTest, ChangeSubtaskEnabledSwitchesTopLevelTasks)
{
    struct Case
    {
        const char *name;
        std::vector<std::int32_t> disabledBefore;
        std::vector<std::int32_t> toEnable;
        std::vector<std::int32_t> toDisable;
        std::vector<std::int32_t> disabledAfter;
    };
    // Enabling comes before disabling, so an index in both lists ends disabled. In the third case
    // 64 mod 64 is 0, which enables child 0, and 65 mod 64 is 1, which disables child 1.
    const Case cases[] = {
        {"enable then disable", {1, 3}, {1}, {2}, {2, 3}},
        {"in both lists ends disabled", {}, {4}, {4}, {4}},
        {"an index names child index mod 64", {0}, {64}, {65}, {1}},
        {"negative indices are passed over", {2}, {-1}, {-2}, {2}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // The weapon needs no tower here, because the task changes only the weapon's subtask
        // filter.
        CWeapon weapon(nullptr);
        for (const std::int32_t index : c.disabledBefore)
            weapon.DisableSubtask(index);
        CChangeSubtaskEnabledTask task;
        task.m_toEnable = c.toEnable;
        task.m_toDisable = c.toDisable;
        FireFrom(task, &weapon);

        std::vector<std::int32_t> disabled;
        // Scanning all child indices also catches a task that switched one it was not asked to.
        for (std::int32_t index = 0; index < CEnabledSubtaskFilter::kMaxChildren; ++index)
        {
            if (!weapon.m_subtaskFilter.Passes(index))
                disabled.push_back(index);
        }
        EXPECT_EQ(disabled, c.disabledAfter);
        EXPECT_TRUE(task.IsTerminated());
    }
}
}
