/*
 * Tests the task that fires its child tasks several times in a fan, optionally with delays,
 * offsets or targets of its own. The fixture gives the world one recording child that notes the
 * position, direction and target of each start in a shared vector. Tests set up a task with Make,
 * fire it, and compare the recorded starts or the angles worked out from them. The test with
 * marked shots swaps the recorder for a real projectile.
 */
#include "Game/Match/Weapons/WeaponTasks/MultiFireTask.h"

#include "Game/Match/Towers/TowerStatModifier.h"
#include "Game/Match/Weapons/WeaponTasks/Projectile.h"
#include "Platform/Shared/MathHelper.h"

#include "tests/Game/Match/Weapons/WeaponTasks/RecordingTask.h"
#include "tests/Game/Match/Weapons/WeaponTasks/TaskWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

class MultiFireTest : public testing::Test
{
protected:
    // Member initialisers run before the constructor body, so m_starts already exists here
    // although it is declared after m_world.
    MultiFireTest() { m_world.children.push_back(std::make_unique<CRecordingTask>(m_starts, 0)); }

    CMultiFireTask *Make(std::int32_t count, float offset, float increment)
    {
        auto *task = m_world.Bind(new CMultiFireTask);
        task->m_fireCount = count;
        task->m_initialOffset = offset;
        task->m_angleIncrement = increment;
        return task;
    }

    // Atan2 gives negative angles for the lower half turn; adding 360 before the modulo maps -20
    // to 340 and keeps 0 at 0.
    std::vector<long> Angles() const
    {
        std::vector<long> angles;
        for (const STaskStart &start : *m_starts)
        {
            // In [0, 360), rounded.
            const long degrees = std::lround(MathHelper::RadiansToDegrees(
                static_cast<float>(MathHelper::Atan2(start.direction.y, start.direction.x))));
            angles.push_back((degrees + 360) % 360);
        }
        return angles;
    }

    STaskWorld m_world;
    std::shared_ptr<std::vector<STaskStart>> m_starts = std::make_shared<std::vector<STaskStart>>();
};

TEST_F(MultiFireTest, ThreeVolleysFanOutWhateverTheDirection)
{
    CMultiFireTask *task = Make(3, -20.0f, 20.0f);
    // With aiming off, the fire direction of 90 degrees is ignored and the fan lies around 0: -20,
    // 0 and 20.
    task->m_aimAtTarget = false;
    task->FireAt(nullptr, {100.0f, 100.0f}, {0.0f, 1.0f});
    EXPECT_EQ(Angles(), (std::vector<long> {340, 0, 20}));
    m_world.Step();
    EXPECT_TRUE(task->IsTerminated());
}

TEST_F(MultiFireTest, AModifiedCountKeepsTheFanWidth)
{
    CTowerStatModifier more;
    more.m_extraCount.addend = 2.0f;
    m_world.tower.m_modifierStack.AddModifier(more);
    CMultiFireTask *task = Make(3, 0.0f, 20.0f);
    task->m_aimAtTarget = false;
    task->FireAt(nullptr, {100.0f, 100.0f}, {1.0f, 0.0f});
    // The width is count times increment, 3 * 20 = 60. Five shots have four gaps, so the increment
    // becomes 60 / 4 = 15.
    EXPECT_FLOAT_EQ(task->m_angleIncrement, 15.0f);
    EXPECT_EQ(Angles(), (std::vector<long> {0, 15, 30, 45, 60}));
}

TEST_F(MultiFireTest, OffsetsTurnWithTheAimPlusAQuarter)
{
    CMultiFireTask *task = Make(1, 0.0f, 0.0f);
    task->m_offsets = {{10.0f, 0.0f}};
    task->m_offsetAngles = {0.0f};
    // The aim is at 90 degrees and a quarter turn is added, so the offset (10, 0) turns by 180 to
    // (-10, 0) and the shot starts at x = 90.
    task->FireAt(nullptr, {100.0f, 100.0f}, {0.0f, 1.0f});
    ASSERT_EQ(m_starts->size(), 1u);
    EXPECT_NEAR((*m_starts)[0].position.x, 90.0f, 1e-4f);
    EXPECT_NEAR((*m_starts)[0].position.y, 100.0f, 1e-4f);
}

TEST_F(MultiFireTest, DelayedVolleysComeOneAtATimeAndReaddTheAim)
{
    CMultiFireTask *task = Make(4, 0.0f, 0.0f);
    // A tenth of a second is about six steps, so the 21 steps of the loop leave room for all four
    // volleys.
    task->m_shotDelay = 0.1f;
    task->FireAt(nullptr, {100.0f, 100.0f}, {0.0f, 1.0f});
    std::vector<int> volleysPerStep;
    for (int step = 0; step < 21 && !task->IsTerminated(); ++step)
    {
        const std::size_t before = m_starts->size();
        m_world.Step();
        volleysPerStep.push_back(static_cast<int>(m_starts->size() - before));
    }
    for (const int volleys : volleysPerStep)
        EXPECT_LE(volleys, 1);
    // The increment is 0, yet each volley adds the aim of 90 degrees once more: 90, 180, 270, then
    // 360, which reads as 0.
    EXPECT_EQ(Angles(), (std::vector<long> {90, 180, 270, 0}));
}

TEST_F(MultiFireTest, AcquiredTargetsAreNeverPickedTwiceInOneShot)
{
    m_world.weapon->m_properties.targetRange = 100.0f;
    CZorb *a = m_world.Place(STaskWorld::kRed, {110.0f, 100.0f});
    CZorb *b = m_world.Place(STaskWorld::kRed, {130.0f, 100.0f});
    CMultiFireTask *task = Make(3, 0.0f, 0.0f);
    task->m_acquireTarget = true;
    task->FireAt(nullptr, {100.0f, 100.0f}, {1.0f, 0.0f});

    ASSERT_EQ(m_starts->size(), 2u);
    EXPECT_EQ((*m_starts)[0].target, a);
    EXPECT_EQ((*m_starts)[1].target, b);
    EXPECT_EQ(task->m_fireCount, 0); // no Zorb left: the last volley is dropped
    EXPECT_EQ(task->m_acquiredTargets, (std::set<std::uint32_t> {a->GetId(), b->GetId()}));
    // The default filter must be back in place after the shot, or later searches would still run
    // under the one used for picking.
    EXPECT_EQ(m_world.zorbs.GetFilter(), &m_world.zorbs.GetDefaultFilter());
}

TEST_F(MultiFireTest, MarkedShotsShareOneIdAndCountTheirTargetAsHit)
{
    auto projectile = std::make_unique<CProjectile>();
    projectile->m_typeIndex = CProjectile::kProjectileType;
    // Without the recorder m_starts stays empty, so the shots are looked up in the world's task
    // list.
    m_world.children.clear();
    m_world.children.push_back(std::move(projectile));
    CZorb *red = m_world.Place(STaskWorld::kRed, {150.0f, 100.0f});
    CZorb *varo = m_world.Place(STaskWorld::kVARO, {150.0f, 200.0f});
    for (CZorb *target : {red, varo})
    {
        SCOPED_TRACE(target == red ? "small target" : "VARO-class target");
        // Shots of the first pass may still be in the list; starting from its earlier size picks
        // out those of this pass.
        const std::size_t first = m_world.tasks.m_objects.size();
        CMultiFireTask *task = Make(2, 0.0f, 10.0f);
        task->m_markIDForProjectiles = true;
        task->FireAt(target, {100.0f, 100.0f}, {1.0f, 0.0f});
        std::vector<CProjectile *> shots;
        for (std::size_t i = first; i < m_world.tasks.m_objects.size(); ++i)
        {
            // The list can hold other kinds of task too, so only projectiles are collected.
            if (auto *shot = dynamic_cast<CProjectile *>(m_world.tasks.m_objects[i]))
                shots.push_back(shot);
        }
        ASSERT_EQ(shots.size(), 2u);
        EXPECT_EQ(shots[0]->m_projectileId, task->m_markId);
        EXPECT_EQ(shots[1]->m_projectileId, task->m_markId);
        // No step has run, so the hit was noted at firing and not by a collision.
        EXPECT_TRUE(shots[0]->HasHit(*target));
        EXPECT_TRUE(shots[1]->HasHit(*target));
    }
}
} // namespace
