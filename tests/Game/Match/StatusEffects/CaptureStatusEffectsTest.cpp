/*
 * Puts one Zorb at a time under a capturing effect of a tower and checks what the capture plans,
 * how it runs and how it lets go. The tests make a Zorb, hand it an effect through Offer, step the
 * Zorb and then read the state of both. Removing the tower is simulated by sending an event
 * through the fixture's event manager, which the effects reach through the tower's side. Capturing
 * can end in a second effect that brings the Zorb back, so several tests look for that follow-up
 * by its type.
 */
#include "Game/Match/StatusEffects/MoveOnCurveStatusEffect.h"
#include "Game/Match/StatusEffects/MoveToPathStatusEffect.h"
#include "Game/Match/StatusEffects/ShredZorb.h"
#include "Game/Match/StatusEffects/VacStatusEffect.h"

#include "Events/EventManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Towers/TowerSide.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Support/TestZorbs.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr std::uint32_t kRedZorb = 2;
// Path distance at which a Zorb is captured; the distances expected after a release are worked out
// from it.
constexpr float kTakenAt = 100.0f;

class CLeftStoreCounter : public CObserver<CZorbLeftStoreEvent>
{
public:
    void HandleEvent(CZorbLeftStoreEvent *, bool &) override { ++count; }
    int count = 0;
};

// A Zorb taken from its path by an effect of a tower that stands on a side with an event manager.
class CaptureStatusEffectsTest : public testing::Test
{
protected:
    CaptureStatusEffectsTest()
    {
        // The effects under test listen and report through this manager, so the side has to be
        // wired before a Zorb is offered one.
        m_side.eventManager = &m_events;
        m_tower.SetSide(&m_side);
        m_tower.SetPosition(100.0f, 100.0f);
        // A fixed seed makes the random draws the same in each run.
        m_tower.SetSeed(4242);
        m_tower.m_weaponSlots.push_back(new CWeaponSlot(new CWeapon(nullptr)));
        m_left.Subscribe(&m_events);
    }

    // Replaces the Zorb of an earlier call and destroys it with its effects, so a pointer got from
    // Offer before this call must not be used after it.
    CZorb &MakeZorb(std::uint32_t type, float health)
    {
        m_zorb = m_zorbs.Make(type, health);
        m_zorb->SetDistance(kTakenAt);
        m_zorb->Move(0.0f, 0.0f);
        return *m_zorb;
    }

    // Returns the effect as the Zorb holds it, looked up by type, or null if the Zorb did not keep
    // it. The Zorb owns it: the pointer is dead once a step removes the effect.
    template <class TEffect>
    TEffect *Offer(std::unique_ptr<TEffect> effect)
    {
        effect->SetSourceTower(&m_tower);
        // Read before the move, which leaves the local pointer empty.
        const std::uint64_t type = effect->GetType();
        m_zorb->AddStatusEffect(std::move(effect), false, false);
        return static_cast<TEffect *>(m_zorb->GetStatusEffect(type));
    }

    void RunSteps(int steps)
    {
        for (int step = 0; step < steps; ++step)
            m_zorb->Process(CTestZorbs::kStep);
    }

    // Members are destroyed in reverse order, so the manager and the side declared here outlast
    // the tower and the Zorb that refer to them.
    CEventManager m_events;
    STowerSide m_side;
    CLeftStoreCounter m_left;
    CTestZorbs m_zorbs;
    CTowerIdAllocator m_ids;
    CBaseTower m_tower {m_ids}; // outlives the Zorb, whose effects hold it
    std::unique_ptr<CZorb> m_zorb;
};

// The planned time is hits times interval: the VUZ gets 6 hits 0.4 apart, 2.4 in total, whatever
// duration was passed. The last row is the exception: 0.05 is too short for one hit of 0.1, so no
// hit is planned and the amount and the time stay as given.
TEST_F(CaptureStatusEffectsTest, AShredPlansItsHitsByTheZorbsType)
{
    struct Case
    {
        const char *name;
        std::uint32_t type;
        float health;
        float duration;
        float damageRate;
        std::uint32_t hits;
        std::uint32_t amount;
        float interval;
        float timeRemaining;
        bool targetable;
    };
    const Case cases[] = {
        {"small Zorb", kRedZorb, 5.0f, 1.0f, 0.1f, 1, 3, 0.1f, 0.1f, false},
        {"Ceramic", CZorb::kCeramic, 10.0f, 1.0f, 0.1f, 10, 1, 0.1f, 1.0f, false},
        {"VARO", CZorb::kVARO, 200.0f, 1.0f, 0.2f, 2, 100, 0.4f, 0.8f, true},
        {"VUZ", CZorb::kVUZ, 400.0f, 1.0f, 0.2f, 6, 65, 0.4f, 2.4f, true},
        {"time shorter than one hit", CZorb::kCeramic, 10.0f, 0.05f, 0.1f, 0, 3, 0.1f, 0.05f, false},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        MakeZorb(test.type, test.health);
        CShredZorb *shred = Offer(std::make_unique<CShredZorb>(nullptr, 3, false, test.duration, test.damageRate));
        ASSERT_NE(shred, nullptr);
        EXPECT_EQ(shred->GetHitsLeft(), test.hits);
        EXPECT_EQ(shred->GetAmountPerHit(), test.amount);
        EXPECT_FLOAT_EQ(shred->GetHitInterval(), test.interval);
        EXPECT_FLOAT_EQ(shred->m_timeRemaining, test.timeRemaining);
        // A captured Zorb is hidden and sits on the tower's own point; only the large types can
        // still be targeted there.
        EXPECT_FALSE(m_zorb->IsShown());
        EXPECT_EQ(m_zorb->IsTargetable(), test.targetable);
        EXPECT_FLOAT_EQ(m_zorb->GetPosition().x, 100.0f);
        EXPECT_FLOAT_EQ(m_zorb->GetPosition().y, 100.0f);
    }
}

TEST_F(CaptureStatusEffectsTest, ACeramicTakesOneHitEachIntervalUntilItPops)
{
    MakeZorb(CZorb::kCeramic, 10.0f);
    Offer(std::make_unique<CShredZorb>(nullptr, 3, false, 1.0f, 0.1f));
    // A hit is due every 0.1 s, which is 6 steps; the seventh leaves room for rounding, and the
    // second hit is still 5 steps off.
    RunSteps(7);
    EXPECT_FLOAT_EQ(m_zorb->m_health, 9.0f);
    // 61 steps in total: 60 for ten hits of 1 against 10 health, and one spare.
    RunSteps(54);
    EXPECT_LE(m_zorb->m_health, 0.0f);
    EXPECT_TRUE(m_zorb->m_popped);
}

// While shredded, the Zorb is owed the distance it would have walked. It gets three quarters of
// that on release: after 13 steps it resumes at 100 plus 0.75 times 13 steps of base speed.
TEST_F(CaptureStatusEffectsTest, ATowerSoldMidShredThrowsTheVAROBackFurtherOn)
{
    MakeZorb(CZorb::kVARO, 500.0f);
    CShredZorb *shred = Offer(std::make_unique<CShredZorb>(nullptr, 3, false, 1.0f, 0.2f));
    RunSteps(12);
    const float step = CTestZorbs::kBaseSpeed * CTestZorbs::kStep;
    EXPECT_NEAR(shred->GetOwedDistance(), 12.0f * step, 0.01f);
    // The step that ends the shred still counts.
    const float owed = shred->GetOwedDistance() + step;

    m_events.SendEvent(new CTowerRemovedEvent(&m_tower, true));
    RunSteps(1);

    EXPECT_FALSE(m_zorb->HasStatusEffect(CShredZorb::kType));
    EXPECT_EQ(m_left.count, 1);
    EXPECT_TRUE(m_zorb->IsShown());
    EXPECT_TRUE(m_zorb->IsTargetable());
    ASSERT_TRUE(m_zorb->HasStatusEffect(CMoveOnCurveStatusEffect::kType));
    EXPECT_NEAR(m_zorb->GetDistance(), kTakenAt + 0.75f * owed, 0.01f);
}

TEST_F(CaptureStatusEffectsTest, AShreddedZorbLeavingPlayIsNotThrownBack)
{
    MakeZorb(kRedZorb, 5.0f);
    // Taken before the effect exists, so the last check shows that the effect gave back its hold
    // on the tower.
    const std::int32_t refs = m_tower.GetRefCount();
    Offer(std::make_unique<CShredZorb>(nullptr, 1, false, 1.0f, 0.5f));
    m_zorb->CountDownLayerEffects(false);
    EXPECT_FALSE(m_zorb->HasStatusEffect(CMoveOnCurveStatusEffect::kType));
    EXPECT_EQ(m_zorb->GetStatusFlags(), 0u);
    EXPECT_EQ(m_left.count, 0);
    EXPECT_EQ(m_tower.GetRefCount(), refs);
}

// The time remaining starts at 3 in each row, longer than the capture time, so the effect is still
// on the Zorb after the release and its pointer can still be read.
TEST_F(CaptureStatusEffectsTest, AVacuumPullsHoldsAndReleasesOnTime)
{
    struct Case
    {
        const char *name;
        std::uint32_t type;
        float captureTime;
    };
    const Case cases[] = {
        {"small Zorb: the whole duration", kRedZorb, 2.0f},
        {"VUZ: half of it", CZorb::kVUZ, 1.0f},
        {"VUVO: a quarter", CZorb::kVUVO, 0.5f},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        MakeZorb(test.type, 5.0f);
        CVacStatusEffect *vac = Offer(std::make_unique<CVacStatusEffect>(1, 2.0f));
        ASSERT_NE(vac, nullptr);
        EXPECT_FLOAT_EQ(vac->GetCaptureTime(), test.captureTime);
        EXPECT_FLOAT_EQ(vac->m_timeRemaining, 3.0f);
        EXPECT_FLOAT_EQ(vac->GetHoldOffset().y, -40.0f);
        EXPECT_EQ(m_zorb->m_drawLayer, CVacStatusEffect::kHeldLayer);

        // At 60 steps a second 2.0 s are 120 steps: after 119 the Zorb is still held, after 121 it
        // is released.
        const int holdSteps = static_cast<int>(test.captureTime * 60.0f);
        RunSteps(holdSteps - 1);
        EXPECT_FALSE(vac->IsReleased());
        // The pull takes about 1.2 s, so the rows with 1.0 and 0.5 let go before the Zorb arrives.
        // The hold point is the tower at y 100 with the offset of -40, hence y 60.
        if (test.captureTime > 1.5f)
        {
            EXPECT_TRUE(vac->HasArrived());
            EXPECT_NEAR(m_zorb->GetPosition().x, 100.0f, 1.0f);
            EXPECT_NEAR(m_zorb->GetPosition().y, 60.0f, 1.0f);
        }
        RunSteps(2);
        EXPECT_TRUE(vac->IsReleased());
        ASSERT_TRUE(m_zorb->HasStatusEffect(CMoveToPathStatusEffect::kType));
        // The setback costs at most 5 percent of the distance, here 95 to 100.
        EXPECT_GE(m_zorb->GetDistance(), 0.95f * kTakenAt);
        EXPECT_LE(m_zorb->GetDistance(), kTakenAt);
        EXPECT_EQ(m_zorb->m_drawLayer, CVacStatusEffect::kHeldLayer); // the push draws it above the towers
    }
}

TEST_F(CaptureStatusEffectsTest, AHeldZorbShakesWithOneSeedDrawAStep)
{
    MakeZorb(kRedZorb, 5.0f);
    Offer(std::make_unique<CVacStatusEffect>(1, 2.0f));
    RunSteps(80); // 60 units at 50 a second
    // The twin copies the seed only after the Zorb has arrived, so it has to repeat just the draws
    // of the next five steps. A second draw in a step, or none, would leave the seeds apart.
    CBaseTower twin(m_ids);
    twin.SetSeed(m_tower.GetSeed());
    RunSteps(5);
    for (int draw = 0; draw < 5; ++draw)
        twin.NextRandom();
    EXPECT_EQ(m_tower.GetSeed(), twin.GetSeed());
}

TEST_F(CaptureStatusEffectsTest, ARemovedTowerLetsItsZorbGoWithoutSetback)
{
    MakeZorb(kRedZorb, 5.0f);
    CVacStatusEffect *vac = Offer(std::make_unique<CVacStatusEffect>(1, 2.0f));
    // A third of a second, so the tower goes while the Zorb is still being pulled in.
    RunSteps(20);
    m_events.SendEvent(new CTowerRemovedEvent(&m_tower, true));
    // The event releases the Zorb at once, but the effect leaves it only in the next step; the
    // pointer is good until then.
    EXPECT_TRUE(vac->IsReleased());
    EXPECT_FLOAT_EQ(m_zorb->GetDistance(), kTakenAt);
    RunSteps(1);
    EXPECT_FALSE(m_zorb->HasStatusEffect(CVacStatusEffect::kType));
}
}
