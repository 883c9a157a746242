/*
 * Checks how projectiles steer toward Zorbs and how a harpoon drags one back to where it was
 * fired. The first tests put a CTargetMovement on a projectile through Homing, then look at its
 * direction after world steps, at what ChooseTarget returns, or at how pop and escape events
 * change its target. The HarpoonTest cases fire a CHarpoon carrying a CReturnToSenderMovement and
 * follow the Zorb's capture flag, draw layer and position until the harpoon ends. A recording
 * child task shows whether, where and on which target the harpoon started its children.
 */
#include "Game/Match/Weapons/WeaponTasks/Harpoon.h"
#include "Game/Match/Weapons/WeaponTasks/ReturnToSenderMovement.h"
#include "Game/Match/Weapons/WeaponTasks/TargetMovement.h"

#include "Game/Match/Events/RoundEvents.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Platform/Shared/MathHelper.h"

#include "tests/Game/Match/Weapons/WeaponTasks/RecordingTask.h"
#include "tests/Game/Match/Weapons/WeaponTasks/TaskWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

// A "Continual" projectile carried by a Target movement.
CProjectile *Homing(STaskWorld &world, CTargetMovement *movement, CVec2 at, CVec2 direction, CZorb *target)
{
    auto *projectile = world.Bind(new CProjectile);
    projectile->m_collisionType = CProjectile::kCollideContinual;
    projectile->m_numPersists = 10;
    // The projectile takes ownership here, so the raw movement pointer a test keeps is good only
    // while the projectile lives.
    projectile->SetMovement(std::unique_ptr<CWeaponTaskMovement>(movement));
    // Firing comes last because the target has to reach the movement, which the tests query right
    // after this returns.
    projectile->FireAt(target, at, direction);
    return projectile;
}

// Measured from the positive x axis toward positive y, so (1, 0) gives 0 and (0, 1) gives 90;
// results lie between -180 and 180.
float DirectionDegrees(const CProjectile &projectile)
{
    const CVec2 d = projectile.GetDirection();
    return MathHelper::RadiansToDegrees(static_cast<float>(MathHelper::Atan2(d.y, d.x)));
}

TEST(HomingMovement, TargetTurnsThreeDegreesAStepTowardAZorbBehind)
{
    STaskWorld world;
    // Seen from (100, 100) this Zorb lies at about 178.9 degrees. The one unit of y offset makes
    // the positive turn the shorter one (178.9 against 181.1); straight behind, both ways would be
    // equal.
    CZorb *behind = world.Place(STaskWorld::kRed, {50.0f, 101.0f});
    auto *movement = new CTargetMovement;
    // Degrees per second: 180 / 60 gives the 3 degrees expected from each step.
    movement->m_turnSpeed = 180.0f;
    movement->m_seekAngle = 180.0f;
    movement->m_targetRange = 100.0f;
    CProjectile *projectile = Homing(world, movement, {100.0f, 100.0f}, {1.0f, 0.0f}, behind);
    ASSERT_EQ(movement->GetTarget(), behind);

    world.Step();
    EXPECT_NEAR(DirectionDegrees(*projectile), 3.0f, 1e-3f);
    world.Step();
    EXPECT_NEAR(DirectionDegrees(*projectile), 6.0f, 1e-3f);
}

TEST(HomingMovement, TargetNeverChoosesAZorbOutsideItsSeekAngle)
{
    STaskWorld world;
    const float sixty = MathHelper::DegreesToRadians(60.0f);
    // The Zorb is 30 units away at 60 degrees, well inside the range of 100, so only the angle can
    // rule it out. The seek angle counts to each side of the flight direction: 45 refuses the Zorb
    // and 61 accepts it.
    world.Place(STaskWorld::kRed, {100.0f + 30.0f * MathHelper::Cos(sixty), 100.0f + 30.0f * MathHelper::Sin(sixty)});
    auto *movement = new CTargetMovement;
    movement->m_seekAngle = 45.0f;
    movement->m_targetRange = 100.0f;
    movement->m_turnSpeed = 180.0f;
    movement->m_seekNewTarget = true;
    CProjectile *projectile = Homing(world, movement, {100.0f, 100.0f}, {1.0f, 0.0f}, nullptr);
    EXPECT_EQ(movement->ChooseTarget(), nullptr);
    world.Step();
    EXPECT_FLOAT_EQ(DirectionDegrees(*projectile), 0.0f);

    movement->m_seekAngle = 61.0f;
    EXPECT_NE(movement->ChooseTarget(), nullptr);
}

TEST(HomingMovement, TargetFollowsTheFirstChildOfAPoppedZorbAndSearchesWhenItEscapes)
{
    STaskWorld world;
    CZorb *zorb = world.Place(STaskWorld::kBlue, {150.0f, 100.0f});
    CZorb *child = world.Place(STaskWorld::kRed, {150.0f, 120.0f});
    auto *movement = new CTargetMovement;
    movement->m_seekAngle = 90.0f;
    // The Zorb handed to FireAt is 50 units away and is still kept as the target, so this range
    // does not limit a given target. It does leave nothing to switch to once the child escapes,
    // since both Zorbs are beyond 10 units.
    movement->m_targetRange = 10.0f;
    movement->m_terminateOnNoTarget = true;
    CProjectile *projectile = Homing(world, movement, {100.0f, 100.0f}, {1.0f, 0.0f}, zorb);
    ASSERT_EQ(movement->GetTarget(), zorb);

    // The events are sent by hand and handled before SendEvent returns, so the new target can be
    // read without a step.
    world.events.SendEvent(new CZorbPoppedEvent(zorb, child, false));
    EXPECT_EQ(movement->GetTarget(), child);
    world.events.SendEvent(new CZorbEscapedEvent(child));
    EXPECT_EQ(movement->GetTarget(), nullptr);
    EXPECT_TRUE(projectile->IsTerminated());
}

TEST(HomingMovement, TargetPicksByItsMode)
{
    struct Case
    {
        const char *name;
        std::uint32_t mode;
        int expected;
    };
    const Case cases[] = {
        {"first: furthest along", CTargetMovement::kFirst, 1},
        {"last: least along", CTargetMovement::kLast, 0},
        {"close: nearest", CTargetMovement::kClose, 2},
        {"strong: most leak damage", CTargetMovement::kStrong, 2},
        {"other modes choose nothing", 16, -1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        STaskWorld world;
        // Progress along the path is 10, 30 and 20, and the distances from (100, 100) are 40,
        // about 51 and 20. All three are inside the range and seek angle, so the mode alone
        // decides: first picks index 1, last index 0, close index 2, and strong the blue one, also
        // index 2.
        CZorb *placed[] = {world.Place(STaskWorld::kRed, {140.0f, 100.0f}, 10.0f), world.Place(STaskWorld::kRed, {150.0f, 110.0f}, 30.0f),
                           world.Place(STaskWorld::kBlue, {120.0f, 100.0f}, 20.0f)};
        auto *movement = new CTargetMovement;
        movement->m_seekAngle = 90.0f;
        movement->m_targetRange = 100.0f;
        movement->m_targetMode = c.mode;
        movement->m_seekNewTarget = true;
        Homing(world, movement, {100.0f, 100.0f}, {1.0f, 0.0f}, nullptr);
        EXPECT_EQ(movement->ChooseTarget(), c.expected < 0 ? nullptr : placed[c.expected]);
    }
}

// A harpoon with a ReturnToSender movement fired from (0, 100); its one child records where it starts.
class HarpoonTest : public testing::Test
{
protected:
    HarpoonTest() { m_world.children.push_back(std::make_unique<CRecordingTask>(m_starts, 0)); }

    CHarpoon *Fire(CZorb *target, const std::function<void(CHarpoon &, CReturnToSenderMovement &)> &setUp = {})
    {
        auto *harpoon = m_world.Bind(new CHarpoon);
        harpoon->m_collisionType = CProjectile::kCollideOnce;
        harpoon->m_numPersists = 1;
        harpoon->m_radius = 2.0f;
        auto movement = std::make_unique<CReturnToSenderMovement>();
        // At 60 steps a second this is 20 units a step outward and 10 a step on the way back, so a
        // Zorb 100 units away takes about 5 steps to reach and 10 to bring home.
        movement->m_speed = 60.0f * 20.0f;
        movement->m_returnSpeed = 60.0f * 10.0f;
        // Moving the unique_ptr does not move the object, so this reference still works when setUp
        // changes the movement after the harpoon has taken it.
        CReturnToSenderMovement &drag = *movement;
        harpoon->SetMovement(std::move(movement));
        if (setUp)
            setUp(*harpoon, drag);
        harpoon->FireAt(target, {0.0f, 100.0f}, {1.0f, 0.0f});
        return harpoon;
    }

    STaskWorld m_world;
    std::shared_ptr<std::vector<STaskStart>> m_starts = std::make_shared<std::vector<STaskStart>>();
};

TEST_F(HarpoonTest, DragsItsZorbHomeThenStartsItsChildrenThereAndLetsGo)
{
    CZorb *varo = m_world.Place(STaskWorld::kVARO, {100.0f, 100.0f}, 0.0f, 20.0f);
    const std::uint32_t layer = varo->m_drawLayer;
    CHarpoon *harpoon = Fire(varo);
    EXPECT_TRUE(varo->IsCaptured());

    int steps = 0;
    while (!harpoon->IsTerminated() && steps < 100)
    {
        m_world.Step();
        ++steps;
        // The step that ends the harpoon is left out because the old draw layer is already back by
        // then.
        if (!harpoon->IsTerminated() && varo->GetPosition().x < 100.0f)
        {
            EXPECT_EQ(varo->m_drawLayer, CReturnToSenderMovement::kAirLayer);
        }
    }
    ASSERT_TRUE(harpoon->IsTerminated());
    EXPECT_EQ(varo->GetPosition(), CVec2(0.0f, 100.0f));
    ASSERT_EQ(m_starts->size(), 1u);
    EXPECT_EQ((*m_starts)[0].target, varo);
    EXPECT_EQ((*m_starts)[0].position, CVec2(0.0f, 100.0f));
    EXPECT_FALSE(varo->IsCaptured());
    EXPECT_EQ(varo->m_drawLayer, layer);
}

TEST_F(HarpoonTest, AnyEndOfItsOwnerLetsTheZorbGo)
{
    struct Case
    {
        const char *name;
        std::function<void(CHarpoon &, CReturnToSenderMovement &)> setUp;
        std::function<void(STaskWorld &, const CHarpoon &)> end;
    };
    // The duration of 0.05 s is 3 steps, so the Zorb is still held after the one step taken before
    // end runs, and the loop of up to 5 more is enough. The two event cases need no further step.
    const Case cases[] = {
        {"duration", [](CHarpoon &h, CReturnToSenderMovement &) { h.m_hasLimitedDuration = true; h.m_limitedDuration = 0.05f; },
         [](STaskWorld &w, const CHarpoon &h) { for (int i = 0; i < 5 && !h.IsTerminated(); ++i) w.Step(); }},
        {"round end", [](CHarpoon &h, CReturnToSenderMovement &) { h.m_removeOnRoundEnd = true; },
         [](STaskWorld &w, const CHarpoon &) { w.events.SendEvent(new CRoundEndedEvent(1, 30.0f)); }},
        {"tower removal", [](CHarpoon &h, CReturnToSenderMovement &) { h.m_terminateOnTowerRemoved = true; },
         [](STaskWorld &w, const CHarpoon &) { w.events.SendEvent(new CTowerRemovedEvent(&w.tower, true)); }},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CZorb *zorb = m_world.Place(STaskWorld::kRed, {200.0f, 100.0f});
        const auto setUp = [&c](CHarpoon &harpoon, CReturnToSenderMovement &drag) {
            // Starting on the target seizes the Zorb in the first step instead of after a flight
            // of 200 units. A return speed of 1 unit a second then keeps it far from home, so
            // arrival cannot be what ends the harpoon.
            drag.m_startOnTarget = true;
            drag.m_returnSpeed = 1.0f;
            harpoon.m_numPersists = 5; // seizing the Zorb is a hit
            c.setUp(harpoon, drag);
        };
        CHarpoon *harpoon = Fire(zorb, setUp);
        m_world.Step();
        ASSERT_TRUE(zorb->IsCaptured());
        ASSERT_EQ(zorb->m_drawLayer, CReturnToSenderMovement::kAirLayer);
        c.end(m_world, *harpoon);
        EXPECT_TRUE(harpoon->IsTerminated());
        EXPECT_FALSE(zorb->IsCaptured());
        EXPECT_EQ(zorb->m_drawLayer, CZorb::kGroundLayer);
    }
}

TEST_F(HarpoonTest, WithoutATargetItEndsAtOnce)
{
    EXPECT_TRUE(Fire(nullptr)->IsTerminated());
}

TEST_F(HarpoonTest, APopOnTheWayEndsItWithoutChildren)
{
    CZorb *zorb = m_world.Place(STaskWorld::kRed, {100.0f, 100.0f});
    CHarpoon *harpoon = Fire(zorb);
    // After one step the harpoon has covered about 20 of the 100 units, so the pop comes before
    // the drag home. Children start on arrival only, hence the empty list.
    m_world.Step();
    m_world.events.SendEvent(new CZorbPoppedEvent(zorb, nullptr, true));
    EXPECT_TRUE(harpoon->IsTerminated());
    EXPECT_TRUE(m_starts->empty());
}
} // namespace
