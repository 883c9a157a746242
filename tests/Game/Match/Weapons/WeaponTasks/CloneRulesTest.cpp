/*
 * Pins down which fields survive Clone for projectiles, harpoons, multi-fire tasks and movements,
 * and a few default values. Each class has a table of rows that set a field on a source object and
 * test for that value on the copy. One shared routine applies all rows, clones once and compares
 * every result with the row's expectation. A row proves something only if its value differs from
 * the default, so the tables and the defaults belong together.
 */
#include "Game/Match/Weapons/WeaponTasks/ForwardMovement.h"
#include "Game/Match/Weapons/WeaponTasks/GoToTargetMovement.h"
#include "Game/Match/Weapons/WeaponTasks/Harpoon.h"
#include "Game/Match/Weapons/WeaponTasks/MotionCurveMovement.h"
#include "Game/Match/Weapons/WeaponTasks/MultiFireTask.h"
#include "Game/Match/Weapons/WeaponTasks/Projectile.h"
#include "Game/Match/Weapons/WeaponTasks/ReturnToSenderMovement.h"
#include "Game/Match/Weapons/WeaponTasks/RotateAroundTowerMovement.h"
#include "Game/Match/Weapons/WeaponTasks/TargetMovement.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// A made-up address, non-null and recognisable. It may be copied and compared, but no object lives
// there, so nothing may dereference it.
CZorb *const kSomeZorb = reinterpret_cast<CZorb *>(std::uintptr_t {0x40});

// One field: how the test sets it on the source, whether a copy holds that value, and whether a clone
// should take it.
template <class T>
struct SCloneRow
{
    const char *name;
    // Runs on the source before cloning; it has to leave a value that a freshly built object does
    // not have.
    std::function<void(T &)> set;
    // Answers for the clone alone. It is compared with the flag below, so a field that must not be
    // copied is expected to return false.
    std::function<bool(const T &)> holds;
    // False is a real expectation, not a skipped row: the test fails if the clone does carry the
    // value.
    bool copied;
};

// T is the class under test and TClone the base that its Clone returns. All rows are set before
// the single clone, so setters must not disturb each other's fields.
template <class T, class TClone>
void ExpectCloneRule(const std::vector<SCloneRow<T>> &rows)
{
    T source;
    for (const SCloneRow<T> &row : rows)
        row.set(source);
    // The caller owns what Clone returns, so it is wrapped at once and freed even when the
    // assertion below leaves the function.
    const std::unique_ptr<TClone> clone(source.Clone());
    // Catches a class that inherits Clone without overriding it: the copy would be of the base
    // type and the cast would give null.
    const auto *copy = dynamic_cast<const T *>(clone.get());
    // A fatal assertion returns from this helper only, so a test with several calls still goes on
    // to its next table.
    ASSERT_NE(copy, nullptr);
    // Mismatches are not fatal and print the field name, so one run lists every field that breaks
    // the rule.
    for (const SCloneRow<T> &row : rows)
        EXPECT_EQ(row.holds(*copy), row.copied) << row.name;
}

// A row for a plain field: set to the value, copied or not.
#define QF_ROW(Class, field, value, copied)                                                                      \
    SCloneRow<Class>                                                                                              \
    {                                                                                                             \
        #field, [](Class &t) { t.field = value; }, [](const Class &t) { return t.field == value; }, copied        \
    }

// The rows both projectile classes share, with whether the harpoon copies them.
template <class T>
std::vector<SCloneRow<T>> ProjectileRows(bool harpoon)
{
    using tLevels = std::vector<CProjectile::SPierceGraphic>;
    // Only the number of entries is compared, which is enough to tell a copied list from an empty
    // one; the contents of the entry are not checked.
    const auto levels = [](const T &t) { return t.m_graphicsAtPierceLevels.size() == 1; };
    // The rows fall into three groups: copied by both classes, copied by the projectile only
    // (!harpoon), and copied by neither. A new field belongs in the group that matches its Clone.
    // The pierce levels are written out by hand because the preprocessor would split the macro's
    // arguments at the comma inside the braces, while commas inside parentheses, as in CVec2(3.0f,
    // 4.0f), are left alone. The id row sets 0 and expects the clone to hold something else.
    return {
        QF_ROW(T, m_numPersists, 7, true),
        QF_ROW(T, m_collisionType, CProjectile::kCollideOnce, true),
        QF_ROW(T, m_terminateOnZeroPersists, false, true),
        QF_ROW(T, m_removeOnRoundEnd, true, true),
        QF_ROW(T, m_radius, 12.0f, true),
        QF_ROW(T, m_hasSpreadAngle, true, true),
        QF_ROW(T, m_spreadAngle, 30.0f, true),
        QF_ROW(T, m_lastPosition, CVec2(3.0f, 4.0f), true),
        QF_ROW(T, m_direction, CVec2(0.0f, 1.0f), true),
        QF_ROW(T, m_spinRate, 90.0f, true),
        QF_ROW(T, m_hasLimitedDuration, true, true),
        QF_ROW(T, m_limitedDuration, 2.5f, true),
        QF_ROW(T, m_typeIndex, 16u, true),
        QF_ROW(T, m_forcePersists, true, !harpoon),
        QF_ROW(T, m_ignoreStatusEffect, 8u, !harpoon),
        QF_ROW(T, m_roundsToLive, 3, !harpoon),
        QF_ROW(T, m_growsOnRoundEnd, true, !harpoon),
        QF_ROW(T, m_terminateOnTowerRemoved, true, !harpoon),
        QF_ROW(T, m_onlyFireTerminateTasksOnZeroPersists, true, !harpoon),
        QF_ROW(T, m_amountToGrow, 2, !harpoon),
        QF_ROW(T, m_maxGrowth, 9, !harpoon),
        QF_ROW(T, m_hasRandomOrientation, true, !harpoon),
        QF_ROW(T, m_hasFixedAngle, true, !harpoon),
        QF_ROW(T, m_collidesOnlyWithTarget, true, !harpoon),
        QF_ROW(T, m_onlyCollidePastCutOff, true, !harpoon),
        QF_ROW(T, m_pastCutOff, true, !harpoon),
        QF_ROW(T, m_loopAnimation, false, !harpoon),
        QF_ROW(T, m_drawLayers, 2u, !harpoon),
        QF_ROW(T, m_tasksToProcessOnCollision, std::vector<std::int32_t> {1}, !harpoon),
        QF_ROW(T, m_tasksToProcessOnTerminate, std::vector<std::int32_t> {2}, !harpoon),
        {"m_graphicsAtPierceLevels", [](T &t) { t.m_graphicsAtPierceLevels = tLevels {{1, 0.5f}}; }, levels,
         !harpoon},
        {"m_subtaskFilter", [](T &t) { t.m_subtaskFilter.Disable(3); },
         [](const T &t) { return !t.m_subtaskFilter.Passes(3); }, !harpoon},
        QF_ROW(T, m_elapsed, 1.0f, false),
        QF_ROW(T, m_target, kSomeZorb, false),
        QF_ROW(T, m_hitLargeZorbIds, std::vector<std::uint32_t> {5}, false),
        {"m_projectileId", [](T &t) { t.m_projectileId = 0; }, [](const T &t) { return t.m_projectileId == 0; },
         false},
    };
}

TEST(CloneRules, Projectile)
{
    // Passing false turns every !harpoon row into one that must be copied.
    ExpectCloneRule<CProjectile, CWeaponTask>(ProjectileRows<CProjectile>(false));
}

TEST(CloneRules, Harpoon)
{
    // Passing true expects the harpoon's clone to leave the whole middle group at other values
    // than the source's, for example m_roundsToLive must not be 3.
    std::vector<SCloneRow<CHarpoon>> rows = ProjectileRows<CHarpoon>(true);
    rows.push_back(QF_ROW(CHarpoon, m_launchPoint, CVec2(1.0f, 2.0f), true));
    // The harpoon's own target is copied, although m_target in the shared rows is not.
    rows.push_back(QF_ROW(CHarpoon, m_harpoonTarget, kSomeZorb, true));
    ExpectCloneRule<CHarpoon, CWeaponTask>(rows);
}

TEST(CloneRules, MultiFire)
{
    // Every row here is copied, running state included: a clone made in the middle of a volley
    // keeps its shot timer, angle, target and the ids already acquired. That differs from the
    // projectile, whose m_target and m_elapsed stay behind.
    ExpectCloneRule<CMultiFireTask, CWeaponTask>({
        QF_ROW(CMultiFireTask, m_angleIncrement, 20.0f, true),
        QF_ROW(CMultiFireTask, m_initialOffset, -20.0f, true),
        QF_ROW(CMultiFireTask, m_angle, 45.0f, true),
        QF_ROW(CMultiFireTask, m_fireCount, 3, true),
        QF_ROW(CMultiFireTask, m_shotDelay, 0.1f, true),
        QF_ROW(CMultiFireTask, m_aimAtTarget, false, true),
        QF_ROW(CMultiFireTask, m_acquireTarget, true, true),
        QF_ROW(CMultiFireTask, m_markIDForProjectiles, true, true),
        QF_ROW(CMultiFireTask, m_markId, 9u, true),
        QF_ROW(CMultiFireTask, m_shotTimer, 0.05f, true),
        QF_ROW(CMultiFireTask, m_target, kSomeZorb, true),
        QF_ROW(CMultiFireTask, m_direction, CVec2(0.0f, 1.0f), true),
        QF_ROW(CMultiFireTask, m_offsets, std::vector<CVec2> {CVec2(1.0f, 0.0f)}, true),
        QF_ROW(CMultiFireTask, m_offsetAngles, std::vector<float> {0.5f}, true),
        QF_ROW(CMultiFireTask, m_aimOffsetsAtTarget, true, true),
        QF_ROW(CMultiFireTask, m_acquiredTargets, std::set<std::uint32_t> {4}, true),
    });
}

TEST(CloneRules, MovementsCopyTheirConfigurationAndState)
{
    // Progress such as m_travelled is copied along with the settings, so a clone taken after 10
    // units goes on from 10 rather than from the start.
    ExpectCloneRule<CForwardMovement, CWeaponTaskMovement>({
        QF_ROW(CForwardMovement, m_speed, 50.0f, true),
        QF_ROW(CForwardMovement, m_speedDecay, 0.5f, true),
        QF_ROW(CForwardMovement, m_cutOffDistance, 100.0f, true),
        QF_ROW(CForwardMovement, m_travelled, 10.0f, true),
        QF_ROW(CForwardMovement, m_direction, CVec2(0.0f, 1.0f), true),
        QF_ROW(CForwardMovement, m_hasDirection, true, true),
        QF_ROW(CForwardMovement, m_keepOnScreen, true, true),
        QF_ROW(CForwardMovement, m_terminateOnCutOffEnd, false, true),
    });
    ExpectCloneRule<CGoToTargetMovement, CWeaponTaskMovement>({
        QF_ROW(CGoToTargetMovement, m_nextTargetRange, 30.0f, true),
        QF_ROW(CGoToTargetMovement, m_destroyWhenNoTarget, true, true),
        QF_ROW(CGoToTargetMovement, m_destination, CVec2(5.0f, 6.0f), true),
    });
    ExpectCloneRule<CRotateAroundTowerMovement, CWeaponTaskMovement>({
        QF_ROW(CRotateAroundTowerMovement, m_offset, 20.0f, true),
        QF_ROW(CRotateAroundTowerMovement, m_initialAngle, 45.0f, true),
        QF_ROW(CRotateAroundTowerMovement, m_angle, 90.0f, true),
        QF_ROW(CRotateAroundTowerMovement, m_terminateOnCompletedRevolution, true, true),
    });
    // Curves can only be added through a method, so their row is written by hand and checks that
    // the clone holds one curve, not that the curve is equal.
    ExpectCloneRule<CMotionCurveMovement, CWeaponTaskMovement>({
        QF_ROW(CMotionCurveMovement, m_terminateAtEndOfCurve, true, true),
        QF_ROW(CMotionCurveMovement, m_scaleCurvesByDirection, false, true),
        QF_ROW(CMotionCurveMovement, m_randomDelay, 1.0f, true),
        QF_ROW(CMotionCurveMovement, m_angleOffset, 0.5f, true),
        QF_ROW(CMotionCurveMovement, m_currentCurve, 1u, true),
        QF_ROW(CMotionCurveMovement, m_passes, 2, true),
        QF_ROW(CMotionCurveMovement, m_curveDistance, 3.0f, true),
        {"curves", [](CMotionCurveMovement &m) { m.AddCurve(CBezierCurve()); },
         [](const CMotionCurveMovement &m) { return m.GetCurves().size() == 1; }, true},
    });
    ExpectCloneRule<CTargetMovement, CWeaponTaskMovement>({
        QF_ROW(CTargetMovement, m_turnSpeed, 180.0f, true),
        QF_ROW(CTargetMovement, m_seekAngle, 45.0f, true),
        QF_ROW(CTargetMovement, m_targetMode, 4u, true),
        QF_ROW(CTargetMovement, m_travelled, -1.0f, true),
        QF_ROW(CTargetMovement, m_cutOffDistance, 50.0f, true),
        QF_ROW(CTargetMovement, m_spotterRangeSquared, 400.0f, true),
    });
    // m_returning and m_home are state of a movement under way, so a clone taken on the way back
    // is also on its way back.
    ExpectCloneRule<CReturnToSenderMovement, CWeaponTaskMovement>({
        QF_ROW(CReturnToSenderMovement, m_returnSpeed, 80.0f, true),
        QF_ROW(CReturnToSenderMovement, m_targetSize, 3.0f, true),
        QF_ROW(CReturnToSenderMovement, m_targetSizeFactor, 1.0f, true),
        QF_ROW(CReturnToSenderMovement, m_home, CVec2(7.0f, 8.0f), true),
        QF_ROW(CReturnToSenderMovement, m_returning, true, true),
        QF_ROW(CReturnToSenderMovement, m_startOnTarget, true, true),
    });
}

// Several rows above lean on these defaults. m_loopAnimation, for instance, is set to false there,
// which shows copying only while the default is true.
TEST(CloneRules, DefaultsOfTheDefinitions)
{
    const CProjectile projectile;
    EXPECT_TRUE(projectile.m_terminateOnZeroPersists);
    EXPECT_TRUE(projectile.m_loopAnimation);
    // The clone table sets 3, so a copy that was missed would show up as -1.
    EXPECT_EQ(projectile.m_roundsToLive, -1);
    const CForwardMovement forward;
    EXPECT_FLOAT_EQ(forward.m_speedDecay, 1.0f);
    EXPECT_FLOAT_EQ(forward.m_cutOffDistance, -1.0f);
    EXPECT_TRUE(forward.m_terminateOnCutOffEnd);
    const CMultiFireTask multiFire;
    EXPECT_FLOAT_EQ(multiFire.m_shotDelay, -1.0f);
    EXPECT_TRUE(multiFire.m_aimAtTarget);
    const CReturnToSenderMovement drag;
    // The clone row sets this factor to 1, so it keeps its meaning only while kCaptureRadius is
    // another number.
    EXPECT_FLOAT_EQ(drag.m_targetSizeFactor, CReturnToSenderMovement::kCaptureRadius);
    const CTargetMovement homing;
    // The clone row uses mode 4; were kFirst ever to equal 4, that row would pass without any
    // copying.
    EXPECT_EQ(homing.m_targetMode, CTargetMovement::kFirst);
    EXPECT_FLOAT_EQ(homing.m_cutOffDistance, -1.0f);
}
} // namespace
