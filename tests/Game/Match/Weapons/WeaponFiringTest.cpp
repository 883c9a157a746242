/*
 * Calls a weapon's firing, aiming, banking and round methods directly, without stepping a match.
 * TryFire decides whether a ready weapon may begin a shot, while Fire takes the shot and keeps the
 * counts of shots and ammunition. The later tests follow money through the bank to an event, and
 * check how a shot cap is spread over a round and kept in proportion after an upgrade.
 */
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"

#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// A tower at (10, 10) holding one enabled slot with a weapon that needs no target.
struct SWeaponOnTower
{
    CTowerIdAllocator ids;
    CBaseTower tower{ids};
    // Owned by the slot created in the constructor, so nothing here deletes it.
    CWeapon *weapon = new CWeapon(nullptr);

    SWeaponOnTower()
    {
        tower.SetPosition(10.0f, 10.0f);
        auto *slot = new CWeaponSlot(weapon);
        slot->m_active = true;
        weapon->AttachToTower(&tower, false);
        tower.m_weaponSlots.push_back(slot);
    }
};

TEST(WeaponFiring, TryFireTestsTargetAndAmmunition)
{
    SWeaponOnTower fixture;
    CWeapon &weapon = *fixture.weapon;

    // Without a target the weapon waits, unless it may fire at nothing while a round runs.
    EXPECT_FALSE(weapon.TryFire());
    // The permission alone is not enough. The weapon must also know that a round is running, which
    // OnRoundStarted tells it.
    weapon.m_properties.canFireWithNoTargetsAndRoundInProgress = true;
    EXPECT_FALSE(weapon.TryFire());
    weapon.OnRoundStarted(20.0f);
    EXPECT_TRUE(weapon.TryFire());
    // Success starts the fire delay from zero; the shot itself comes later.
    EXPECT_EQ(weapon.m_state, CWeapon::kWaiting);
    EXPECT_FLOAT_EQ(weapon.GetTimer(), 0.0f);

    // "TotalAmmo" 3 with none remaining cannot fire; with DisableSlotWhenOutOfAmmo the slot goes off.
    weapon.EnterReady();
    weapon.m_properties.totalAmmo = 3;
    weapon.m_properties.remainingAmmo = 0;
    EXPECT_FALSE(weapon.TryFire());
    EXPECT_TRUE(fixture.tower.m_weaponSlots[0]->m_active);
    // The empty weapon refuses as before, but now also switches its slot off. Its own state stays
    // at ready.
    weapon.m_properties.disableSlotWhenOutOfAmmo = true;
    EXPECT_FALSE(weapon.TryFire());
    EXPECT_FALSE(fixture.tower.m_weaponSlots[0]->m_active);
    EXPECT_EQ(weapon.m_state, CWeapon::kReady);
}

TEST(WeaponFiring, FireHonoursTaskLimitShotCapAndAmmunition)
{
    CWeapon weapon(nullptr);
    weapon.m_properties.totalAmmo = 3;
    weapon.m_properties.remainingAmmo = 2;
    // With neither tower nor side no task is started, which leaves the pure counting of shots and
    // ammunition.
    EXPECT_TRUE(weapon.Fire(nullptr));
    EXPECT_EQ(weapon.m_properties.remainingAmmo, 1);

    // With "TaskLimit" 1 a live task blocks the next shot.
    weapon.m_properties.taskLimit = 1;
    // The null entry serves only to make the list one long. It is removed again before a shot is
    // allowed to go ahead.
    weapon.m_liveTasks.push_back(nullptr);
    EXPECT_FALSE(weapon.Fire(nullptr));
    weapon.m_liveTasks.clear();
    EXPECT_TRUE(weapon.Fire(nullptr));
    EXPECT_EQ(weapon.m_properties.remainingAmmo, 0);
    EXPECT_TRUE(weapon.Fire(nullptr)); // empty ammunition never goes negative
    EXPECT_EQ(weapon.m_properties.remainingAmmo, 0);

    // Three shots have succeeded and the blocked one did not count, so a cap of 3 is now reached.
    weapon.m_properties.maxShots = 3;
    EXPECT_FALSE(weapon.Fire(nullptr));
    EXPECT_EQ(weapon.GetShotsFired(), 3);
}

TEST(WeaponFiring, AimTurnsTheTowerTowardsTheTarget)
{
    SWeaponOnTower fixture;
    CWeapon &weapon = *fixture.weapon;
    CZorb target;
    target.SetPosition(10.0f, 0.0f); // straight up: -90 degrees, moved to 270
    weapon.m_pTarget = &target;

    weapon.Aim();
    EXPECT_FLOAT_EQ(fixture.tower.GetAngle(), 0.0f); // the tower does not rotate
    fixture.tower.m_properties.rotatesToTarget = true;
    weapon.Aim();
    // The direction is (0, -10), an angle of -90 or 270 degrees. The tower's angle is 90 more than
    // that, hence 360.
    EXPECT_FLOAT_EQ(fixture.tower.GetAngle(), 360.0f);
    EXPECT_FLOAT_EQ(weapon.m_aimDirection.y, -10.0f);

    // In this mode aiming leaves the tower alone. The target now lies to the right, so turning
    // would have changed the angle from 360 to 90.
    fixture.tower.m_properties.targetingMode = CBaseTower::kTargetManualActive;
    target.SetPosition(20.0f, 10.0f);
    weapon.Aim();
    EXPECT_FLOAT_EQ(fixture.tower.GetAngle(), 360.0f);
}

TEST(WeaponFiring, BankInterestIsCappedAndNeverNegative)
{
    CWeapon weapon(nullptr);
    weapon.m_properties.maxMoney = 105;
    weapon.m_properties.interestMultiplier = 1.1f;
    weapon.AddToBank(100);
    weapon.OnRoundStarted(20.0f);
    // Interest at the start of the round takes the 100 past the maximum, so the bank is cut to
    // 105.
    EXPECT_EQ(weapon.GetMoney(), 105u);
    // Money is unsigned, so taking out more than there is must stop at 0 instead of wrapping round
    // to a huge amount.
    weapon.AddToBank(-500);
    EXPECT_EQ(weapon.GetMoney(), 0u);
    // A negative multiplier would convert a negative float to unsigned: it gives 0.
    weapon.AddToBank(50);
    weapon.m_properties.interestMultiplier = -2.0f;
    weapon.OnRoundStarted(20.0f);
    EXPECT_EQ(weapon.GetMoney(), 0u);
}

TEST(WeaponFiring, WithdrawingHandsTheBankToTheSideOnce)
{
    // Records the amount of each money event, so the test sees both how much was given and how
    // often.
    struct SGiven : CObserver<CGiveMoneyEvent>
    {
        void HandleEvent(CGiveMoneyEvent *event, bool &) override { amounts.push_back(event->m_amount); }
        std::vector<std::uint32_t> amounts;
    } given;
    CEventManager events;
    given.Subscribe(&events);
    SWeaponTaskSide side;
    CWeapon weapon(nullptr);
    weapon.m_properties.maxMoney = 500;
    weapon.AddToBank(120);
    weapon.WithdrawMoney();
    EXPECT_EQ(weapon.GetMoney(), 120u) << "without an event manager the bank keeps its money";
    side.eventManager = &events;
    weapon.SetSide(&side);
    weapon.WithdrawMoney();
    // The first call emptied the bank, so the second must send no event: the list holds the 120
    // once.
    weapon.WithdrawMoney();
    EXPECT_EQ(given.amounts, std::vector<std::uint32_t> {120});
    EXPECT_EQ(weapon.GetMoney(), 0u);
}

TEST(WeaponFiring, RoundStartSpreadsTheShotsAndUpgradesKeepTheShare)
{
    CWeapon weapon(nullptr);
    weapon.m_properties.allowFiringOnlyOnRoundStart = true;
    weapon.m_properties.maxShots = 5;
    weapon.OnRoundStarted(20.0f);
    // The cooldown is the length of the round divided by the cap, 20 / 5 = 4 s. The weapon starts
    // by cooling down, so the first shot is not immediate.
    EXPECT_FLOAT_EQ(weapon.m_properties.cooldownTime, 4.0f);
    EXPECT_EQ(weapon.m_properties.totalAmmo, -5);
    EXPECT_EQ(weapon.m_state, CWeapon::kCoolingDown);

    for (int i = 0; i < 3; ++i)
        weapon.Fire(nullptr);
    // The old cap of 5 is taken from the negated totalAmmo. Three of 5 shots become 6 of 10, so
    // the share already used stays the same, and the cooldown drops to 20 / 10 = 2 s.
    weapon.m_properties.maxShots = 10;
    weapon.OnTowerUpgraded(20.0f);
    EXPECT_EQ(weapon.GetShotsFired(), 6);
    EXPECT_FLOAT_EQ(weapon.m_properties.cooldownTime, 2.0f);
    EXPECT_EQ(weapon.m_properties.totalAmmo, -10);
}

// A cap of 0 once divided by zero, at round start and on upgrade; an old cap of 0 divided by zero too.
TEST(WeaponFiring, ZeroShotCapsDivideByNothing)
{
    CWeapon weapon(nullptr);
    weapon.m_properties.allowFiringOnlyOnRoundStart = true;
    weapon.m_properties.cooldownTime = 1.5f;
    weapon.OnRoundStarted(20.0f);
    // With no cap there is nothing to divide by, so the configured cooldown is kept.
    EXPECT_FLOAT_EQ(weapon.m_properties.cooldownTime, 1.5f);
    weapon.Fire(nullptr);
    weapon.m_properties.maxShots = 4; // upgraded from a cap of 0: totalAmmo holds -0
    weapon.m_properties.totalAmmo = 0;
    weapon.OnTowerUpgraded(20.0f);
    // An old cap of 0 gives no share to scale, so the count stays at 1, while the new cap still
    // sets the cooldown to 20 / 4 = 5 s.
    EXPECT_EQ(weapon.GetShotsFired(), 1);
    EXPECT_FLOAT_EQ(weapon.m_properties.cooldownTime, 5.0f);
    // Back to a cap of 0: the cooldown keeps its last value, and totalAmmo is still updated to
    // match the new cap.
    weapon.m_properties.maxShots = 0;
    weapon.OnTowerUpgraded(20.0f);
    EXPECT_FLOAT_EQ(weapon.m_properties.cooldownTime, 5.0f);
    EXPECT_EQ(weapon.m_properties.totalAmmo, 0);
}
} // namespace
