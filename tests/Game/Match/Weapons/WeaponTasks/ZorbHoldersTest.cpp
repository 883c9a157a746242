/*
 * Checks that a Zorb held by several weapon tasks and status effects at once comes back into play
 * whichever of them lets go first. The fixture drives side 0 of a two-sided world; a table of
 * holders is run pair by pair, each pair ended in both orders, and the Zorb's hold counters must
 * be back at zero afterwards. Two smaller tests work on CZorbHolds alone, and the last one carries
 * a held Zorb to side 1 and pops it there. Terminated tasks are deleted by their manager, so tests
 * that keep raw task pointers rely on an observer that nulls them in time.
 */
#include "Game/Match/StatusEffects/HoldZorbStatusEffect.h"
#include "Game/Match/StatusEffects/MoveOnCurveStatusEffect.h"
#include "Game/Match/StatusEffects/ShredZorb.h"
#include "Game/Match/StatusEffects/VacStatusEffect.h"
#include "Game/Match/Towers/TowerSide.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/EffectTask.h"
#include "Game/Match/Weapons/WeaponTasks/Harpoon.h"
#include "Game/Match/Weapons/WeaponTasks/ReturnToSenderMovement.h"
#include "Game/Match/Weapons/WeaponTasks/TransferGameTask.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSpriteDefinition.h"
#include "tests/Game/Match/Weapons/WeaponTasks/TransferWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace ZorbHoldersTest
{
constexpr float kLaneY = STransferWorld::kLaneY;

// Side 0 holds the Zorbs and may carry them to side 1. Side 0's tower stands on a side with events and carries a weapon slot, as effects from towers need.
class ZorbHoldersTest : public testing::Test
{
protected:
    ZorbHoldersTest()
    {
        m_towerSide.eventManager = &m_own.events;
        m_own.tower.SetSide(&m_towerSide);
        m_own.tower.SetSeed(77);
        // The slot owns the weapon and deletes it, so the fixture keeps no pointer to it.
        m_own.tower.m_weaponSlots.push_back(new CWeaponSlot(new CWeapon(nullptr)));
        m_sprite.animation = std::make_unique<CAnimationSystem>(nullptr);
        m_sprite.animation->SetLength(1.0f);
    }

    // The pointer returned here dangles once the task has ended and its manager has stepped again.
    // Callers that keep it across steps register it with an STaskEnds.
    CHarpoon *Harpoon(CZorb &zorb)
    {
        auto *harpoon = m_own.Bind(new CHarpoon);
        harpoon->m_numPersists = 5;
        auto drag = std::make_unique<CReturnToSenderMovement>();
        drag->m_startOnTarget = true;
        drag->m_returnSpeed = 1.0f;
        // The movement is moved away here, so its settings have to be made before this call.
        harpoon->SetMovement(std::move(drag));
        harpoon->FireAt(&zorb, {0.0f, kLaneY}, {1.0f, 0.0f});
        return harpoon;
    }

    CEffectTask *FollowingEffect(CZorb &zorb)
    {
        auto *effect = m_own.Bind(new CEffectTask);
        effect->m_pDefinition = &m_sprite;
        // Without an end of its own the effect keeps its hold until the test terminates it.
        effect->m_loopForever = true;
        effect->m_followTarget = true;
        effect->FireAt(&zorb, CVec2(), CVec2(1.0f, 0.0f));
        return effect;
    }

    CTransferGameTask *Transfer(CZorb &zorb)
    {
        auto *transfer = m_own.Bind(new CTransferGameTask);
        transfer->FireAt(&zorb, CVec2(), CVec2());
        return transfer;
    }

    template <class TEffect>
    void Offer(CZorb &zorb, std::unique_ptr<TEffect> effect)
    {
        // The source tower is set first, because the effect pointer is empty once it has been
        // moved into the Zorb.
        effect->SetSourceTower(&m_own.tower);
        zorb.AddStatusEffect(std::move(effect), false, false);
    }

    // One step of side 0's tasks, then of the Zorb.
    void Step(CZorb &zorb)
    {
        // Tasks run first, so the Zorb's own step already sees the holds they took or gave back.
        m_own.Step();
        zorb.Process(STaskWorld::kStep);
    }

    static void ExpectInPlay(const CZorb &zorb)
    {
        // The counters are checked besides the queries, so a leaked hold shows up with its number;
        // the streamed value tells which kind it was.
        for (const EZorbHold kind : {EZorbHold::kCaptured, EZorbHold::kUntargetable, EZorbHold::kExternallyMoved,
                                     EZorbHold::kStopped})
            EXPECT_EQ(zorb.GetHoldCount(kind), 0) << static_cast<int>(kind);
        EXPECT_FALSE(zorb.IsCaptured());
        EXPECT_TRUE(zorb.IsTargetable());
        EXPECT_FALSE(zorb.IsExternallyMoved());
        EXPECT_FALSE(zorb.IsStopped());
    }

    STransferWorld m_world;
    // Both references point into m_world, which therefore has to be declared before them.
    STaskWorld &m_own = m_world.own;
    STaskWorld &m_other = m_world.other;
    STowerSide m_towerSide;
    SCompoundSprite m_sprite;
};

// Clears the slots of tasks the side reports terminated, while they are still alive: the manager deletes them
// in its next step.
struct STaskEnds : CObserver<CWeaponTasksTerminatedEvent>
{
    void HandleEvent(CWeaponTasksTerminatedEvent *event, bool &) override
    {
        // Tasks are matched by address, and every slot holding an ended task is nulled, even if
        // two slots hold the same one.
        for (CWeaponTask *ended : *event->m_tasks)
            for (CWeaponTask **slot : slots)
                if (*slot == ended)
                    *slot = nullptr;
    }
    // Addresses of the test's own pointers, not copies of them, so that they can be nulled from
    // here. The pointers must stay in place for as long as events can arrive.
    std::vector<CWeaponTask **> slots;
};

// A holder takes its holds on the Zorb when started and gives them back when ended.
struct SHolder
{
    const char *name;
    std::function<void(ZorbHoldersTest &, CZorb &)> start;
    std::function<void(CZorb &)> end;
};

class CHolderTable : public ZorbHoldersTest
{
protected:
    // Tasks get one slot of m_tasks each (0, 1 and 2), so two different tasks can be held at the
    // same time. Status effects need no slot.
    std::vector<SHolder> Holders()
    {
        // The Zorb took ownership of the effect, so it is ended by its type instead of through a
        // pointer.
        const auto removing = [](std::uint64_t type) { return [type](CZorb &zorb) { zorb.RemoveStatusEffects(type); }; };
        // The slot is captured by reference because the table is built before any task exists.
        // When the holder is ended, the lambda reads the slot as it is then, and does nothing if
        // the task has already ended by itself.
        const auto terminating = [](CWeaponTask *&task) {
            return [&task](CZorb &) {
                if (task != nullptr)
                    task->Terminate();
            };
        };
        return {
            {"harpoon", [this](ZorbHoldersTest &, CZorb &zorb) { m_tasks[0] = Harpoon(zorb); }, terminating(m_tasks[0])},
            {"following effect", [this](ZorbHoldersTest &, CZorb &zorb) { m_tasks[1] = FollowingEffect(zorb); },
             terminating(m_tasks[1])},
            {"shred", [this](ZorbHoldersTest &, CZorb &zorb) { Offer(zorb, std::make_unique<CShredZorb>(nullptr, 3, false, 100.0f, 50.0f)); },
             removing(CShredZorb::kType)},
            {"curve", [this](ZorbHoldersTest &, CZorb &zorb) { Offer(zorb, std::make_unique<CMoveOnCurveStatusEffect>(100.0f, 0.0f)); },
             removing(CMoveOnCurveStatusEffect::kType)},
            {"hold", [this](ZorbHoldersTest &, CZorb &zorb) {
                 Offer(zorb, std::make_unique<CHoldZorbStatusEffect>(CHoldZorbStatusEffect::kType, 0, 100.0f));
             },
             removing(CHoldZorbStatusEffect::kType)},
            {"vacuum", [this](ZorbHoldersTest &, CZorb &zorb) { Offer(zorb, std::make_unique<CVacStatusEffect>(0, 100.0f)); },
             removing(CVacStatusEffect::kType)},
            {"transfer", [this](ZorbHoldersTest &, CZorb &zorb) { m_tasks[2] = Transfer(zorb); }, terminating(m_tasks[2])},
        };
    }

    CHolderTable()
    {
        for (CWeaponTask *&slot : m_tasks)
            m_ends.slots.push_back(&slot);
        // Subscribed before the test body starts its first task, so no termination is missed.
        m_ends.Subscribe(&m_own.events);
    }

    CWeaponTask *m_tasks[3] = {nullptr, nullptr, nullptr};
    STaskEnds m_ends;
};

TEST_F(CHolderTable, EveryPairOfHoldersInEitherOrderLeavesTheZorbInPlay)
{
    const std::vector<SHolder> holders = Holders();
    for (const SHolder &first : holders)
    {
        for (const SHolder &second : holders)
        {
            // A holder is not paired with itself: a second task would overwrite the slot of the
            // first, which could then no longer be ended. Seven holders give 7 * 6 ordered pairs,
            // and two ways to end each make 84 rounds.
            if (&first == &second)
                continue;
            for (const bool firstEndsFirst : {true, false})
            {
                SCOPED_TRACE(std::string(first.name) + " then " + second.name +
                             (firstEndsFirst ? ", first ends first" : ", second ends first"));
                // Empty slots at the start of a round keep a pointer from the previous round from
                // being terminated.
                m_tasks[0] = m_tasks[1] = m_tasks[2] = nullptr;
                CZorb *zorb = m_own.Place(STaskWorld::kRed, CVec2(-600.0f, kLaneY));
                first.start(*this, *zorb);
                Step(*zorb);
                second.start(*this, *zorb);
                Step(*zorb);
                (firstEndsFirst ? first : second).end(*zorb);
                // The step between the two ends lets the manager delete the first task while the
                // second holder still has the Zorb.
                Step(*zorb);
                (firstEndsFirst ? second : first).end(*zorb);
                // Whatever the holders left behind (a throw back onto the path) runs out.
                for (int step = 0; step < 600; ++step)
                    Step(*zorb);
                ExpectInPlay(*zorb);
                // Tasks are cleared before the Zorbs, as a task may still point at one.
                m_own.tasks.Clear();
                m_own.zorbs.Clear();
            }
        }
    }
}

TEST_F(ZorbHoldersTest, HoldsAreCountedAndAHolderGivesBackOnlyItsOwnOnce)
{
    CZorb *zorb = m_own.Place(STaskWorld::kRed, CVec2());
    CZorbHolds first;
    CZorbHolds second;
    first.Take(*zorb, EZorbHold::kCaptured);
    // Taking the same kind again through one holder adds nothing, so the three calls count 1 + 1 =
    // 2.
    first.Take(*zorb, EZorbHold::kCaptured);
    second.Take(*zorb, EZorbHold::kCaptured);
    EXPECT_EQ(zorb->GetHoldCount(EZorbHold::kCaptured), 2) << "a holder holds a kind once";
    first.ReleaseAll(*zorb);
    // The first call took the count from 2 to 1. If the repeated one lowered it again, the second
    // holder's hold would be lost.
    first.ReleaseAll(*zorb);
    EXPECT_TRUE(zorb->IsCaptured()) << "the other holder still holds it";
    second.ReleaseAll(*zorb);
    EXPECT_FALSE(zorb->IsCaptured());
    // The count stops at zero. A count of -1 would swallow the next holder's hold.
    zorb->ReleaseHold(EZorbHold::kCaptured);
    EXPECT_EQ(zorb->GetHoldCount(EZorbHold::kCaptured), 0) << "a release with none held does nothing";
}

TEST_F(ZorbHoldersTest, HoldsTakenBeforeTheZorbDroppedThemAreNotGivenBackAfter)
{
    CZorb *zorb = m_own.Place(STaskWorld::kRed, CVec2());
    CZorbHolds left;
    CZorbHolds carrier;
    left.Take(*zorb, EZorbHold::kExternallyMoved);
    // The Zorb forgets its holds here, but the holder is not told and still has its release to
    // make.
    zorb->DropHolds();
    carrier.Take(*zorb, EZorbHold::kExternallyMoved);
    // The count is 1 and belongs to the carrier. A release that just counted down would free the
    // Zorb under it.
    left.ReleaseAll(*zorb);
    EXPECT_TRUE(zorb->IsExternallyMoved()) << "the old holder cannot give back the new holder's hold";
    carrier.ReleaseAll(*zorb);
    EXPECT_FALSE(zorb->IsExternallyMoved());
}

// The harpoon and the following effect keep the Zorb by id on their side: carried to the other side and
// popped there, it is simply not found any more (the address sanitizer run checks nothing reads it).
TEST_F(ZorbHoldersTest, HoldersOfAZorbCarriedToTheOtherSideAndPoppedThereLetGoCleanly)
{
    CZorb *zorb = m_own.Place(STaskWorld::kRed, CVec2(-20.0f, kLaneY));
    const std::uint32_t id = zorb->GetId();
    CWeaponTask *harpoon = Harpoon(*zorb);
    CEffectTask *effect = FollowingEffect(*zorb);
    m_own.Step();
    ASSERT_TRUE(zorb->IsCaptured());
    CTransferGameTask *transfer = Transfer(*zorb);
    // A second pointer to the same task, as the slots take addresses of CWeaponTask pointers. The
    // observer nulls this one and not transfer, which must not be used after the task has ended.
    CWeaponTask *carrier = transfer;
    STaskEnds ends;
    ends.slots = {&harpoon, &carrier};
    ends.Subscribe(&m_own.events);
    // The limit of 30 steps turns a carry that never hands over into a failed assertion instead of
    // an endless loop.
    for (int step = 0; step < 30 && !transfer->IsHandedOver(); ++step)
        m_own.Step();
    ASSERT_TRUE(transfer->IsHandedOver());
    EXPECT_EQ(m_own.zorbs.FindZorb(id), nullptr);
    // The address is unchanged: the Zorb object itself moves between the managers, it is not
    // copied.
    ASSERT_EQ(m_other.zorbs.FindZorb(id), zorb);
    EXPECT_FALSE(zorb->IsCaptured()) << "the side it left holds it no more";
    EXPECT_FALSE(zorb->IsTargetable()) << "the carry holds it until it lands";
    ASSERT_NE(harpoon, nullptr);
    EXPECT_EQ(harpoon->GetTarget(), nullptr) << "tasks that keep it by pointer let go at the hand-over";

    zorb->Damage(0, true, 100.0f);
    m_other.Rebuild(); // popped
    m_other.Rebuild(); // deleted
    // From here on zorb points at a deleted object, so just its id may be used.
    EXPECT_EQ(m_other.zorbs.FindZorb(id), nullptr);
    for (int step = 0; step < 10; ++step)
    {
        m_own.Step();
        m_own.tasks.CheckZorbReferences();
    }
    EXPECT_EQ(harpoon, nullptr) << "the harpoon ended and was deleted";
    EXPECT_EQ(carrier, nullptr) << "the carry ended and was deleted";
    // The effect can be read without a slot because it loops forever and nothing here terminates
    // it.
    EXPECT_EQ(effect->GetFollowedTarget(), nullptr);
}
} // namespace ZorbHoldersTest
