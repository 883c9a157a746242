/*
 * Checks a weapon from its timers through Fire to the tasks it starts and their children. Fire
 * asks the side's task source for clones of the enabled tasks, binds them to weapon and tower, and
 * starts them; the side's task manager then holds them and moves them on with each Step. A probe
 * source and probe task stand in for real ones and record what they are given. The closing tests
 * cover round events, hand-fired weapons that join late, and the nesting of Zorb filters.
 */
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"

#include "Events/EventManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Platform/Shared/GameTime.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr float kWeaponStep = 1.0f / 60.0f;

// A task that records where it was started.
class CProbeTask : public CWeaponTask
{
public:
    // Copies the whole task, so a clone keeps the id by which the tests recognise its prototype.
    CWeaponTask *Clone() const override { return new CProbeTask(*this); }
    // Only records its arguments and never ends the task, so a probe lives until a test terminates
    // it, its parent ends or the manager is cleared.
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override
    {
        ++m_starts;
        m_target = target;
        m_position = position;
        m_direction = direction;
    }

    int m_id = 0;
    int m_starts = 0;
    CZorb *m_target = nullptr;
    CVec2 m_position;
    CVec2 m_direction;
};

// Top-level prototypes 0, 1, 2 and, under each, two children (ids 10 * (i + 1) and 10 * (i + 1) + 1, the
// second ending with its parent).
class CProbeSource : public IWeaponTaskSource
{
public:
    CProbeSource()
    {
        for (int i = 0; i < 3; ++i)
        {
            m_top[i].m_id = i;
            m_top[i].m_address = STaskAddress(0, {i});
        }
    }
    // Hands out clones and keeps the prototypes unstarted. The source applies the weapon's filter
    // itself, so a disabled task is never created.
    void GetWeaponTasks(CWeapon *weapon, std::vector<CWeaponTask *> &list) override
    {
        for (int i = 0; i < 3; ++i)
        {
            if (weapon->m_subtaskFilter.Passes(i))
            {
                list.push_back(m_top[i].Clone());
                // Only the side is set here. The weapon and tower the tests find on live tasks
                // were therefore bound by the weapon when it fired.
                list.back()->m_pSide = weapon->GetSide();
            }
        }
    }
    void GetSubTasks(CWeaponTask *task, std::vector<CWeaponTask *> &list, const CEnabledSubtaskFilter *filter) override
    {
        // A filter passed in takes precedence; without one the task's own filter decides.
        const CEnabledSubtaskFilter &children = filter != nullptr ? *filter : task->m_subtaskFilter;
        // The cast holds because this source makes nothing but probe tasks.
        const int parent = static_cast<CProbeTask *>(task)->m_id;
        for (int i = 0; i < 2; ++i)
        {
            if (!children.Passes(i))
                continue;
            auto *child = new CProbeTask;
            // Parent 0 gets children 10 and 11, parent 2 gets 30 and 31, so an id tells both
            // parent and position.
            child->m_id = 10 * (parent + 1) + i;
            child->m_pSide = task->m_pSide;
            // Only the second child is tied to its parent. The first has no parent link and
            // outlives it, which lets one test show both fates.
            child->m_terminateWithParent = i == 1;
            if (child->m_terminateWithParent)
                child->SetParentTask(task);
            list.push_back(child);
        }
    }

    CProbeTask m_top[3];
};

// A side with its event and task managers, and a tower at (100, 100) with one active weapon.
class CWeaponCoreTest : public testing::Test
{
protected:
    CWeaponCoreTest()
    {
        m_tasks.SetSide(&m_events, nullptr);
        m_side.eventManager = &m_events;
        m_side.weaponTaskManager = &m_tasks;
        m_side.taskSource = &m_source;
        m_tower.SetPosition(100.0f, 100.0f);
        m_weapon = new CWeapon(nullptr);
        m_weapon->SetSide(&m_side);
        // Lets the timing tests fire without placing a Zorb.
        m_weapon->m_properties.requiresTargetToFire = false;
        auto *slot = new CWeaponSlot(m_weapon);
        // Slot and weapon have separate active flags, and the fixture sets both.
        slot->m_active = true;
        m_weapon->AttachToTower(&m_tower, true);
        m_weapon->m_isActive = true;
        m_tower.m_weaponSlots.push_back(slot);
    }
    // Live tasks point at the tower and the weapon, and the tower is destroyed before the task
    // manager because it is declared after it. Clearing here ends the tasks while everything they
    // point at still exists.
    ~CWeaponCoreTest() override { m_tasks.Clear(); }

    void Step()
    {
        GameTime time;
        time.elapsed = kWeaponStep;
        m_tasks.Process(time);
    }
    std::vector<CProbeTask *> Live() const
    {
        std::vector<CProbeTask *> live;
        // Tasks come in the order they were started, which the tests rely on when they index the
        // result.
        for (CWeaponTask *task : m_tasks.GetObjects())
            live.push_back(static_cast<CProbeTask *>(task));
        return live;
    }

    CEventManager m_events;
    CWeaponTaskManager m_tasks;
    CProbeSource m_source;
    SWeaponTaskSide m_side;
    CTowerIdAllocator m_ids;
    CBaseTower m_tower {m_ids};
    CWeapon *m_weapon = nullptr;
};

TEST_F(CWeaponCoreTest, DelayAndCooldownFireAtTheExpectedSteps)
{
    struct Case
    {
        float fireDelay;
        float cooldown;
        float cooldownMultiplier; // through the tower's modifiers
        std::vector<int> steps;   // the steps (from 1) that fired, among the first 300
    };
    // Step 1 starts the delay. Summed in float, 30 steps of 1/60 s reach 0.5 s but 60 steps fall just short of
    // 1 s, so a 1 s cooldown ends in its 61st step; the next delay starts in the step the cooldown ends.
    const Case cases[] = {
        {0.5f, 1.0f, 1.0f, {31, 122, 213}},
        {0.5f, 1.0f, 0.5f, {31, 91, 151, 211}},
        {0.0f, 0.0f, 1.0f, {2, 4, 6}},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.cooldownMultiplier);
        // Modifiers accumulate, so the stack is replaced before each case; otherwise the halved
        // cooldown would carry into the last one.
        m_tower.m_modifierStack = CModifierStack();
        if (test.cooldownMultiplier != 1.0f)
        {
            CTowerStatModifier faster;
            faster.m_stats[CTowerStatModifier::kStat_Cooldown].multiplier = test.cooldownMultiplier;
            m_tower.m_modifierStack.AddModifier(faster);
        }
        m_weapon->m_properties.fireDelayTime = test.fireDelay;
        m_weapon->m_properties.cooldownTime = test.cooldown;
        // Drops the state and timer left by the case before, so that step 1 starts a new delay.
        m_weapon->EnterReady();
        std::vector<int> fired;
        for (int step = 1; step <= 300 && fired.size() < test.steps.size(); ++step)
        {
            if (m_weapon->Update(kWeaponStep))
                fired.push_back(step);
        }
        EXPECT_EQ(fired, test.steps);
    }
}

TEST_F(CWeaponCoreTest, FireStartsBoundClonesOfTheEnabledTasks)
{
    CZorb target;
    // The tower stands at (100, 100), so the direction handed to the tasks is (30, -40): the plain
    // difference, not a unit vector.
    target.SetPosition(130.0f, 60.0f);
    m_weapon->m_pTarget = &target;
    m_weapon->DisableTopLevelTask(65); // 65 mod 64: task 1
    CTowerStatModifier slower;
    slower.m_stats[CTowerStatModifier::kStat_Cooldown].multiplier = 2.0f;
    m_tower.m_modifierStack.AddModifier(slower);
    CTowerStatModifier firstShot;
    // An addend applied after the tower's multiplier: a cooldown of 1 becomes 1 * 2 + 1 = 3 for
    // shot 0, and 1 * 2 = 2 for the shots after it.
    firstShot.m_stats[CTowerStatModifier::kStat_Cooldown].addend = 1.0f;
    m_weapon->AddShotModifier(0, firstShot);

    ASSERT_TRUE(m_weapon->Fire(&m_tower));
    const std::vector<CProbeTask *> live = Live();
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0]->m_id, 0);
    EXPECT_EQ(live[1]->m_id, 2);
    for (CProbeTask *task : live)
    {
        EXPECT_EQ(task->m_pWeapon, m_weapon);
        EXPECT_EQ(task->GetTower(), &m_tower);
        EXPECT_EQ(task->m_pSide, &m_side);
        EXPECT_EQ(task->m_starts, 1);
        EXPECT_EQ(task->m_target, &target);
        EXPECT_FLOAT_EQ(task->m_position.x, 100.0f);
        EXPECT_FLOAT_EQ(task->m_direction.x, 30.0f);
        EXPECT_FLOAT_EQ(task->m_direction.y, -40.0f);
        // The tower's modifiers, then the shot modifier of shot 0.
        EXPECT_FLOAT_EQ(task->m_modifiers.ModifyCooldown(1.0f), 3.0f);
    }
    EXPECT_EQ(m_weapon->m_liveTasks.size(), 2u);
    live[1]->m_typeIndex = 5;
    std::vector<CWeaponTask *> ofType;
    // Collects from the weapon's own live tasks, by a type index set on just one of them.
    m_weapon->CollectActiveTasksOfType(5, ofType);
    EXPECT_EQ(ofType, (std::vector<CWeaponTask *> {live[1]}));

    // Shot 1 no longer takes the first-shot modifier; "TaskLimit" 2 then stops the third shot.
    ASSERT_TRUE(m_weapon->Fire(&m_tower));
    // Index 2 is the first task of the second shot, after the two tasks of the first.
    EXPECT_FLOAT_EQ(Live()[2]->m_modifiers.ModifyCooldown(1.0f), 2.0f);
    // The limit counts live tasks, not shots: two shots of two tasks have reached 4. The refused
    // shot is not counted either, so the number fired stays 2.
    m_weapon->m_properties.taskLimit = 4;
    EXPECT_FALSE(m_weapon->Fire(&m_tower));
    EXPECT_EQ(m_weapon->GetShotsFired(), 2);
    m_weapon->EnableTopLevelTask(1);
    // A limit of -1 means no limit. With task 1 enabled again the shot adds three tasks to the
    // four alive, making 7.
    m_weapon->m_properties.taskLimit = -1;
    ASSERT_TRUE(m_weapon->Fire(&m_tower));
    EXPECT_EQ(Live().size(), 7u);
}

TEST_F(CWeaponCoreTest, TasksOutliveTheirWeaponAndKeepTheTower)
{
    ASSERT_TRUE(m_weapon->Fire(&m_tower));
    // Emptying the slot destroys the weapon, so its tasks must have their weapon pointer cleared.
    // They keep the tower, which is still there.
    m_tower.m_weaponSlots[0]->ClearWeapon();
    for (CProbeTask *task : Live())
    {
        EXPECT_EQ(task->m_pWeapon, nullptr);
        EXPECT_EQ(task->GetTower(), &m_tower);
    }
    // Processing must work without a weapon, and losing it does not end the tasks.
    Step();
    EXPECT_EQ(Live().size(), 3u);
}

TEST_F(CWeaponCoreTest, ChildrenInheritAndEndTheStepAfterTheirParent)
{
    // Leaves one task per shot, so that the parent is sure to be the first live task.
    m_weapon->DisableTopLevelTask(1);
    m_weapon->DisableTopLevelTask(2);
    ASSERT_TRUE(m_weapon->Fire(&m_tower));
    Step(); // the fired task joins the walk
    CProbeTask *parent = Live()[0];
    parent->m_canSeeCamo = true;
    CTowerStatModifier camoSight;
    // The pair switches the override on and gives it the value false. The modifier must therefore
    // win over the m_canSeeCamo set just above.
    camoSight.m_flags[CTowerStatModifier::kFlag_CanTargetCamo] = {true, false};
    parent->m_modifiers.AddModifier(camoSight);
    // Both children start at the given position and direction, not at the parent's; the return
    // value is the number started.
    EXPECT_EQ(parent->StartChildTasks(nullptr, CVec2(5.0f, 6.0f), CVec2(1.0f, 0.0f)), 2u);
    Step();
    std::vector<CProbeTask *> live = Live();
    ASSERT_EQ(live.size(), 3u);
    for (std::size_t i = 1; i < 3; ++i)
    {
        EXPECT_EQ(live[i]->m_pWeapon, m_weapon);
        EXPECT_EQ(live[i]->GetTower(), &m_tower);
        EXPECT_FLOAT_EQ(live[i]->m_position.y, 6.0f);
        EXPECT_FALSE(live[i]->CanSeeCamo()) << "the inherited snapshot takes the sight away";
    }
    EXPECT_EQ(live[2]->GetParentTask(), parent);

    // Terminate only marks the task. The manager deletes it in its next step, and its tied child
    // is marked then and deleted one step later.
    parent->Terminate();
    Step(); // step N + 1: the parent is deleted, its tied child told
    live = Live();
    ASSERT_EQ(live.size(), 2u);
    EXPECT_FALSE(live[0]->IsTerminated());
    EXPECT_TRUE(live[1]->IsTerminated());
    Step(); // step N + 2: the tied child goes
    EXPECT_EQ(Live().size(), 1u);
}

TEST_F(CWeaponCoreTest, WithoutASideTheShotIsOnlyCounted)
{
    // The task source is reached through the side, so without one there is nothing to start. The
    // shot still succeeds and counts.
    m_weapon->SetSide(nullptr);
    EXPECT_TRUE(m_weapon->Fire(&m_tower));
    EXPECT_EQ(m_weapon->GetShotsFired(), 1);
    EXPECT_TRUE(Live().empty());
    CProbeTask orphan;
    EXPECT_EQ(orphan.StartChildTasks(nullptr, CVec2(), CVec2()), 0u);
}

TEST_F(CWeaponCoreTest, RoundEventsReachTheWeapon)
{
    m_weapon->m_properties.allowFiringOnlyOnRoundStart = true;
    m_weapon->m_properties.maxShots = 4;
    // The event does not carry the length of the round, so the weapon asks its side for it: 20 s
    // over 4 shots gives a cooldown of 5 s.
    m_side.roundLength = [] { return 20.0f; };
    m_weapon->AttachToTower(&m_tower, true);
    m_events.SendEvent(new CRoundStartedEvent(1));
    EXPECT_TRUE(m_weapon->IsRoundInProgress());
    EXPECT_FLOAT_EQ(m_weapon->m_properties.cooldownTime, 5.0f);
    EXPECT_EQ(m_weapon->m_state, CWeapon::kCoolingDown);
    m_weapon->Fire(&m_tower);
    // Raising the cap from 4 to 8 after one shot must scale the count to 1 * 8 / 4 = 2 and the
    // cooldown to 20 / 8 = 2.5 s.
    m_weapon->m_properties.maxShots = 8;
    CTowerIdAllocator otherIds;
    CBaseTower other(otherIds);
    // totalAmmo holds the negated cap of the last calculation. That it still reads -4 shows the
    // upgrade of another tower was ignored.
    m_events.SendEvent(new CTowerUpgradedEvent(&other, 0, false));
    EXPECT_EQ(m_weapon->m_properties.totalAmmo, -4) << "another tower's upgrade";
    m_events.SendEvent(new CTowerUpgradedEvent(&m_tower, 0, false));
    EXPECT_EQ(m_weapon->GetShotsFired(), 2);
    EXPECT_FLOAT_EQ(m_weapon->m_properties.cooldownTime, 2.5f);
    m_events.SendEvent(new CRoundEndedEvent(1, 20.0f));
    EXPECT_FALSE(m_weapon->IsRoundInProgress());
}

// Searches nested in event handlers put back the filter of the search around them.
// A hand-fired weapon that joins the side while a round runs (its tower placed or upgraded then) knows the
// round runs: fired by hand it goes off and cools down in that round, not at the next round's start.
TEST_F(CWeaponCoreTest, AHandFiredWeaponJoiningDuringARoundFiresInThatRound)
{
    CRoundManager rounds;
    m_side.roundManager = &rounds;
    for (const bool running : {false, true})
    {
        SCOPED_TRACE(running);
        // Set before the weapon attaches. No start event is sent in this test, so the weapon can
        // learn of the running round only by asking the round manager.
        rounds.SetRoundRunning(running);
        auto *ability = new CWeapon(nullptr);
        ability->SetSide(&m_side);
        ability->m_properties.manuallyFired = true;
        ability->m_properties.requiresTargetToFire = false;
        ability->m_properties.cooldownTime = 30.0f;
        // The slot owns the weapon and lives for one pass, so each pass starts with a new weapon
        // and count.
        CWeaponSlot slot(ability);
        ability->AttachToTower(&m_tower, true);
        EXPECT_EQ(ability->IsRoundInProgress(), running);
        // The call succeeds in both passes. The difference shows in the Update below: it fires in
        // a running round, and otherwise the weapon keeps waiting.
        ASSERT_TRUE(ability->FireManually());
        const float dt = kWeaponStep;
        ability->Update(dt);
        EXPECT_EQ(ability->m_state, running ? CWeapon::kCoolingDown : CWeapon::kWaiting);
        EXPECT_EQ(ability->GetShotsFired(), running ? 1 : 0);
    }
}

TEST(ZorbFilterScope, RestoresTheFilterItFound)
{
    CZorbManager zorbs;
    CZorbTargetingFilter outer;
    CZorbTargetingFilter inner;
    // Remembered instead of assumed to be null, since the manager may start with a filter of its
    // own.
    CZorbTargetingFilter *const standard = zorbs.GetFilter();
    {
        const CZorbFilterScope outerScope(zorbs, &outer);
        EXPECT_EQ(zorbs.GetFilter(), &outer);
        {
            // Scopes must end in reverse order of creation, which C++ blocks guarantee: each puts
            // back the filter it found, so the inner one restores &outer and not the standard
            // filter.
            const CZorbFilterScope innerScope(zorbs, &inner);
            EXPECT_EQ(zorbs.GetFilter(), &inner);
        }
        EXPECT_EQ(zorbs.GetFilter(), &outer);
    }
    EXPECT_EQ(zorbs.GetFilter(), standard);
}
} // namespace
