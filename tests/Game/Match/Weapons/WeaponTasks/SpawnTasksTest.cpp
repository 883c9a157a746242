/*
 * Checks two tasks that act on newly spawned Zorbs. The modifier task ends as soon as it is fired
 * and leaves a request with the Zorb manager, and an entry on waiting waves it affects, so those
 * tests look at the managers. The watch task stays alive, listens for spawn events and fires its
 * children at the new Zorb. Its tests spawn Zorbs by event and read the log shared by the probe
 * clones.
 */
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Waves/ZorbSetInfo.h"
#include "Game/Match/Weapons/WeaponTasks/ApplyZorbSpawnModifierTask.h"
#include "Game/Match/Weapons/WeaponTasks/TaskWorld.h"
#include "Game/Match/Weapons/WeaponTasks/ZorbSpawnedEventWeaponTask.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
struct SSpawnStart
{
    CZorb *target;
    CVec2 position;
    CVec2 direction;
    float value;
};

// A child that notes where it was fired and the value it was handed.
class CSpawnProbe : public CWeaponTask
{
public:
    explicit CSpawnProbe(std::shared_ptr<std::vector<SSpawnStart>> log) : m_log(std::move(log)) {}
    CWeaponTask *Clone() const override { return new CSpawnProbe(*this); }
    // The parent hands over the value before it fires the child; a logged -1 would mean that it
    // had not.
    void SetValue(float value) override { m_value = value; }
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override
    {
        m_log->push_back({target, position, direction, m_value});
    }

private:
    // The clone carries the value along and writes to the same log as its prototype.
    CSpawnProbe(const CSpawnProbe &other) : CWeaponTask(other), m_log(other.m_log), m_value(other.m_value) {}

    std::shared_ptr<std::vector<SSpawnStart>> m_log;
    float m_value = -1.0f;
};

class SpawnTasksTest : public ::testing::Test
{
protected:
    SpawnTasksTest() { m_world.side.roundManager = &m_rounds; }

    // A fresh Zorb of the type, not yet on the side.
    CZorb *Make(std::uint32_t type)
    {
        CZorb *zorb = m_world.Place(type, CVec2(7.0f, 8.0f));
        // Takes the Zorb off the list again, so the caller holds a loose pointer and has to put it
        // back on the side.
        m_world.zorbs.m_objects.pop_back();
        return zorb;
    }

    // The task's fields must be set by the caller beforehand, as firing turns them into a request
    // and ends the task in the same call.
    CApplyZorbSpawnModifierTask *FireModifier(CApplyZorbSpawnModifierTask *task)
    {
        m_world.Bind(task)->FireAt(nullptr, CVec2(), CVec2());
        EXPECT_TRUE(task->IsTerminated());
        return task;
    }

    // Steps the Zorb manager alone; this is where used up and timed out modifiers are removed.
    void StepZorbs(float dt)
    {
        GameTime time;
        time.elapsed = dt;
        m_world.zorbs.Process(time);
    }

    // Declared before the world, whose side points to it, so it is destroyed after the world.
    CRoundManager m_rounds;
    STaskWorld m_world;
};

TEST_F(SpawnTasksTest, ModifierDefaultsChangeNothingButTheirTime)
{
    const CApplyZorbSpawnModifierTask task;
    // Factors of 1 leave health, speed, interval and cost as they are. The argument comes back as
    // the request's id.
    const SZorbSpawnRequest request = task.MakeRequest(7);
    EXPECT_EQ(request.count, -1);
    EXPECT_EQ(request.remainingTime, 12.0f);
    EXPECT_EQ(request.appliesTo, 0);
    EXPECT_TRUE(request.everyLayer);
    EXPECT_EQ(request.healthFactor, 1.0f);
    EXPECT_EQ(request.speedFactor, 1.0f);
    EXPECT_EQ(request.intervalFactor, 1.0f);
    EXPECT_EQ(request.costFactor, 1.0f);
    EXPECT_EQ(request.upgradeLimit, 16384);
    EXPECT_EQ(request.id, 7);
}

TEST_F(SpawnTasksTest, ModifierPersistingThreeChangesThreeZorbsThenEnds)
{
    auto *task = new CApplyZorbSpawnModifierTask;
    task->m_persists = 3;
    task->m_healthMultiplier = 2.0f;
    task->m_affects = CApplyZorbSpawnModifierTask::kAffectsNatural;
    std::vector<CZorb *> spawned;
    for (int i = 0; i < 4; ++i)
        spawned.push_back(Make(STaskWorld::kRed));
    FireModifier(task);
    ASSERT_EQ(m_world.zorbs.GetSpawnModifiers().size(), 1u);
    // The modifier works as Zorbs are added, not as they are made: the first three go from health
    // 1 to 2, and the fourth finds the count used up.
    for (CZorb *zorb : spawned)
        m_world.zorbs.AddZorb(zorb, false, false);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(spawned[static_cast<std::size_t>(i)]->m_maxHealth, i < 3 ? 2.0f : 1.0f) << i;
    StepZorbs(STaskWorld::kStep);
    EXPECT_TRUE(m_world.zorbs.GetSpawnModifiers().empty());
}

TEST_F(SpawnTasksTest, ModifiersOfZeroTimeEndAtTheNextStepAndIdsDiffer)
{
    for (int i = 0; i < 2; ++i)
    {
        auto *task = new CApplyZorbSpawnModifierTask;
        // A time of zero does not drop the request at once. It can still act on Zorbs added before
        // the manager's next step.
        task->m_duration = 0.0f;
        task->m_affects = CApplyZorbSpawnModifierTask::kAffectsPlayerSent;
        FireModifier(task);
    }
    // A reference to the manager's own list, so the check after the step sees the change.
    const std::vector<SZorbSpawnRequest> &live = m_world.zorbs.GetSpawnModifiers();
    ASSERT_EQ(live.size(), 2u);
    EXPECT_NE(live[0].id, live[1].id);
    StepZorbs(STaskWorld::kStep);
    EXPECT_TRUE(live.empty());
}

TEST_F(SpawnTasksTest, ModifierStretchesOnlyTheWaitingWavesItAffects)
{
    SZorbSetInfo set;
    set.zorbType = STaskWorld::kRed;
    set.quantity = 2;
    set.interval = 0.5f;
    // Queues a wave that has not begun, for the modifiers below to find.
    m_rounds.SendZorbWave(1, set, false, false, false, false);
    const std::uint32_t affects[] = {0, CApplyZorbSpawnModifierTask::kAffectsNatural,
                                     CApplyZorbSpawnModifierTask::kAffectsPlayerSent};
    for (const std::uint32_t bits : affects)
    {
        auto *task = new CApplyZorbSpawnModifierTask;
        task->m_affects = bits;
        task->m_intervalMultiplier = 3.0f;
        task->m_duration = 5.0f;
        FireModifier(task);
    }
    const std::vector<SWaveSpawnModifier> &entries = m_rounds.GetIncomingQueue().at(0)->GetSpawnModifiers();
    // Three modifiers were fired but just one reached the wave. The id check below shows it was
    // the last, the one for player-sent Zorbs.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].gapMultiplier, 3.0f);
    EXPECT_EQ(entries[0].secondsLeft, 5.0f);
    EXPECT_EQ(entries[0].id, m_world.zorbs.GetSpawnModifiers().back().id);
}

TEST_F(SpawnTasksTest, ModifierWithoutAZorbManagerEnds)
{
    // The task must cope with a side that has no manager: it ends all the same, as FireModifier
    // checks, and leaves no request.
    m_world.side.zorbManager = nullptr;
    FireModifier(new CApplyZorbSpawnModifierTask);
    EXPECT_TRUE(m_world.zorbs.GetSpawnModifiers().empty());
}

class SpawnWatchTest : public SpawnTasksTest
{
protected:
    SpawnWatchTest() { m_world.children.push_back(std::make_unique<CSpawnProbe>(m_log)); }

    // Both settings go in before FireAt, which starts the listening. The default of -1 sets no
    // limit on the number of spawns.
    CZorbSpawnedEventWeaponTask *Watch(float duration, std::int32_t spawnsLeft = -1)
    {
        auto *task = new CZorbSpawnedEventWeaponTask;
        task->m_duration = duration;
        task->m_spawnsLeft = spawnsLeft;
        m_world.Bind(task)->FireAt(nullptr, CVec2(), CVec2());
        return task;
    }

    CZorb *Spawn(std::uint32_t type)
    {
        CZorb *zorb = Make(type);
        // Puts the Zorb on the list directly and sends the event by hand, so a test controls
        // exactly which spawns the watch hears of.
        m_world.zorbs.m_objects.push_back(zorb);
        m_world.events.SendEvent(new CZorbSpawnedEvent(zorb, false, false));
        return zorb;
    }

    std::shared_ptr<std::vector<SSpawnStart>> m_log = std::make_shared<std::vector<SSpawnStart>>();
};

TEST_F(SpawnWatchTest, FiresTheChildrenAtEachMatchingSpawn)
{
    CZorbSpawnedEventWeaponTask *task = Watch(4.0f);
    task->FireAt(nullptr, CVec2(), CVec2()); // a second start changes nothing
    // Set after firing and still obeyed, so the filter is consulted when a spawn arrives and not
    // copied at the start.
    task->m_targetingFilter.SetEntry(STargetingFilterEntry::kConditionList,
                                     {CZorbTargetingFilter::kKindType, STaskWorld::kRed, STargetingFilterEntry::kInclude});
    CZorb *red = Spawn(STaskWorld::kRed);
    Spawn(STaskWorld::kBlue);
    ASSERT_EQ(m_log->size(), 1u);
    EXPECT_EQ((*m_log)[0].target, red);
    EXPECT_EQ((*m_log)[0].position, CVec2(7.0f, 8.0f));
    EXPECT_EQ((*m_log)[0].direction, CVec2(0.0f, 0.0f));
    EXPECT_EQ((*m_log)[0].value, 4.0f);
    // The blue Zorb fired no child but was counted as well: -1 - 2 = -3. Going further below zero
    // does not end the watch.
    EXPECT_EQ(task->m_spawnsLeft, -3);
    // Holds no Zorb between spawns, so nothing is left pointing at one that may since be gone.
    EXPECT_EQ(task->m_currentZorb, nullptr);

    m_world.Step(2.0f);
    EXPECT_FALSE(task->IsTerminated());
    // 2 + 2 reaches the duration of 4, and the matching red Zorb that follows must no longer fire
    // anything.
    m_world.Step(2.0f);
    EXPECT_TRUE(task->IsTerminated());
    Spawn(STaskWorld::kRed);
    EXPECT_EQ(m_log->size(), 1u);
}

TEST_F(SpawnWatchTest, WithoutDurationHandlesOnlySpawnsBeforeItsFirstStep)
{
    // A duration of 0 does not end the watch when it is fired but at its first step, so a spawn in
    // between still counts.
    CZorbSpawnedEventWeaponTask *task = Watch(0.0f);
    Spawn(STaskWorld::kRed);
    EXPECT_EQ(m_log->size(), 1u);
    m_world.Step();
    EXPECT_TRUE(task->IsTerminated());
    Spawn(STaskWorld::kRed);
    EXPECT_EQ(m_log->size(), 1u);
}

TEST_F(SpawnWatchTest, EndsWhenItsSpawnsAreUsedAndCopiesOnlyItsSettings)
{
    CZorbSpawnedEventWeaponTask *task = Watch(10.0f, 2);
    Spawn(STaskWorld::kRed);
    EXPECT_FALSE(task->IsTerminated());

    // Copied in the middle of a watch with one of its two spawns used. The duration carries over,
    // but the copy is not watching and its count is back at -1, so running state does not leak
    // into it.
    std::unique_ptr<CWeaponTask> copy {task->Clone()};
    auto *watch = static_cast<CZorbSpawnedEventWeaponTask *>(copy.get());
    EXPECT_FALSE(watch->m_watching);
    EXPECT_EQ(watch->m_spawnsLeft, -1);
    EXPECT_EQ(watch->m_duration, 10.0f);

    Spawn(STaskWorld::kRed);
    EXPECT_TRUE(task->IsTerminated());
    EXPECT_EQ(m_log->size(), 2u); // the copy listens to nothing
}
} // namespace
