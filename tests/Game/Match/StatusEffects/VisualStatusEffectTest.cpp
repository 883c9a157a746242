/*
 * Steps visual status effects by hand on single Zorbs and checks when they finish and what their
 * sprites show. Each test builds figures of a known length, hands an effect raw pointers to them,
 * gives the effect to a Zorb, and then fetches it back by its status bit, because ownership has
 * moved. Durations are measured by counting fixed steps until the finished flag is set. The
 * figures are declared before the Zorb in each test, so they are destroyed after the effect that
 * was given them.
 */
#include "Game/Match/StatusEffects/EffectStatusEffect.h"
#include "Game/Match/StatusEffects/ParticleEffectStatusEffect.h"
#include "Game/Match/StatusEffects/VisualStatusEffect.h"

#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Animation/CompoundSpriteDefinition.h"
#include "Support/TestZorbs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
constexpr std::uint64_t kHealthBoostBit = std::uint64_t {1} << 36;
constexpr std::uint64_t kSpeedBoostBit = std::uint64_t {1} << 35;
constexpr std::uint64_t kTrailBit = 0x200000;
constexpr std::uint32_t kVisualRed = 2;
constexpr std::uint32_t kVARO = 4096;

// A figure without parts whose animation lasts the given seconds.
std::unique_ptr<SCompoundSprite> Figure(float seconds)
{
    auto figure = std::make_unique<SCompoundSprite>();
    figure->animation = std::make_unique<CAnimationSystem>(nullptr);
    figure->animation->SetLength(seconds);
    return figure;
}

// Steps the effect until it finishes; the steps taken, or -1 after the limit.
int StepsToFinish(CStatusEffect &effect, int limit = 1000)
{
    // Counting starts at 1 and the flag is read after the update, so the result is the number of
    // updates made. An effect that ends in its first update gives 1, and the count starts afresh
    // on each call.
    for (int step = 1; step <= limit; ++step)
    {
        effect.Update(CTestZorbs::kStep);
        if (effect.m_finished)
            return step;
    }
    return -1;
}

TEST(VisualStatusEffect, BonusHealthVisualPlaysItsEndOnceTheAddedHealthIsGoneAndThenFinishes)
{
    // End pictures under 4 s: a play to the end stops short of the length, and must still finish.
    for (float endLength : {0.25f, 1.0f, 3.5f})
    {
        SCOPED_TRACE(endLength);
        CTestZorbs zorbs;
        const auto main = Figure(1.0f);
        const auto end = Figure(endLength);
        std::unique_ptr<CZorb> zorb = zorbs.Make(kVARO, 10.0f);
        auto visual = std::make_unique<CVisualStatusEffect>(kHealthBoostBit, main.get(), end.get(), 1, 0.5f);
        // A threshold of 3 against the 10 passed to Make puts the turning point at 7, which is the
        // health set further down to start the end picture.
        visual->m_threshold = 3.0f;
        visual->m_endsByTime = false;
        zorb->AddStatusEffect(std::move(visual), false, false);
        auto *effect = static_cast<CVisualStatusEffect *>(zorb->GetStatusEffect(kHealthBoostBit));
        ASSERT_NE(effect, nullptr);
        // Past its time but with the health still there, it keeps its main picture.
        EXPECT_EQ(StepsToFinish(*effect, 120), -1);
        EXPECT_FALSE(effect->HasEndStarted());
        zorb->m_health = 7.0f;
        // Counted from the drop in health alone, since the 120 steps above belong to an earlier
        // call. The result should therefore match the end picture's length and not the effect's
        // 0.5 s.
        const int steps = StepsToFinish(*effect);
        EXPECT_TRUE(effect->HasEndStarted());
        // A result of -1 means the effect never finished. Stopping here keeps that from being
        // reported as a wrong length.
        ASSERT_GT(steps, 0);
        // Three steps of slack either way: with steps of a sixtieth of a second, the 0.25 s
        // picture should take about 15 steps.
        EXPECT_NEAR(static_cast<float>(steps) * CTestZorbs::kStep, endLength, 3.0f * CTestZorbs::kStep);
    }
}

TEST(VisualStatusEffect, EndRules)
{
    CTestZorbs zorbs;
    const auto main = Figure(1.0f);
    // No threshold and not ending by time: never ends by itself.
    {
        std::unique_ptr<CZorb> zorb = zorbs.Make(kVARO);
        auto visual = std::make_unique<CVisualStatusEffect>(kSpeedBoostBit, main.get(), nullptr, 1, 0.1f);
        // With the time rule off, the 0.1 s duration has no say. The 300 steps below run far past
        // it.
        visual->m_endsByTime = false;
        zorb->AddStatusEffect(std::move(visual), false, false);
        EXPECT_EQ(StepsToFinish(*zorb->GetStatusEffect(kSpeedBoostBit), 300), -1);
    }
    // By time without an end picture: finished in the step its time runs out.
    {
        std::unique_ptr<CZorb> zorb = zorbs.Make(kVARO);
        zorb->AddStatusEffect(std::make_unique<CVisualStatusEffect>(kSpeedBoostBit, main.get(), nullptr, 1, 0.5f),
                              false, false);
        const int steps = StepsToFinish(*zorb->GetStatusEffect(kSpeedBoostBit));
        // 0.5 s is 30 steps of a sixtieth. The 31st is allowed because the summed float steps may
        // fall just short of the duration.
        EXPECT_GE(steps, 30);
        EXPECT_LE(steps, 31);
    }
}

TEST(VisualStatusEffect, FollowsAndTurnsWithItsZorb)
{
    CTestZorbs zorbs;
    const auto main = Figure(1.0f);
    std::unique_ptr<CZorb> zorb = zorbs.Make(kVARO);
    zorb->AddStatusEffect(std::make_unique<CVisualStatusEffect>(kSpeedBoostBit, main.get(), nullptr, 1, 5.0f), false,
                          false);
    auto *effect = static_cast<CVisualStatusEffect *>(zorb->GetStatusEffect(kSpeedBoostBit));
    zorb->SetPosition(40.0f, 50.0f);
    zorb->SetAngle(30.0f);
    // The Zorb is moved and turned after the effect was added, so the sprite can match only if the
    // update reads the Zorb's current place and angle. One step must be enough, without any
    // easing.
    effect->Update(CTestZorbs::kStep);
    EXPECT_EQ(effect->GetSprite()->GetPosition(), CVec2(40.0f, 50.0f));
    EXPECT_EQ(effect->GetSprite()->GetAngle(), 30.0f);
}

TEST(ParticleEffectStatusEffect, DropsUpToFiveTrailPicturesScaledByClassWithoutTouchingTheProcessGenerator)
{
    struct Case
    {
        std::uint32_t type;
        float scale;
    };
    for (const Case c : {Case {kVisualRed, 0.4f}, Case {kVARO, 1.0f}})
    {
        SCOPED_TRACE(c.type);
        CTestZorbs zorbs;
        const auto trail = Figure(2.0f); // longer than five drops: the pool runs dry
        std::unique_ptr<CZorb> zorb = zorbs.Make(c.type);
        zorb->SetPosition(100.0f, 200.0f);
        zorb->AddStatusEffect(std::make_unique<CParticleEffectStatusEffect>(kTrailBit, 1, trail.get(), 10.0f), false,
                              false);
        auto *effect = static_cast<CParticleEffectStatusEffect *>(zorb->GetStatusEffect(kTrailBit));
        ASSERT_NE(effect, nullptr);
        // Records the first number after seed 5, then seeds again. If an update drew from
        // std::rand, the sequence would have moved on and the draw after the loop would differ.
        std::srand(5);
        const int expected = std::rand();
        std::srand(5);
        // Sixty steps are about one second, half the length of a trail picture, so no picture
        // dropped here has played out when they are counted.
        for (int step = 0; step < 60; ++step)
            effect->Update(CTestZorbs::kStep);
        EXPECT_EQ(std::rand(), expected) << "the trail draws from its own generator";
        int shown = 0;
        for (std::size_t i = 0; i < CParticleEffectStatusEffect::kPoolSize; ++i)
        {
            const CCompoundSprite *sprite = effect->GetTrailSprite(i);
            ASSERT_NE(sprite, nullptr);
            if (!sprite->IsShown())
                continue;
            ++shown;
            // Nearly equal x and y mean that each drop is shifted along the diagonal by one amount
            // used for both axes, at most 7 units either way.
            const CVec2 offset = sprite->GetPosition() - CVec2(100.0f, 200.0f);
            EXPECT_NEAR(offset.x, offset.y, 1e-4f);
            EXPECT_LE(std::abs(offset.x), 7.0f);
            EXPECT_EQ(sprite->GetScale(), CVec2(c.scale, c.scale));
        }
        EXPECT_EQ(shown, 5);
        EXPECT_FALSE(effect->m_finished);
    }
}

TEST(ParticleEffectStatusEffect, ShortTrailPicturesAreFreedAndTheEffectEndsWithItsTime)
{
    CTestZorbs zorbs;
    // About three steps long, so a picture is over soon after it is dropped and its place in the
    // pool can be used again.
    const auto trail = Figure(0.05f);
    std::unique_ptr<CZorb> zorb = zorbs.Make(kVisualRed);
    zorb->AddStatusEffect(std::make_unique<CParticleEffectStatusEffect>(kTrailBit, 1, trail.get(), 1.0f), false,
                          false);
    CStatusEffect *effect = zorb->GetStatusEffect(kTrailBit);
    const int steps = StepsToFinish(*effect);
    EXPECT_GE(steps, 60);
    EXPECT_LE(steps, 62);
    auto *particles = static_cast<CParticleEffectStatusEffect *>(effect);
    int shown = 0;
    for (std::size_t i = 0; i < CParticleEffectStatusEffect::kPoolSize; ++i)
        shown += particles->GetTrailSprite(i)->IsShown() ? 1 : 0;
    // One picture may still be showing if it was dropped just before the effect ended. More would
    // mean that finished pictures stay visible.
    EXPECT_LE(shown, 1);
}
TEST(EffectStatusEffect, LoopsItsSpriteAndEndsByTimeOnlyWithADuration)
{
    constexpr std::uint64_t kMisdirectionBit = std::uint64_t {1} << 29;
    CTestZorbs zorbs;
    const auto marker = Figure(0.5f);
    std::unique_ptr<CZorb> zorb = zorbs.Make(kVisualRed);
    // The negative duration means no time limit, which the 300 steps without an end confirm. The
    // same effect with 0.5 s ends by time below.
    zorb->AddStatusEffect(std::make_unique<CEffectStatusEffect>(kMisdirectionBit, -1, marker.get(), -1.0f), false,
                          false);
    auto *endless = static_cast<CEffectStatusEffect *>(zorb->GetStatusEffect(kMisdirectionBit));
    ASSERT_NE(endless, nullptr);
    EXPECT_EQ(endless->GetAnimation()->GetState(), CAnimationSystem::eState_Loop);
    EXPECT_EQ(StepsToFinish(*endless, 300), -1);

    std::unique_ptr<CZorb> hidden = zorbs.Make(kVisualRed);
    hidden->SetShown(false);
    hidden->AddStatusEffect(std::make_unique<CEffectStatusEffect>(kMisdirectionBit, -1, marker.get(), 0.5f), false,
                            false);
    CStatusEffect *timed = hidden->GetStatusEffect(kMisdirectionBit);
    timed->Draw(); // nothing on a hidden Zorb, and the time still runs
    const int steps = StepsToFinish(*timed);
    EXPECT_GE(steps, 30);
    EXPECT_LE(steps, 31);
    // Clone hands back a raw pointer that the caller owns, hence the wrapper. The copy is taken
    // from an effect that has already finished and must still carry its status bit.
    const std::unique_ptr<CStatusEffect> copy(timed->Clone());
    EXPECT_EQ(copy->GetType(), kMisdirectionBit);
}
} // namespace
