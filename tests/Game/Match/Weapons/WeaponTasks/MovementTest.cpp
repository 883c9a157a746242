/*
 * Tests how each kind of movement carries a task: straight flight, homing, going to a point,
 * circling a tower, following curves and following a touch. In most tests Launch binds a bare task
 * to an STaskWorld, gives it the movement and fires it, and world.Step then advances it. The tests
 * keep a raw pointer to the movement to read its state, while the task owns it. Ends are checked
 * in two ways, by the finishes the task counts and by whether it was terminated.
 */
#include "Game/Match/Weapons/WeaponTasks/ForwardMovement.h"
#include "Game/Match/Weapons/WeaponTasks/GoToTargetMovement.h"
#include "Game/Match/Weapons/WeaponTasks/MotionCurveMovement.h"
#include "Game/Match/Weapons/WeaponTasks/MoveToTouchMovement.h"
#include "Game/Match/Weapons/WeaponTasks/Projectile.h"
#include "Game/Match/Weapons/WeaponTasks/RotateAroundTowerMovement.h"
#include "Game/Match/Weapons/WeaponTasks/TargetMovement.h"

#include "Game/Match/Towers/TowerStatModifier.h"

#include "tests/Game/Match/Weapons/WeaponTasks/TaskWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// One world step is a sixtieth of a second, which is why speeds below are written as 60 times the
// distance per step.
constexpr float kDt = STaskWorld::kStep;

// A task that only moves and counts the ends its movement reports.
class CMovedTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override { return new CMovedTask(*this); }
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override
    {
        if (CWeaponTaskMovement *movement = GetMovement())
            movement->Attach(this, target, position, direction);
    }
    void Process(const float &dt) override
    {
        if (CWeaponTaskMovement *movement = GetMovement())
            movement->Update(dt);
    }
    void SetDirection(float x, float y) override { m_direction = CVec2(x, y); }
    // Counting is all this does, so a task that is found terminated was not ended by this
    // callback.
    void OnMovementFinished() override { ++m_finished; }

    CVec2 m_direction;
    int m_finished = 0;
};

// Takes ownership of the movement, so pass a newly allocated one. It must be set before FireAt,
// which attaches whatever movement the task has at that moment and does nothing without one.
template <class TMovement>
CMovedTask *Launch(STaskWorld &world, TMovement *movement, CVec2 at, CVec2 direction, CZorb *target = nullptr)
{
    auto *task = world.Bind(new CMovedTask);
    task->SetMovement(std::unique_ptr<CWeaponTaskMovement>(movement));
    task->FireAt(target, at, direction);
    return task;
}

TEST(Movement, ForwardSlowsByItsDecayAfterEachStep)
{
    STaskWorld world;
    auto *forward = new CForwardMovement;
    forward->m_speed = 100.0f;
    forward->m_speedDecay = 0.5f;
    // The direction of length 2 is normalised on attaching; otherwise the first step would cover
    // twice the distance.
    CMovedTask *task = Launch(world, forward, {0.0f, 0.0f}, {2.0f, 0.0f});
    EXPECT_EQ(task->m_direction, CVec2(1.0f, 0.0f));

    world.Step();
    EXPECT_FLOAT_EQ(task->GetPosition().x, 100.0f * kDt);
    world.Step();
    // The first step flies at 100 and the second at 100 * 0.5 = 50, so the decay does not touch
    // the step in which it is applied.
    EXPECT_FLOAT_EQ(task->GetPosition().x, 150.0f * kDt);
}

TEST(Movement, ForwardWithoutTerminationFinishesEveryStepPastItsCutOff)
{
    STaskWorld world;
    auto *forward = new CForwardMovement;
    forward->m_speed = 60.0f * 40.0f; // 40 a step
    forward->m_cutOffDistance = 100.0f;
    forward->m_terminateOnCutOffEnd = false;
    CMovedTask *task = Launch(world, forward, {0.0f, 0.0f}, {1.0f, 0.0f});
    // The positions are 40, 80, 120 and 160 against a cut-off of 100: the third step reports the
    // first finish, and each later step reports another because the task lives on.
    const int expected[] = {0, 0, 1, 2};
    for (const int finished : expected)
    {
        world.Step();
        EXPECT_EQ(task->m_finished, finished);
    }
    EXPECT_FALSE(task->IsTerminated());
}

// A projectile-speed stat in the task's modifiers (a tower's speed upgrade) shortens the flight to the
// cut-off; the movements that fly the definition's speed alone keep it.
TEST(Movement, ProjectileSpeedStatShortensTheFlightToTheCutOff)
{
    struct Case
    {
        const char *name;
        // A factory rather than an instance, because each task takes ownership of its movement.
        CWeaponTaskMovement *(*make)();
        float multiplier;
        int steps;
    };
    const auto forward = []() -> CWeaponTaskMovement * {
        auto *movement = new CForwardMovement;
        movement->m_speed = 60.0f * 10.0f; // 10 a step
        movement->m_cutOffDistance = 100.0f;
        return movement;
    };
    const auto homing = []() -> CWeaponTaskMovement * {
        auto *movement = new CTargetMovement;
        movement->m_speed = 60.0f * 10.0f;
        movement->m_cutOffDistance = 100.0f;
        return movement;
    };
    // At 10 a step the cut-off of 100 takes 10 steps; a factor of 2 makes it 5, and 2.5 makes it
    // 4. Homing is fired without a target and so flies straight on.
    const Case cases[] = {
        {"forward", forward, 1.0f, 10},
        {"forward upgraded", forward, 2.0f, 5},
        {"homing", homing, 1.0f, 10},
        {"homing upgraded", homing, 2.5f, 4},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        STaskWorld world;
        // Launch is not used here because the modifier has to be added between binding and firing.
        auto *task = world.Bind(new CMovedTask);
        CTowerStatModifier upgrade;
        upgrade.m_stats[CTowerStatModifier::kStat_ProjectileSpeed] = {test.multiplier, 0.0f};
        task->m_modifiers.AddModifier(upgrade, 1);
        task->SetMovement(std::unique_ptr<CWeaponTaskMovement>(test.make()));
        task->FireAt(nullptr, {0.0f, 0.0f}, {1.0f, 0.0f});
        int steps = 0;
        // The limit of 50 turns a movement that never finishes into a failed check instead of an
        // endless loop.
        while (task->m_finished == 0 && steps < 50)
        {
            world.Step();
            ++steps;
        }
        EXPECT_EQ(steps, test.steps);
        EXPECT_NEAR(task->GetPosition().x, 100.0f, 1e-3f);
    }
}

TEST(Movement, GoToTargetKeepsItsPointWhenAHitFindsNoZorbAndFinishesThere)
{
    STaskWorld world;
    CZorb *zorb = world.Place(2, {30.0f, 0.0f});
    auto *goTo = new CGoToTargetMovement;
    goTo->m_speed = 60.0f * 7.0f;
    goTo->m_nextTargetRange = 5.0f;
    CMovedTask *task = Launch(world, goTo, {0.0f, 0.0f}, {1.0f, 0.0f}, zorb);
    zorb->SetPosition(200.0f, 200.0f); // the point was taken at fire time
    goTo->OnCollision(zorb);
    // At 7 a step the task reaches 28 after four steps. The fifth would end at 35 but is cut to
    // the point at 30, and the finish is reported only by the sixth.
    for (int i = 0; i < 5; ++i)
        world.Step();
    EXPECT_EQ(task->GetPosition(), CVec2(30.0f, 0.0f)); // placed exactly on it, not past it
    EXPECT_EQ(task->m_finished, 0);
    world.Step();
    EXPECT_EQ(task->m_finished, 1);
    EXPECT_TRUE(task->IsTerminated());
}

TEST(Movement, GoToTargetTurnsToTheNearestZorbAfterAHit)
{
    STaskWorld world;
    CZorb *first = world.Place(2, {30.0f, 0.0f});
    // The farther Zorb is placed first, so picking the first one found would fail. From (30, 0) it
    // is 50 away and the nearer one about 14, both within the range of 100.
    world.Place(2, {60.0f, 40.0f});
    CZorb *near = world.Place(2, {40.0f, 10.0f});
    auto *goTo = new CGoToTargetMovement;
    goTo->m_speed = 60.0f;
    goTo->m_nextTargetRange = 100.0f;
    CMovedTask *task = Launch(world, goTo, {0.0f, 0.0f}, {1.0f, 0.0f}, first);
    task->SetPosition({30.0f, 0.0f});
    first->TakeHold(EZorbHold::kCaptured); // the Zorb it stands on may not be taken again
    goTo->OnCollision(first);
    // The new destination is chosen inside OnCollision, without waiting for a step.
    EXPECT_EQ(goTo->m_destination, near->GetPosition());
}

TEST(Movement, RotateAroundASwitchedTowerTurnsBackAndEndsBelowItsStart)
{
    STaskWorld world;
    world.tower.m_properties.canSwitchHand = true;
    world.tower.m_mirrored = true;
    world.tower.SetPosition(100.0f, 100.0f);
    auto *rotate = new CRotateAroundTowerMovement;
    rotate->m_offset = 10.0f;
    rotate->m_initialAngle = 0.0f;
    rotate->m_speed = 360.0f; // 90 degrees a quarter-second step
    rotate->m_terminateOnCompletedRevolution = true;
    CMovedTask *task = Launch(world, rotate, {0.0f, 0.0f}, {1.0f, 0.0f});
    // A mirrored tower that can switch hands starts a full turn up and counts down, so 360 stands
    // for the same place as the initial angle 0. The circle is centred on the tower, not on the
    // fire point: 100 + 10 = 110.
    EXPECT_FLOAT_EQ(rotate->m_angle, 360.0f);
    EXPECT_NEAR(task->GetPosition().x, 110.0f, 1e-3f);

    // The angle goes 270, 180, 90, 0. Reaching 0 exactly does not complete the turn; only the
    // fifth step, which goes below it, ends the task.
    for (int i = 0; i < 4; ++i)
    {
        world.Step(0.25f);
        EXPECT_FALSE(task->IsTerminated()) << i;
    }
    EXPECT_FLOAT_EQ(rotate->m_angle, 0.0f);
    world.Step(0.25f);
    EXPECT_TRUE(task->IsTerminated());
}

// A straight Bezier curve. With its inner control points at one and two thirds, the position is
// linear in the curve parameter, so equal steps cover equal distances.
CBezierCurve Line(CVec2 from, CVec2 to)
{
    return CBezierCurve(from, from + (to - from) / 3.0f, from + (to - from) * (2.0f / 3.0f), to);
}

TEST(Movement, MotionCurveOnlySwitchesCurvesInTheStepThatEndsOne)
{
    STaskWorld world;
    auto *curve = new CMotionCurveMovement;
    curve->AddCurve(Line({10.0f, 0.0f}, {20.0f, 0.0f}));
    curve->AddCurve(Line({20.0f, 0.0f}, {40.0f, 0.0f}));
    curve->m_speed = 60.0f * 6.0f; // 6 a step
    CMovedTask *task = Launch(world, curve, {100.0f, 100.0f}, {1.0f, 0.0f});
    world.Step();
    // The first step covers 6 of the first curve's 10. The next only switches curves and leaves
    // the task where it stands.
    const CVec2 before = task->GetPosition();
    world.Step(); // 12 of the first curve's 10: the next curve starts
    EXPECT_EQ(curve->m_currentCurve, 1u);
    EXPECT_EQ(task->GetPosition(), before);
}

TEST(Movement, AMotionCurveOfNoLengthEndsInsteadOfStalling)
{
    STaskWorld world;
    auto *curve = new CMotionCurveMovement;
    // All at the fire point: a length of exactly 0, and nothing flown yet (0 / 0).
    const CVec2 point(0.0f, 0.0f);
    // Flown distance over length is 0 / 0 here, which is NaN in floating point, and a NaN compares
    // false with any end value. The curve has to count as finished all the same.
    curve->AddCurve(CBezierCurve(point, point, point, point));
    curve->m_speed = 0.0f;
    curve->m_terminateAtEndOfCurve = true;
    CMovedTask *task = Launch(world, curve, {100.0f, 100.0f}, {1.0f, 0.0f});
    world.Step();
    world.Step();
    EXPECT_EQ(task->m_finished, 1);
    EXPECT_TRUE(task->IsTerminated());
    EXPECT_FALSE(std::isnan(task->GetPosition().x));
}

TEST(Movement, MotionCurvePassesGiveTheProjectileAFreshIdEachTime)
{
    STaskWorld world;
    CTowerStatModifier passes;
    // The addend of 2 comes on top of the one normal pass, which makes three passes.
    passes.m_stats[CTowerStatModifier::kStat_MotionCurveLoops].addend = 2.0f;
    world.tower.m_modifierStack.AddModifier(passes);
    auto *projectile = world.Bind(new CProjectile);
    // With collisions off, a change of id can only come from the curve starting over.
    projectile->m_collisionType = CProjectile::kCollideNone;
    auto curve = std::make_unique<CMotionCurveMovement>();
    curve->AddCurve(Line({0.0f, 0.0f}, {10.0f, 0.0f}));
    curve->m_speed = 60.0f * 20.0f;
    curve->m_terminateAtEndOfCurve = true;
    projectile->SetMovement(std::move(curve));
    projectile->FireAt(nullptr, {100.0f, 100.0f}, {1.0f, 0.0f});

    std::vector<std::uint32_t> ids {projectile->m_projectileId};
    while (!projectile->IsTerminated() && ids.size() < 10)
    {
        world.Step();
        if (ids.back() != projectile->m_projectileId)
            ids.push_back(projectile->m_projectileId);
    }
    EXPECT_TRUE(projectile->IsTerminated());
    // The id from firing plus a fresh one for each of the two repeats.
    EXPECT_EQ(ids.size(), 3u);
}

TEST(Movement, MoveToTouchFollowsTheRecordedTouchCappedAtTheBoardWidth)
{
    STaskWorld world;
    auto *touch = new CMoveToTouchMovement;
    touch->m_speed = 60.0f * 1000.0f;
    // Before any touch the target is a default point, whose x is half of the 480 used as the cap
    // below.
    EXPECT_EQ(touch->GetTouchTarget(), CVec2(240.0f, 160.0f));
    CMovedTask *task = Launch(world, touch, {100.0f, 100.0f}, {1.0f, 0.0f});
    // The touch is handed to the world's task list and reaches the movement through its task. At
    // 1000 a step the target is reached in one step, with x cut from 600 to 480.
    CMoveToTouchMovement::ApplyTouch(world.tasks.m_objects, {600.0f, 50.0f});
    world.Step();
    EXPECT_EQ(task->GetPosition(), CVec2(480.0f, 50.0f));
    world.Step();
    // Arriving is not an end: the movement waits there for further touches.
    EXPECT_EQ(task->m_finished, 0);
}
} // namespace
