/*
 * Fires weapon tasks that put status effects on a Zorb, or strip them, and checks which effects
 * the Zorb then holds and for how long. The fixture hands out a task with fixed values, a test
 * overrides the fields it is about, and FireAt does its work at once on a Zorb from CTestZorbs.
 * Time moves only through Process: on the Zorb it runs the effects down, on the task it runs down
 * a task that stays alive. Tasks reach the fixture's event manager through the side, so a spawn
 * event sent there reaches a task waiting for spawns.
 */
#include "Game/Match/Weapons/WeaponTasks/ApplyStatusEffectTask.h"

#include "Events/EventManager.h"
#include "Game/Match/StatusEffects/CamoStatusEffect.h"
#include "Game/Match/StatusEffects/DiminishingReturnsStatusEffect.h"
#include "Game/Match/StatusEffects/GlueStatusEffect.h"
#include "Game/Match/StatusEffects/ModifySpeedStatusEffect.h"
#include "Game/Match/StatusEffects/RegenStatusEffect.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Towers/TowerStatModifier.h"
#include "Game/Match/Weapons/WeaponTasks/RemoveStatusEffectTask.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Support/TestZorbs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// The one has to be 64 bits wide: statuses here go up to bit 38, and shifting a 32-bit int that
// far is undefined. The index must lie in 0 to 63; Bit(14) is 16384.
constexpr std::uint64_t Bit(int index) { return std::uint64_t {1} << index; }

constexpr std::uint64_t kStatusSlow = Bit(14);
// The tests count 60 of these steps as one second, so 150 steps stand for 2.5 s.
constexpr float kTaskStep = CTestZorbs::kStep;

class ApplyStatusEffectTaskTest : public testing::Test
{
protected:
    ApplyStatusEffectTaskTest() { m_side.eventManager = &m_events; }

    // A task of the status with a duration of 4 s and a speed scale of 0.5, bound to the side.
    std::unique_ptr<CApplyStatusEffectTask> Task(std::uint64_t status)
    {
        auto task = std::make_unique<CApplyStatusEffectTask>();
        task->m_status = status;
        task->m_duration = 4.0f;
        task->m_speedScale = 0.5f;
        task->m_pSide = &m_side;
        return task;
    }

    // Advances the Zorb and its effects only; no task is processed. The time is added up in small
    // steps, so a time left after it carries rounding.
    void Steps(CZorb &zorb, int steps)
    {
        for (int step = 0; step < steps; ++step)
            zorb.Process(kTaskStep);
    }

    // Tasks keep a raw pointer to m_side, and m_side one to m_events. Both outlive the tasks,
    // which are locals of the test bodies.
    CTestZorbs m_zorbs;
    CEventManager m_events;
    SWeaponTaskSide m_side;
};

TEST_F(ApplyStatusEffectTaskTest, EachStatusCreatesItsEffect)
{
    struct Case
    {
        const char *name;
        std::uint64_t status;
        std::uint64_t held; // 0: nothing created
        float timeRemaining;
    };
    // The task asks for 4 s in each row, so a row expecting 2 or -1 marks a status that does not
    // take the task's duration unchanged. The last three rows must create nothing: two bits at
    // once, a status that needs a tower, and no bit.
    const Case cases[] = {
        {"Ice", Bit(0), Bit(0), 4.0f},
        {"AbsoluteZero", Bit(17), Bit(17), 4.0f},
        {"Glue", Bit(1), Bit(1), 4.0f},
        {"StrongGlueTop", Bit(37), Bit(37), 4.0f},
        {"StrongGlueBottom", Bit(38), Bit(38), 4.0f},
        {"Stun", Bit(6), Bit(6), 4.0f},
        {"DazeEffect", Bit(25), Bit(25), 4.0f},
        {"Slow", Bit(14), Bit(14), 4.0f},
        {"ZorbSpeedBoost", Bit(20), Bit(20), 4.0f},
        {"VAROSlow", Bit(34), Bit(34), 4.0f},
        {"Permafrost", Bit(13), Bit(13), -1.0f},
        {"AbsoluteZeroPermafrost", Bit(18), Bit(18), -1.0f},
        {"Sabotage", Bit(15), Bit(15), 4.0f},
        {"DamageMultiplier", Bit(33), Bit(33), 4.0f},
        {"MultiLayerDamage", Bit(12), Bit(12), 4.0f},
        {"Foam", Bit(19), Bit(19), 2.0f},
        {"Camo", Bit(11), Bit(11), 2.0f},
        {"Regen", Bit(10), Bit(10), 2.0f},
        {"ZorbSpeedBoostEffect", Bit(21), Bit(21), 4.0f},
        {"Napalm", Bit(3), Bit(3), 4.0f},
        {"DamageOverTime", Bit(28), Bit(28), 2.0f},
        {"RZEDamage", Bit(31), Bit(31), 2.0f},
        {"CrippleVARO", Bit(7), Bit(7), 4.0f},
        {"SignalFlare", Bit(16), Bit(16), 2.0f},
        {"two statuses", Bit(14) | Bit(0), 0, 0.0f},
        {"a weapon-carrying status without a tower", Bit(2), 0, 0.0f},
        {"none", 0, 0, 0.0f},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        std::unique_ptr<CZorb> zorb = m_zorbs.Make(2);
        std::unique_ptr<CApplyStatusEffectTask> task = Task(test.status);

        task->FireAt(zorb.get(), CVec2(), CVec2());

        // Checked before the rows without an effect are skipped, so a task that could create
        // nothing must still end on firing.
        EXPECT_TRUE(task->IsTerminated());
        // Compares the whole set of flags, so an unwanted second status fails the row too.
        EXPECT_EQ(zorb->GetStatusFlags(), test.held);
        if (test.held == 0)
            continue;
        const CStatusEffect *effect = zorb->GetStatusEffect(test.held);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetType(), test.held);
        EXPECT_FLOAT_EQ(effect->m_timeRemaining, test.timeRemaining);
    }
}

TEST_F(ApplyStatusEffectTaskTest, StrongGlueOnTheVAROClassIsShorterAndWeaker)
{
    struct Case
    {
        std::uint64_t status;
        std::uint32_t zorbType;
        float duration;
        float factor;
    };
    // From 4 s and a factor of 0.5, strong glue on the first three types drops to 2 s, and the
    // factor rises to 0.6 on a VUZ and 0.665 on the other two. A higher factor slows less. The
    // last two rows are the controls: strong glue on another type and plain glue on a VUZ keep the
    // task's values.
    const Case cases[] = {
        {CGlueStatusEffect::kStrongGlueBottom, CZorb::kVUZ, 2.0f, 0.5f * 1.2f},
        {CGlueStatusEffect::kStrongGlueTop, CZorb::kVUVO, 2.0f, 0.5f * 1.33f},
        {CGlueStatusEffect::kStrongGlueTop, CZorb::kVARO, 2.0f, 0.5f * 1.33f},
        {CGlueStatusEffect::kStrongGlueTop, 2048, 4.0f, 0.5f},
        {CGlueStatusEffect::kGlue, CZorb::kVUZ, 4.0f, 0.5f},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.status << " on " << test.zorbType);
        std::unique_ptr<CZorb> zorb = m_zorbs.Make(test.zorbType);

        // The task is a temporary that is gone after this statement, so the effect must live on in
        // the Zorb without it.
        Task(test.status)->FireAt(zorb.get(), CVec2(), CVec2());

        // The cast gives null both for a missing effect and for one of another class, so the next
        // check covers the two cases.
        const auto *glue = dynamic_cast<const CGlueStatusEffect *>(zorb->GetStatusEffect(test.status));
        ASSERT_NE(glue, nullptr);
        EXPECT_FLOAT_EQ(glue->m_duration, test.duration);
        EXPECT_FLOAT_EQ(glue->GetSpeedFactor(), test.factor);
    }
}

TEST_F(ApplyStatusEffectTaskTest, ACrippleReplacesTheOldOneAndIsCutOnAVUVO)
{
    constexpr std::uint64_t kCripple = Bit(7);
    std::unique_ptr<CZorb> varo = m_zorbs.Make(CZorb::kVARO);
    Task(kCripple)->FireAt(varo.get(), CVec2(), CVec2());
    // One second has to pass first: with 3 s left, the 4 s found after the second firing can only
    // come from a new effect. No override flag is set for this.
    Steps(*varo, 60);
    ASSERT_NE(varo->GetStatusEffect(kCripple), nullptr);
    EXPECT_NEAR(varo->GetStatusEffect(kCripple)->m_timeRemaining, 3.0f, 0.001f);
    Task(kCripple)->FireAt(varo.get(), CVec2(), CVec2());
    EXPECT_FLOAT_EQ(varo->GetStatusEffect(kCripple)->m_timeRemaining, 4.0f) << "a fresh time";

    std::unique_ptr<CZorb> vuvo = m_zorbs.Make(CZorb::kVUVO);
    std::unique_ptr<CApplyStatusEffectTask> brief = Task(kCripple);
    brief->m_duration = 1.0f;
    brief->FireAt(vuvo.get(), CVec2(), CVec2());
    EXPECT_FLOAT_EQ(vuvo->GetStatusEffect(kCripple)->m_timeRemaining, 0.35f) << "0.35 of the time, under 0.5";
}

TEST_F(ApplyStatusEffectTaskTest, DiminishingReturnsShortenThenRefuse)
{
    std::unique_ptr<CZorb> zorb = m_zorbs.Make(2);
    std::unique_ptr<CApplyStatusEffectTask> task = Task(kStatusSlow);
    // Slows that take hold last 4, 2 and 1 s, each half the one before, and a fourth is refused.
    task->m_diminishingReturnsDur = 5.0f;
    task->m_diminishingReturnsMax = 3;
    task->m_diminishingReturnsMult = 0.5f;
    // Each application fires a new copy because a task ends when it fires. The count of
    // applications can therefore not sit in the task; it has to stay with the Zorb.
    const auto fire = [&] { std::unique_ptr<CWeaponTask>(task->Clone())->FireAt(zorb.get(), CVec2(), CVec2()); };
    // Valid only while the slow is held, as the effect is dereferenced unchecked. Once it has run
    // out, the test asks HasStatusEffect instead.
    const auto timeLeft = [&] { return zorb->GetStatusEffect(kStatusSlow)->m_timeRemaining; };

    fire();
    EXPECT_FLOAT_EQ(timeLeft(), 4.0f);
    ASSERT_TRUE(zorb->HasStatusEffect(CDiminishingReturnsStatusEffect::kType));

    fire();
    EXPECT_FLOAT_EQ(timeLeft(), 4.0f) << "2 s would not outlast the 4 s left";

    // Leaves 4 - 2.5 = 1.5 s, which a 2 s slow outlasts. Getting 2 s here and not 1 s also shows
    // that the firing before, which changed nothing, did not use up a halving.
    Steps(*zorb, 150); // 2.5 s
    fire();
    EXPECT_FLOAT_EQ(timeLeft(), 2.0f);

    // Leaves 2 - 1.5 = 0.5 s, so the third slow of 1 s takes hold and reaches the maximum of 3.
    Steps(*zorb, 90); // 1.5 s
    fire();
    EXPECT_FLOAT_EQ(timeLeft(), 1.0f);

    Steps(*zorb, 30);
    fire();
    EXPECT_NEAR(timeLeft(), 0.5f, 1e-4f) << "a fourth within the window is refused";
    // One second is more than the 0.5 s left, so no slow remains to compare with and the next
    // refusal comes from the count alone. By now 5.5 s have passed since the first firing, more
    // than the 5 s set, so the window does not run from that firing only.
    Steps(*zorb, 60);
    EXPECT_FALSE(zorb->HasStatusEffect(kStatusSlow));
    fire();
    EXPECT_FALSE(zorb->HasStatusEffect(kStatusSlow));
}

TEST_F(ApplyStatusEffectTaskTest, DiminishingReturnsWithoutAMaximumApplyNothing)
{
    std::unique_ptr<CZorb> zorb = m_zorbs.Make(2);
    std::unique_ptr<CApplyStatusEffectTask> task = Task(kStatusSlow);
    // Setting the duration alone is enough to turn diminishing returns on. With the maximum left
    // at its default, even the first application is refused.
    task->m_diminishingReturnsDur = 5.0f;

    task->FireAt(zorb.get(), CVec2(), CVec2());

    EXPECT_EQ(zorb->GetStatusFlags(), 0u);
}

TEST_F(ApplyStatusEffectTaskTest, ImmunityRefreshAndSourceTower)
{
    // Declared before the Zorbs so that it is destroyed after them: the effect on the immune Zorb
    // hands back a pointer to the tower.
    CTowerIdAllocator ids;
    CBaseTower tower(ids);
    std::unique_ptr<CZorb> immune = m_zorbs.Make(2);
    immune->m_statusImmunity = kStatusSlow;
    Task(kStatusSlow)->FireAt(immune.get(), CVec2(), CVec2());
    EXPECT_FALSE(immune->HasStatusEffect(kStatusSlow));

    std::unique_ptr<CApplyStatusEffectTask> forcing = Task(kStatusSlow);
    forcing->m_ignoreImmunity = true;
    forcing->SetTower(&tower);
    forcing->FireAt(immune.get(), CVec2(), CVec2());
    ASSERT_TRUE(immune->HasStatusEffect(kStatusSlow));
    EXPECT_EQ(immune->GetStatusEffect(kStatusSlow)->GetSourceTower(), &tower);

    std::unique_ptr<CZorb> zorb = m_zorbs.Make(2);
    Task(kStatusSlow)->FireAt(zorb.get(), CVec2(), CVec2());
    // Leaves 3 s. Without the override flag a second slow of 4 s changes nothing, though it would
    // last longer; with the flag the time goes back to 4 s.
    Steps(*zorb, 60);
    Task(kStatusSlow)->FireAt(zorb.get(), CVec2(), CVec2());
    EXPECT_NEAR(zorb->GetStatusEffect(kStatusSlow)->m_timeRemaining, 3.0f, 1e-4f);
    std::unique_ptr<CApplyStatusEffectTask> refreshing = Task(kStatusSlow);
    refreshing->m_allowTimeRemainingOverride = true;
    refreshing->FireAt(zorb.get(), CVec2(), CVec2());
    EXPECT_FLOAT_EQ(zorb->GetStatusEffect(kStatusSlow)->m_timeRemaining, 4.0f);
}

// A tower's ignore-immunity stat in the task's modifiers forces its effects onto immune Zorbs, except the
// VARO class.
TEST_F(ApplyStatusEffectTaskTest, AnIgnoreImmunityStatForcesEffectsExceptOntoTheVAROClass)
{
    struct Case
    {
        std::uint32_t zorbType;
        bool stat;
        bool held;
    };
    // The first row gives the stat as false, which shows that merely having the entry in the
    // modifiers forces nothing.
    const Case cases[] = {{2, false, false}, {2, true, true}, {CZorb::kVARO, true, false}};
    for (const Case &test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.zorbType << (test.stat ? " with the stat" : ""));
        std::unique_ptr<CZorb> immune = m_zorbs.Make(test.zorbType);
        immune->m_statusImmunity = kStatusSlow;
        std::unique_ptr<CApplyStatusEffectTask> task = Task(kStatusSlow);
        CTowerStatModifier modifier;
        modifier.m_flags[CTowerStatModifier::kFlag_IgnoreStatusImmunity] = {test.stat, true};
        // The task has no tower here and its own m_ignoreImmunity is untouched, so the stat can
        // only come from these modifiers.
        task->m_modifiers.AddModifier(modifier);
        task->FireAt(immune.get(), CVec2(), CVec2());
        EXPECT_EQ(immune->HasStatusEffect(kStatusSlow), test.held);
    }
}

TEST_F(ApplyStatusEffectTaskTest, ATaskThatAppliesForItsDurationEndsInTheStepAfter)
{
    for (const bool overridable : {false, true})
    {
        SCOPED_TRACE(overridable);
        std::unique_ptr<CZorb> zorb = m_zorbs.Make(2);
        std::unique_ptr<CApplyStatusEffectTask> task = Task(kStatusSlow);
        task->m_duration = 3.0f;
        // Keeps the task alive beside the effect it applied, where it would otherwise end within
        // FireAt.
        task->m_applyForDuration = true;
        task->m_allowTimeRemainingOverride = overridable;

        task->FireAt(zorb.get(), CVec2(), CVec2());
        EXPECT_TRUE(zorb->HasStatusEffect(kStatusSlow));
        EXPECT_FALSE(task->IsTerminated());
        // The new value counts only for a task whose time may be overridden: 1 s is left there,
        // while the other keeps its 3 s.
        task->SetValue(1.0f);
        EXPECT_FLOAT_EQ(task->GetTimeRemaining(), overridable ? 1.0f : 3.0f);

        // Counted down in 1/60 s steps: the last step that ran the time out may fall one late.
        const int runOutStep = overridable ? 60 : 180;
        int steps = 0;
        float before = task->GetTimeRemaining();
        // The time before each step is kept because the task must end one step after it ran out:
        // in the ending step it is already zero or less. The limit of 1000 stops a task that never
        // ends from hanging the test. A 1 s task takes 61 or 62 steps, a 3 s task 181 or 182.
        while (!task->IsTerminated() && steps < 1000)
        {
            before = task->GetTimeRemaining();
            task->Process(kTaskStep);
            ++steps;
        }
        EXPECT_LE(before, 0.0f);
        EXPECT_GE(steps, runOutStep + 1);
        EXPECT_LE(steps, runOutStep + 2);
    }
}

TEST_F(ApplyStatusEffectTaskTest, ApplyOnSpawnReachesTheSpawnsItIsToldTo)
{
    struct Case
    {
        bool toNatural;
        bool toSent;
        bool sent;
        bool applied;
    };
    // The effect is expected just where the flag for the kind of spawn is set: m_applyToPlayerSent
    // for a sent Zorb, m_applyToNatural for the others.
    const Case cases[] = {
        {false, true, true, true},
        {false, true, false, false},
        {true, false, false, true},
        {true, false, true, false},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.toNatural << test.toSent << test.sent);
        std::unique_ptr<CApplyStatusEffectTask> task = Task(kStatusSlow);
        task->m_applyOnSpawn = true;
        task->m_applyToNatural = test.toNatural;
        task->m_applyToPlayerSent = test.toSent;
        // There is no Zorb to hit yet; firing makes the task start listening, so it must stay
        // alive.
        task->FireAt(nullptr, CVec2(), CVec2());
        EXPECT_FALSE(task->IsTerminated());

        std::unique_ptr<CZorb> spawned = m_zorbs.Make(2);
        m_events.SendEvent(new CZorbSpawnedEvent(spawned.get(), test.sent, false));

        EXPECT_EQ(spawned->HasStatusEffect(kStatusSlow), test.applied);
        // Copied from a task that is already listening, so this also checks that a clone does not
        // take over the subscription. Destroying the original must end its own.
        const std::unique_ptr<CWeaponTask> copy(task->Clone());
        task.reset();
        std::unique_ptr<CZorb> later = m_zorbs.Make(2);
        m_events.SendEvent(new CZorbSpawnedEvent(later.get(), test.sent, false));
        EXPECT_FALSE(later->HasStatusEffect(kStatusSlow)) << "neither a gone task nor an unfired copy listens";
    }
}

TEST(RemoveStatusEffectTask, StripsTheNamedEffectsOnly)
{
    CTestZorbs zorbs;
    std::unique_ptr<CZorb> zorb = zorbs.Make(2);
    zorb->AddStatusEffect(std::make_unique<CCamoStatusEffect>(), false, false);
    zorb->AddStatusEffect(std::make_unique<CRegenStatusEffect>(), false, false);
    // The third effect carries a bit above 31. It is named for removal along with camo, yet it is
    // expected to stay, while regen stays because it is not named.
    zorb->AddStatusEffect(std::make_unique<CModifySpeedStatusEffect>(Bit(34), -1, CZorbTargetingFilter(), false,
                                                                     0.5f, 1.0f),
                          false, false);
    CRemoveStatusEffectTask task;
    task.m_status = CCamoStatusEffect::kType | Bit(34);

    // A firing without a Zorb must pass without harm. Clones are fired so that the definition
    // itself stays unused.
    std::unique_ptr<CWeaponTask>(task.Clone())->FireAt(nullptr, CVec2(), CVec2());
    std::unique_ptr<CWeaponTask> fired(task.Clone());
    fired->FireAt(zorb.get(), CVec2(), CVec2());

    EXPECT_TRUE(fired->IsTerminated());
    EXPECT_EQ(zorb->GetStatusFlags(), CRegenStatusEffect::kType | Bit(34)) << "bits above 31 cannot be named";
}
}
