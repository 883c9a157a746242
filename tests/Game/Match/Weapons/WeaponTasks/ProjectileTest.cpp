/*
 * Runs CProjectile in a small task world and checks when it hits, what a hit costs in pierce and
 * what makes it end. A hit starts the child prototypes, and the recording children write to a
 * shared log, so the tests read hits from that log and the remaining pierce from m_numPersists.
 * Fire covers the common setup; tests that need other fields build the projectile by hand, because
 * these are set before FireAt. Some tests step the world, while others call the handlers or send
 * events directly.
 */
#include "Game/Match/Weapons/WeaponTasks/Projectile.h"

#include "Game/Match/Events/RoundEvents.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Weapons/WeaponTasks/ApplyDamageTask.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskMovement.h"

#include "tests/Game/Match/Weapons/WeaponTasks/RecordingTask.h"
#include "tests/Game/Match/Weapons/WeaponTasks/TaskWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// A side with one recording child prototype (tag 0) and a "Once" projectile of radius 15.
class ProjectileTest : public testing::Test
{
protected:
    ProjectileTest() { AddChild(0); }

    // A child's place in this list is its index, which m_tasksToProcessOnTerminate refers to. Tags
    // are given in the same order, so tag and index agree.
    void AddChild(int tag) { m_world.children.push_back(std::make_unique<CRecordingTask>(m_starts, tag)); }

    // Binds a projectile without a movement, so it stays at the given point unless a test moves
    // it.
    CProjectile *Fire(std::int32_t pierce, CVec2 at, CZorb *target = nullptr)
    {
        auto *projectile = m_world.Bind(new CProjectile);
        projectile->m_collisionType = CProjectile::kCollideOnce;
        projectile->m_radius = 15.0f;
        projectile->m_numPersists = pierce;
        projectile->FireAt(target, at, {1.0f, 0.0f});
        return projectile;
    }

    // Gives the targets in start order. With the single child of the fixture, one entry stands for
    // one hit.
    std::vector<CZorb *> HitZorbs() const
    {
        std::vector<CZorb *> hit;
        for (const STaskStart &start : *m_starts)
            hit.push_back(start.target);
        return hit;
    }

    STaskWorld m_world;
    std::shared_ptr<std::vector<STaskStart>> m_starts = std::make_shared<std::vector<STaskStart>>();
};

TEST_F(ProjectileTest, PierceOneHitsTheFirstZorbOfTheWalkAndEnds)
{
    // Cells are 20 wide: the Zorb listed first stands in a later column than the other.
    CZorb *later = m_world.Place(STaskWorld::kRed, {108.0f, 100.0f});
    // 88 / 20 falls in column 4 and 108 / 20 in column 5, and both centres lie within 15 of the
    // projectile at 100. The walk goes by column, not by the order of placing.
    CZorb *earlier = m_world.Place(STaskWorld::kRed, {88.0f, 100.0f});
    CProjectile *projectile = Fire(1, {100.0f, 100.0f});

    m_world.Step();

    EXPECT_EQ(HitZorbs(), std::vector<CZorb *> {earlier});
    // The single pierce is spent on the first hit, so the second Zorb is not recorded even though
    // it is touching.
    EXPECT_TRUE(projectile->IsTerminated());
    EXPECT_TRUE(earlier->IsInHitList(projectile->m_projectileId));
    EXPECT_FALSE(later->IsInHitList(projectile->m_projectileId));
}

TEST_F(ProjectileTest, AVAROHitUnderOnceCoversItsChildren)
{
    CZorb *varo = m_world.Place(STaskWorld::kVARO, {100.0f, 100.0f});
    CProjectile *projectile = Fire(5, {100.0f, 100.0f});
    m_world.Step();
    ASSERT_EQ(HitZorbs(), std::vector<CZorb *> {varo});
    // The id is kept on the projectile instead, and that list is what later shields the Zorb's
    // children.
    EXPECT_EQ(projectile->m_hitLargeZorbIds, std::vector<std::uint32_t> {varo->GetId()});
    EXPECT_FALSE(varo->IsInHitList(projectile->m_projectileId)); // VARO-class Zorbs keep no ring entry

    CZorb *child = m_world.Place(STaskWorld::kRed, {100.0f, 100.0f});
    child->m_ancestorIds.Add(varo->GetId());
    // Moves the parent well away from the projectile, so that the next step can touch just the
    // child, which names the parent as its ancestor.
    varo->SetPosition(400.0f, 300.0f);
    m_world.Rebuild();
    m_world.Step();
    EXPECT_EQ(HitZorbs().size(), 1u);
    // The parent's hit took 5 down to 4; the child started nothing and cost nothing.
    EXPECT_EQ(projectile->m_numPersists, 4);
}

// Moves its owner by a fixed step each update.
class CJumpMovement : public CWeaponTaskMovement
{
public:
    explicit CJumpMovement(CVec2 step) : CWeaponTaskMovement(0), m_step(step) {}
    CWeaponTaskMovement *Clone() const override { return new CJumpMovement(*this); }
    // Ignores the elapsed time, so one update is one whole jump whatever the step length. The
    // movement must have its owner before it is updated.
    void Update(const float &) override { m_pOwner->SetPosition(m_pOwner->GetPosition() + m_step); }

private:
    CVec2 m_step;
};

TEST_F(ProjectileTest, AFastProjectileHitsWhatItPassedThroughInOneStep)
{
    CZorb *zorb = m_world.Place(STaskWorld::kRed, {200.0f, 100.0f}, 0.0f, 5.0f);
    auto *projectile = m_world.Bind(new CProjectile);
    projectile->m_collisionType = CProjectile::kCollideOnce;
    projectile->m_radius = 2.0f;
    projectile->m_numPersists = 1;
    // The centres are 10 apart before the jump and 20 after it, with a projectile radius of 2, so
    // testing the end points alone would miss the Zorb. Collision runs before movement within a
    // step, which is why the hit shows up one step later.
    projectile->SetMovement(std::make_unique<CJumpMovement>(CVec2(30.0f, 0.0f)));
    projectile->FireAt(nullptr, {190.0f, 100.0f}, {1.0f, 0.0f});

    m_world.Step(); // not touching at the start; the flight jumps past the Zorb
    EXPECT_TRUE(HitZorbs().empty());
    EXPECT_FLOAT_EQ(projectile->GetPosition().x, 220.0f);
    m_world.Step(); // not touching at 220 either, but the segment 190..220 crosses it
    EXPECT_EQ(HitZorbs(), std::vector<CZorb *> {zorb});
}

TEST_F(ProjectileTest, OnlyPastCutOffUnderOnceStillRecordsTheZorbItTouched)
{
    CZorb *zorb = m_world.Place(STaskWorld::kRed, {100.0f, 100.0f});
    auto *projectile = m_world.Bind(new CProjectile);
    projectile->m_collisionType = CProjectile::kCollideOnce;
    projectile->m_radius = 15.0f;
    projectile->m_numPersists = 3;
    // Until the cut-off is passed, a touch starts no child and costs no pierce, but it does enter
    // the Zorb's hit list.
    projectile->m_onlyCollidePastCutOff = true;
    projectile->FireAt(nullptr, {100.0f, 100.0f}, {1.0f, 0.0f});

    m_world.Step();
    EXPECT_TRUE(HitZorbs().empty());
    EXPECT_TRUE(zorb->IsInHitList(projectile->m_projectileId));
    // Passes the cut-off. The Zorb is still touching, but its earlier entry in the hit list keeps
    // it from being hit now.
    projectile->OnMovementFinished();
    m_world.Step();
    EXPECT_TRUE(HitZorbs().empty());
    EXPECT_EQ(projectile->m_numPersists, 3);
}

TEST_F(ProjectileTest, ABlockedDamageHitEndsThePierce)
{
    auto damage = std::make_unique<CApplyDamageTask>();
    damage->m_typeIndex = CProjectile::kDamageType;
    damage->m_damageType = 4;
    m_world.children.clear();
    m_world.children.push_back(std::move(damage));
    CZorb *lead = m_world.Place(STaskWorld::kLead, {100.0f, 100.0f});
    // Matches the damage type of the child, so the hit is blocked. A blocked hit takes all the
    // pierce, 5 to 0, where a normal one would leave 4.
    lead->m_damageImmunity = 4;
    CProjectile *projectile = Fire(5, {100.0f, 100.0f});

    m_world.Step();
    EXPECT_EQ(projectile->m_numPersists, 0);
    EXPECT_TRUE(projectile->IsTerminated());
}

TEST_F(ProjectileTest, RoundEndGrowthIsCappedUnsigned)
{
    struct Case
    {
        const char *name;
        std::int32_t pierce, grow, cap;
        std::int32_t expected;
        bool ends;
    };
    // The new pierce is the smaller of pierce + growth and the cap, compared as unsigned numbers:
    // 4 + 2 = 6 is cut to 5. A cap of 0 leaves nothing, which ends the projectile. Unlimited
    // pierce, -1, is the largest unsigned value, so it drops to the cap of 7.
    const Case cases[] = {
        {"grows to the cap", 4, 2, 5, 5, false},
        {"grows under the cap", 1, 2, 5, 3, false},
        {"no cap zeroes it", 4, 2, 0, 0, true},
        {"unlimited becomes the cap", -1, 0, 7, 7, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CProjectile *projectile = Fire(c.pierce, {400.0f, 300.0f});
        projectile->m_numPersists = c.pierce;
        projectile->m_growsOnRoundEnd = true;
        projectile->m_amountToGrow = c.grow;
        projectile->m_maxGrowth = c.cap;
        // Called directly rather than sent as an event, so the projectiles of earlier cases do not
        // take part.
        projectile->HandleRoundEnded(CRoundEndedEvent(1, 30.0f));
        EXPECT_EQ(projectile->m_numPersists, c.expected);
        EXPECT_EQ(projectile->IsTerminated(), c.ends);
    }
}

TEST_F(ProjectileTest, EventsEndItWhenAsked)
{
    auto *projectile = m_world.Bind(new CProjectile);
    projectile->m_numPersists = 1;
    projectile->m_removeOnRoundEnd = true;
    projectile->m_terminateOnTowerRemoved = true;
    projectile->FireAt(nullptr, {0.0f, 0.0f}, {1.0f, 0.0f});
    // A removal that names another tower, here none, must not end the projectile; the next event
    // names its own tower and does.
    m_world.events.SendEvent(new CTowerRemovedEvent(nullptr, true));
    EXPECT_FALSE(projectile->IsTerminated());
    m_world.events.SendEvent(new CTowerRemovedEvent(&m_world.tower, true));
    EXPECT_TRUE(projectile->IsTerminated());

    // The first projectile has already ended, so the round end needs a fresh one.
    auto *other = m_world.Bind(new CProjectile);
    other->m_numPersists = 1;
    other->m_removeOnRoundEnd = true;
    other->FireAt(nullptr, {0.0f, 0.0f}, {1.0f, 0.0f});
    m_world.events.SendEvent(new CRoundEndedEvent(1, 30.0f));
    EXPECT_TRUE(other->IsTerminated());
}

TEST_F(ProjectileTest, TerminateStartsTheListedChildrenUnlessPierceIsLeft)
{
    // Becomes index 1, the one index listed below. Tag 0 must therefore never turn up in the
    // results.
    AddChild(1);
    struct Case
    {
        const char *name;
        bool onlyOnZero;
        std::int32_t pierce;
        std::vector<int> expected;
    };
    // With the flag off, the pierce left does not matter. With it on, the listed children start
    // only when the pierce is exactly spent.
    const Case cases[] = {
        {"always", false, 2, {1}},
        {"only at zero, pierce left", true, 2, {}},
        {"only at zero, spent", true, 0, {1}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        m_starts->clear();
        CProjectile *projectile = Fire(c.pierce, {400.0f, 300.0f});
        m_starts->clear(); // collision templates are made, not started, at fire time
        projectile->m_numPersists = c.pierce;
        projectile->m_tasksToProcessOnTerminate = {1};
        projectile->m_onlyFireTerminateTasksOnZeroPersists = c.onlyOnZero;
        projectile->Terminate();
        std::vector<int> tags;
        for (const STaskStart &start : *m_starts)
            tags.push_back(start.tag);
        EXPECT_EQ(tags, c.expected);
    }
}

TEST_F(ProjectileTest, WithoutCollisionTheChildrenStartWhereTheMovementEnds)
{
    CZorb *zorb = m_world.Place(STaskWorld::kRed, {100.0f, 100.0f});
    auto *projectile = m_world.Bind(new CProjectile);
    projectile->m_collisionType = CProjectile::kCollideNone;
    projectile->m_radius = 15.0f;
    projectile->m_numPersists = 1;
    projectile->FireAt(zorb, {100.0f, 100.0f}, {1.0f, 0.0f});
    // The projectile lies right on the Zorb, yet without collision the step starts nothing.
    m_world.Step();
    EXPECT_TRUE(m_starts->empty());

    // Moved away from where it was fired, to show that the children start at the current position
    // while keeping the target passed to FireAt.
    projectile->SetPosition({120.0f, 90.0f});
    projectile->OnMovementFinished();
    ASSERT_EQ(m_starts->size(), 1u);
    EXPECT_EQ((*m_starts)[0].target, zorb);
    EXPECT_EQ((*m_starts)[0].position, CVec2(120.0f, 90.0f));
    EXPECT_TRUE(projectile->m_pastCutOff);
}

TEST_F(ProjectileTest, PierceGraphicsTakeTheHighestLevelNotAbove)
{
    CProjectile projectile;
    // As read: ascending by level.
    projectile.m_graphicsAtPierceLevels = {{1, 1.0f}, {3, 0.5f}, {5, 0.0f}};
    // Pierce 4 takes the entry for level 3, giving 0.5. Pierce 0 and -1 lie below the lowest
    // level; as they come after the case that sets 1.0, they also show that the time goes back to
    // 0 and does not keep its last value.
    const std::pair<std::int32_t, float> cases[] = {{4, 0.5f}, {5, 0.0f}, {1, 1.0f}, {0, 0.0f}, {-1, 0.0f}};
    for (const auto &[pierce, time] : cases)
    {
        projectile.m_numPersists = pierce;
        projectile.UpdatePierceGraphic();
        EXPECT_FLOAT_EQ(projectile.m_animationTime, time) << "pierce " << pierce;
    }
}

TEST_F(ProjectileTest, FiredCopiesTakeIdsOfTheirSide)
{
    CProjectile prototype;
    // The clone draws its id from the side's counter, so the prototype needs its side before it is
    // copied. The counter is raised before use, which makes the first id 1.
    prototype.m_pSide = &m_world.side;
    const std::unique_ptr<CWeaponTask> first(prototype.Clone());
    const std::unique_ptr<CWeaponTask> second(prototype.Clone());
    EXPECT_EQ(static_cast<CProjectile &>(*first).m_projectileId, 1u);
    EXPECT_EQ(static_cast<CProjectile &>(*second).m_projectileId, 2u);
    EXPECT_EQ(m_world.side.lastProjectileId, 2u);
}
} // namespace
