/*
 * Checks effects that carry a weapon and fire it when they are applied, when their Zorb pops, or
 * to spread to Zorbs behind. The fixture wires one side by address, with the task source asked for
 * tasks at each shot, so its counter shows whether a weapon fired. Most tests put effects on loose
 * Zorbs and compare that counter, while the spreading test needs Zorbs placed in the manager and a
 * source that returns real tasks. Copies made with Clone stand for an effect passed on to another
 * Zorb, and they carry its remaining counts along.
 */
#include "Game/Match/StatusEffects/ViralFrostStatusEffect.h"
#include "Game/Match/StatusEffects/WeaponStatusEffect.h"

#include "Events/EventManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Towers/TowerSide.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/ApplyStatusEffectTask.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Game/Match/Zorbs/ZorbInfo.h"
#include "Platform/Shared/GameTime.h"
#include "Support/TestZorbs.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr std::uint64_t kIceShardsBit = 512;
constexpr std::uint64_t kGlueOnTrackBit = 4;
constexpr std::uint32_t kPlainZorb = 2;

// Counts the shots of weapons on the side; with a depth, each fires one viral-frost task.
struct SViralSource final : IWeaponTaskSource
{
    void GetWeaponTasks(CWeapon *, std::vector<CWeaponTask *> &list) override
    {
        // Counted before the depth test, so a shot shows up even when it yields no task.
        ++shots;
        if (depth < 0)
            return;
        // The task is handed over through the list; this source keeps no pointer to it and does
        // not delete it.
        auto *task = new CApplyStatusEffectTask;
        task->m_status = CViralFrostStatusEffect::kType;
        task->m_duration = 3.0f;
        task->m_viralDepth = depth;
        task->m_pSide = side;
        list.push_back(task);
    }
    void GetSubTasks(CWeaponTask *, std::vector<CWeaponTask *> &, const CEnabledSubtaskFilter *) override {}

    std::int32_t depth = -1; // none: shots fire no task
    int shots = 0;
    const SWeaponTaskSide *side = nullptr;
};

// A tower whose slots each hold a weapon, on a side with a Zorb and weapon-task manager.
class WeaponStatusEffectTest : public testing::Test
{
protected:
    WeaponStatusEffectTest()
    {
        SZorbManagerSide zorbSide;
        zorbSide.events = &m_events;
        m_zorbManager.SetSide(zorbSide);
        m_tasks.SetSide(&m_events, &m_round);
        m_side.eventManager = &m_events;
        m_side.zorbManager = &m_zorbManager;
        m_side.weaponTaskManager = &m_tasks;
        m_side.taskSource = &m_source;
        m_source.side = &m_side;
        m_towerSide.eventManager = &m_events;
        m_towerSide.zorbManager = &m_zorbManager;
        m_tower.SetSide(&m_towerSide);
        m_info.type = kPlainZorb;
        m_info.radius = 10.0f;
        m_info.initialHealth = 1.0f;
    }

    ~WeaponStatusEffectTest() override
    {
        // Tasks are cleared before the Zorbs, and both while the events, the tower and the side
        // still exist, since members are destroyed only after this body has run.
        m_tasks.Clear();
        m_zorbManager.Clear();
    }

    // Adds to the slots already there, so a caller that needs an exact count must empty the list
    // first.
    void GiveSlots(std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            auto *weapon = new CWeapon(nullptr);
            weapon->SetSide(&m_side);
            weapon->AttachToTower(&m_tower, false);
            m_tower.m_weaponSlots.push_back(new CWeaponSlot(weapon));
        }
    }

    // A Zorb of the side at a distance along a straight track on y = 0.
    CZorb *Place(float distance)
    {
        auto *zorb = new CZorb;
        zorb->m_pInfo = &m_info;
        zorb->SetDistance(distance);
        zorb->SetPosition(distance, 0.0f);
        m_zorbManager.m_objects.push_back(zorb);
        // No time elapses in this pass, so placing a Zorb does not use up the duration of an
        // effect.
        GameTime time;
        time.elapsed = 0.0f;
        m_zorbManager.Process(time);
        return zorb;
    }

    // The weapon is attached to the tower but put in no slot; the effect alone owns it. For the
    // last argument, -1 sets no limit on reapplies.
    std::unique_ptr<CWeaponStatusEffect> Carrying(std::uint32_t fireMode, std::int32_t persist, std::int32_t delay,
                                                  std::int32_t maxReapplies)
    {
        auto weapon = std::make_unique<CWeapon>(nullptr);
        weapon->SetSide(&m_side);
        weapon->AttachToTower(&m_tower, false);
        return std::make_unique<CWeaponStatusEffect>(kIceShardsBit, fireMode, std::move(weapon), persist, delay,
                                                     maxReapplies);
    }

    CEventManager m_events;
    std::int32_t m_round = 1;
    // Must stay above the tower, whose initialiser uses it: members are built in the order of
    // declaration.
    CTowerIdAllocator m_ids;
    CBaseTower m_tower {m_ids}; // outlives the effects, which hold it
    STowerSide m_towerSide;
    CZorbManager m_zorbManager;
    CWeaponTaskManager m_tasks;
    SViralSource m_source;
    SWeaponTaskSide m_side;
    SZorbInfo m_info;
    CTestZorbs m_zorbs;
};

TEST_F(WeaponStatusEffectTest, TheCarriedWeaponComesFromItsSlotAndAMissingSlotGivesNoEffect)
{
    struct Case
    {
        const char *name;
        std::uint64_t status;
        std::size_t slots;
        bool created;
    };
    // Each pair tries one slot too few and then just enough, which pins the slot used: index 2 for
    // glue on track, 3 for ice shards and 4 for viral frost.
    const Case cases[] = {
        {"glue on track, two slots", kGlueOnTrackBit, 2, false},
        {"glue on track, three slots", kGlueOnTrackBit, 3, true},
        {"ice shards, three slots", kIceShardsBit, 3, false},
        {"ice shards, four slots", kIceShardsBit, 4, true},
        {"viral frost, four slots", CViralFrostStatusEffect::kType, 4, false},
        {"viral frost, five slots", CViralFrostStatusEffect::kType, 5, true},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        // Slots of the previous case are deleted and the list emptied, so that the tower has
        // exactly the number under test. The Zorb of that case is already gone, as it lived inside
        // the loop body.
        for (CWeaponSlot *slot : m_tower.m_weaponSlots)
            delete slot;
        m_tower.m_weaponSlots.clear();
        GiveSlots(test.slots);
        std::unique_ptr<CZorb> zorb = m_zorbs.Make(kPlainZorb);
        CApplyStatusEffectTask task;
        task.m_status = test.status;
        task.m_fireMode = 0;
        task.m_viralDepth = 1;
        task.m_duration = 1.0f;
        task.SetTower(&m_tower);
        task.ApplyTo(zorb.get());
        EXPECT_EQ(zorb->HasStatusEffect(test.status), test.created);
    }
}

TEST_F(WeaponStatusEffectTest, ApplyDelayAndReappliesCountAlongTheFamily)
{
    // Delay 1: the first application fires nothing, the copy on a child fires.
    std::unique_ptr<CZorb> parent = m_zorbs.Make(kPlainZorb);
    auto delayed = Carrying(CWeaponStatusEffect::kFireOnApply, CStatusEffect::kNoPersistLimit, 1, -1);
    // Taken before the move, and still valid afterwards because the parent Zorb now owns the same
    // object.
    CWeaponStatusEffect *first = delayed.get();
    parent->AddStatusEffect(std::move(delayed), false, false);
    EXPECT_EQ(m_source.shots, 0);
    std::unique_ptr<CZorb> child = m_zorbs.Make(kPlainZorb);
    // Cloned after the first application has used up the delay of 1, so the copy fires as soon as
    // it is applied.
    child->AddStatusEffect(std::unique_ptr<CStatusEffect>(first->Clone()), false, false);
    auto *copy = static_cast<CWeaponStatusEffect *>(child->GetStatusEffect(kIceShardsBit));
    EXPECT_EQ(m_source.shots, 1);
    // The copied weapon must aim at the Zorb that now carries it, not at the parent.
    EXPECT_EQ(copy->GetWeapon().m_pTarget, child.get());

    // Two reapplies: two fire, the third copy is used up and finishes at its first step.
    std::unique_ptr<CZorb> a = m_zorbs.Make(kPlainZorb);
    auto capped = Carrying(CWeaponStatusEffect::kFireOnApply, CStatusEffect::kNoPersistLimit, 0, 2);
    CWeaponStatusEffect *onA = capped.get();
    a->AddStatusEffect(std::move(capped), false, false);
    EXPECT_EQ(onA->GetShotsLeft(), 1);
    // The counter runs on from the first half, which left it at 1: a makes it 2, b makes it 3, and
    // c leaves it there.
    EXPECT_EQ(m_source.shots, 2);
    std::unique_ptr<CZorb> b = m_zorbs.Make(kPlainZorb);
    b->AddStatusEffect(std::unique_ptr<CStatusEffect>(onA->Clone()), false, false);
    auto *onB = static_cast<CWeaponStatusEffect *>(b->GetStatusEffect(kIceShardsBit));
    EXPECT_EQ(onB->GetShotsLeft(), 0);
    EXPECT_EQ(m_source.shots, 3);
    std::unique_ptr<CZorb> c = m_zorbs.Make(kPlainZorb);
    c->AddStatusEffect(std::unique_ptr<CStatusEffect>(onB->Clone()), false, false);
    EXPECT_EQ(m_source.shots, 3);
    // Steps the Zorb and not the effect, because it is the Zorb that takes a finished effect off.
    c->Process(CTestZorbs::kStep);
    EXPECT_FALSE(c->HasStatusEffect(kIceShardsBit));
}

TEST_F(WeaponStatusEffectTest, FireOnPopOnlyForAPopThatHappenedUnderTheEffect)
{
    for (bool poppedBefore : {false, true})
    {
        SCOPED_TRACE(poppedBefore ? "already popped" : "popped later");
        std::unique_ptr<CZorb> zorb = m_zorbs.Make(kPlainZorb);
        zorb->m_popped = poppedBefore;
        // The source is shared by both rounds, so the count must start again from zero.
        m_source.shots = 0;
        zorb->AddStatusEffect(Carrying(CWeaponStatusEffect::kFireOnPop, CStatusEffect::kNoPersistLimit, 0, -1), false,
                              false);
        // Popped in both rounds by now. The effect can tell them apart only by what it noted about
        // the Zorb when it was applied.
        zorb->m_popped = true;
        zorb->CountDownLayerEffects(false);
        // The effect comes off either way, so the shot count is the only difference between the
        // rounds.
        EXPECT_FALSE(zorb->HasStatusEffect(kIceShardsBit));
        EXPECT_EQ(m_source.shots, poppedBefore ? 0 : 1);
    }
}

TEST_F(WeaponStatusEffectTest, ViralFrostSpreadsBackwardsOneDepthAtATime)
{
    // Viral frost takes its weapon from the fifth slot, so fewer slots would give no effect to
    // spread.
    GiveSlots(5);
    m_source.depth = 9; // overwritten by the spreading effect
    CZorb *front = Place(100.0f);
    CZorb *middle = Place(96.0f);
    CZorb *rear = Place(93.0f); // the rear-most within 8 of the front one
    CZorb *last = Place(87.0f);
    CZorb *apart = Place(40.0f);
    // A clone is carried, so the slot keeps its own weapon and the effect can own and delete the
    // copy.
    auto frost = std::make_unique<CViralFrostStatusEffect>(std::unique_ptr<CWeapon>(
                                                               m_tower.m_weaponSlots[4]->GetWeapon()->Clone()),
                                                           2, 3.0f);
    front->AddStatusEffect(std::move(frost), false, false);

    // From 100 the reach of 8 ends at 92: the Zorbs at 96 and 93 are inside and the one at 87 is
    // not. The frost goes to 93 and passes over 96.
    front->Process(CTestZorbs::kStep);
    ASSERT_TRUE(rear->HasStatusEffect(CViralFrostStatusEffect::kType));
    EXPECT_FALSE(middle->HasStatusEffect(CViralFrostStatusEffect::kType));
    auto *second = static_cast<CViralFrostStatusEffect *>(rear->GetStatusEffect(CViralFrostStatusEffect::kType));
    // One less than the 2 it came from, and not the 9 set in the source.
    EXPECT_EQ(second->m_viralDepth, 1u);
    // The copy gets the time the front effect had left after its own step, so the spread does not
    // start a fresh 3 s.
    EXPECT_FLOAT_EQ(second->m_timeRemaining, 3.0f - CTestZorbs::kStep);

    // From 93 the reach ends at 85, so the Zorb at 87 is now inside.
    rear->Process(CTestZorbs::kStep);
    ASSERT_TRUE(last->HasStatusEffect(CViralFrostStatusEffect::kType));
    auto *third = static_cast<CViralFrostStatusEffect *>(last->GetStatusEffect(CViralFrostStatusEffect::kType));
    EXPECT_EQ(third->m_viralDepth, 0u);
    // At depth 0 the frost is gone after one step and goes no further.
    last->Process(CTestZorbs::kStep);
    EXPECT_FALSE(last->HasStatusEffect(CViralFrostStatusEffect::kType));
    EXPECT_FALSE(apart->HasStatusEffect(CViralFrostStatusEffect::kType));
    // The front frost is gone after its second step, long before its 3 s are over.
    front->Process(CTestZorbs::kStep);
    EXPECT_FALSE(front->HasStatusEffect(CViralFrostStatusEffect::kType));
}
}

namespace
{
// An effect given no weapon is finished at once and does nothing through its life, nor does its copy.
TEST_F(WeaponStatusEffectTest, AnEffectWithoutAWeaponIsFinishedAtOnce)
{
    CZorb *zorb = Place(100.0f);
    // Both fire modes are set, so applying and removing would each be an occasion to fire if there
    // were a weapon.
    CWeaponStatusEffect effect(kIceShardsBit, CWeaponStatusEffect::kFireOnApply | CWeaponStatusEffect::kFireOnRemove,
                               nullptr, 2, 0, -1);
    EXPECT_TRUE(effect.m_finished);
    // The owner is set by hand because the effect lives on the stack and must not be handed to a
    // Zorb, which would take ownership of it.
    effect.m_pOwner = zorb;
    effect.OnApply();
    effect.Update(0.1f);
    effect.OnRemove();
    EXPECT_EQ(m_source.shots, 0);
    const std::unique_ptr<CStatusEffect> copy(effect.Clone());
    EXPECT_TRUE(copy->m_finished);
}
} // namespace
