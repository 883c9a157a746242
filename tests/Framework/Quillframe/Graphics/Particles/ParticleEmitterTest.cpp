/*
 * Checks when CParticleEmitter spawns, how its particles age and move, and who owns them. The
 * tests advance time by calling Update with chosen steps and then look at the particle list, which
 * also keeps dead particles for reuse. The first spawn is due at once, so an Update of zero
 * seconds is enough to get particles. Modifiers and samplers are passed in by pointer and stay
 * owned by the test.
 */
#include "Graphics/Particles/ParticleEmitter.h"

#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Particles/FadeWithGrav.h"
#include "Graphics/Particles/Particle.h"
#include "Graphics/Particles/ParticleSampler_Line.h"
#include "Graphics/Particles/ParticleSampler_RectangleOutline.h"

#include "Graphics/Particles/ParticleRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>

using namespace PARTICLES;

namespace
{
// A quad of 4 by 4 around the origin, as two triangles that share a diagonal. The two vertex lists
// run in parallel, so a change in one needs the same change in the other.
SSpriteInfo QuadFrame()
{
    SSpriteInfo info;
    info.width = 4.0f;
    info.height = 4.0f;
    info.vertices = {{-2, -2}, {2, -2}, {2, 2}, {2, 2}, {-2, 2}, {-2, -2}};
    info.vertexUVs = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};
    return info;
}

class ParticleEmitterTest : public ::testing::Test
{
protected:
    // Googletest makes a new fixture for each test, so every test starts from the same random
    // sequence, whatever ran before it.
    ParticleEmitterTest() { PARTICLES::SeedRandom(7); }

    SSpriteInfo frame = QuadFrame();
};

TEST_F(ParticleEmitterTest, SpawnCountsWithAndWithoutCatchUp)
{
    struct Case
    {
        bool catchUp;
        size_t spawned;
        float timer;
    };
    // The step of 0.25 s covers spawns due at 0, 0.1 and 0.2. Without catch-up there is one spawn
    // and the timer restarts at the full 0.1; with it there are three and the timer is left at 0.3
    // - 0.25 = 0.05.
    for (const Case &c : {Case {false, 1, 0.1f}, Case {true, 3, 0.05f}})
    {
        SCOPED_TRACE(c.catchUp ? "catch up" : "no catch up");
        CParticleEmitter emitter(CVec2(), &frame, nullptr);
        // Long enough that no particle dies during the test.
        emitter.m_lifetime = 10.0f;
        emitter.m_catchUp = c.catchUp;
        emitter.SetSpawnInterval(0.1f, false);
        emitter.Update(0.25);
        EXPECT_EQ(emitter.GetParticles().size(), c.spawned);
        EXPECT_NEAR(emitter.GetSpawnTimer(), c.timer, 1e-6f);
    }
}

TEST_F(ParticleEmitterTest, DelayHoldsSpawningAndTheDurationStartsAfterIt)
{
    CParticleEmitter emitter(CVec2(), &frame, nullptr);
    emitter.m_lifetime = 10.0f;
    emitter.m_delay = 1.0f;
    emitter.m_duration = 0.5f;
    emitter.SetSpawnInterval(0.25f, false);
    for (int i = 0; i < 3; ++i)
        emitter.Update(0.25);
    EXPECT_TRUE(emitter.GetParticles().empty());
    // The duration must not be used up while the delay still runs.
    EXPECT_EQ(emitter.m_duration, 0.5f);
    emitter.Update(0.25);
    EXPECT_EQ(emitter.GetParticles().size(), 1u);
    emitter.Update(0.25);
    // The update that ends the delay already counts towards the duration, so two steps of 0.25 s
    // use up the 0.5. These steps are exact in binary, so no rounding can shift the end.
    EXPECT_FALSE(emitter.m_emitting);
    const size_t count = emitter.GetParticles().size();
    emitter.Update(0.25);
    EXPECT_EQ(emitter.GetParticles().size(), count);
}

TEST_F(ParticleEmitterTest, LifetimesLieInTheirRangeAndNegativeNeverEnds)
{
    CParticleEmitter emitter(CVec2(), &frame, nullptr);
    emitter.m_lifetime = 2.0f;
    emitter.m_lifetimeSpread = 0.5f;
    emitter.m_particlesPerSpawn = 50;
    emitter.Update(0.0);
    ASSERT_EQ(emitter.GetParticles().size(), 50u);
    for (const auto &particle : emitter.GetParticles())
    {
        // The range is 2.0 minus and plus the spread of 0.5, with the upper end excluded.
        EXPECT_GE(particle->m_lifetime, 1.5f);
        EXPECT_LT(particle->m_lifetime, 2.5f);
    }

    CParticle forever(&frame);
    // A negative lifetime means no end, and a particle can also be spawned without an emitter or
    // modifiers.
    forever.Spawn(CVec2(), CVec2(), -1.0f, nullptr);
    for (int i = 0; i < 100; ++i)
        forever.Update(1.0);
    EXPECT_FALSE(forever.m_dead);
}

TEST_F(ParticleEmitterTest, DeadParticlesAreReusedBeforeNewOnesAreMade)
{
    CParticleEmitter emitter(CVec2(), &frame, nullptr);
    emitter.m_lifetime = 0.05f;
    emitter.m_particlesPerSpawn = 4;
    emitter.SetSpawnInterval(1.0f, false);
    emitter.Update(0.0);
    ASSERT_EQ(emitter.GetParticles().size(), 4u);
    // Two steps of 0.1 s outlast the life of 0.05 s but stay within the spawn interval of 1 s, so
    // nothing new appears.
    emitter.Update(0.1);
    emitter.Update(0.1);
    EXPECT_FALSE(emitter.HasLiveParticles());
    std::vector<CParticle *> before;
    for (const auto &particle : emitter.GetParticles())
        before.push_back(particle.get());

    emitter.m_particlesPerSpawn = 6;
    emitter.Update(1.0);
    ASSERT_EQ(emitter.GetParticles().size(), 6u);
    // The four dead particles are used again in their old places, and the two still needed are
    // added behind them.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(emitter.GetParticles()[i].get(), before[i]);
    // The step was 1 s and the lifetime is 0.05 s, so particles spawned in an update must not be
    // aged by the whole of it.
    EXPECT_TRUE(emitter.HasLiveParticles());
}

TEST_F(ParticleEmitterTest, DampingHalvesTheWeightedAxisInOneSecond)
{
    CParticle particle(&frame);
    particle.Spawn(CVec2(), CVec2(100.0f, 100.0f), -1.0f, nullptr);
    // The base is the share of the velocity left after one second, so ten steps of 0.1 s multiply
    // to 0.5. A weight of 0 makes the factor exactly 1, which is why y is compared without
    // tolerance.
    particle.m_dampingBase = 0.5f;
    particle.m_dampingWeights = CVec2(1.0f, 0.0f);
    for (int i = 0; i < 10; ++i)
        particle.Update(0.1);
    EXPECT_NEAR(particle.m_velocity.x, 50.0f, 1e-3f);
    EXPECT_EQ(particle.m_velocity.y, 100.0f);
}

TEST_F(ParticleEmitterTest, FadeFollowsAgeAndNeverExceedsOpaque)
{
    CFadeWithGrav fade(CVec2(0.0f, 10.0f));
    // The particle works with these pointers, so the modifier and the list are declared before it
    // and outlive it.
    std::vector<CParticleModifier *> modifiers = {&fade};
    CParticle particle(&frame);
    particle.Spawn(CVec2(), CVec2(), 2.0f, &modifiers);
    EXPECT_NEAR(particle.GetAlpha(CSprite::kAllCorners), 1.0f, 0.01f);
    particle.Update(0.9999);
    // Adds no age, but lets the modifiers run once more before the alpha is read: 1 - 0.9999 / 2
    // is about 0.5.
    particle.Update(0.0);
    EXPECT_NEAR(particle.GetAlpha(CSprite::kAllCorners), 0.5f, 0.01f);
    EXPECT_NEAR(particle.m_velocity.y, 10.0f, 0.01f);

    CParticle endless(&frame);
    endless.Spawn(CVec2(), CVec2(), -1.0f, &modifiers);
    endless.Update(5.0);
    // Dividing the age by a lifetime of -1 would give 1 + 5 = 6, so endless particles need their
    // own case to stay at 1.
    EXPECT_EQ(endless.GetAlpha(CSprite::kAllCorners), 1.0f);
}

TEST_F(ParticleEmitterTest, RadialEmissionFromTheEmitterItselfDoesNotMove)
{
    CParticleEmitter emitter(CVec2(10.0f, 20.0f), &frame, nullptr);
    emitter.m_lifetime = 10.0f;
    emitter.m_speed = 100.0f;
    emitter.Update(0.0);
    ASSERT_EQ(emitter.GetParticles().size(), 1u);
    // The particle starts at the emitter's own position, so there is no direction away from it.
    // The result must be zero and not the NaN of a normalised zero vector.
    EXPECT_EQ(emitter.GetParticles()[0]->m_velocity, CVec2());

    // Both ends are the same, so any sample gives (5, 0). The point is relative to the emitter,
    // which makes the direction +x at the full speed of 100.
    CParticleSampler_Line line(CVec2(5.0f, 0.0f), CVec2(5.0f, 0.0f));
    emitter.SetSampler(&line);
    emitter.SetSpawnInterval(1.0f, false);
    emitter.Update(1.0);
    ASSERT_EQ(emitter.GetParticles().size(), 2u);
    EXPECT_NEAR(emitter.GetParticles()[1]->m_velocity.x, 100.0f, 1e-3f) << "away from the emitter";
    EXPECT_NEAR(emitter.GetParticles()[1]->m_velocity.y, 0.0f, 1e-3f);
}

TEST(ParticleSamplerTest, RectangleOutlineWalksClockwiseFromTopLeft)
{
    // The negative height must give the same outline as 50 would. The perimeter is 300: t = 0.25
    // is 75 along the top edge, x = -50 + 75 = 25, and t = 0.9 is 270, or 20 up the left edge, y =
    // 25 - 20 = 5.
    CParticleSampler_RectangleOutline rectangle(CVec2(100.0f, -50.0f));
    struct Case
    {
        float t;
        CVec2 point;
    };
    const Case cases[] = {
        {0.0f, {-50.0f, -25.0f}},
        {0.25f, {25.0f, -25.0f}},
        {0.5f, {50.0f, 25.0f}},
        {0.75f, {-25.0f, 25.0f}},
        {0.9f, {-50.0f, 5.0f}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.t);
        const CVec2 point = rectangle.Sample(c.t);
        EXPECT_NEAR(point.x, c.point.x, 1e-4f);
        EXPECT_NEAR(point.y, c.point.y, 1e-4f);
    }
    // With a perimeter of zero there is no edge to walk along, and the centre is returned.
    CParticleSampler_RectangleOutline empty(CVec2(0.0f, 0.0f));
    EXPECT_EQ(empty.Sample(0.5f), CVec2());
}
}

TEST_F(ParticleEmitterTest, ParentsDeleteChildrenLeavesTheEmittersParticles)
{
    CBasePositionableObject layer;
    // Belongs to the layer, which deletes it below, so the pointer must not be used after that.
    auto *other = new CSprite(&frame);
    layer.AddChild(other);
    {
        CParticleEmitter emitter(CVec2(), &frame, nullptr);
        // Set before the first update, so the particles are attached to the layer as they spawn.
        emitter.m_parent = &layer;
        emitter.m_lifetime = 10.0f;
        emitter.m_particlesPerSpawn = 3;
        emitter.SetSpawnInterval(0.1f, false);
        emitter.Update(0.05);
        ASSERT_EQ(emitter.GetParticles().size(), 3u);
        EXPECT_EQ(emitter.GetParticles()[0]->GetParent(), &layer);

        // The layer's own child goes; the particles stay with their emitter, still drawn under the layer.
        layer.DeleteChildren();
        EXPECT_EQ(std::distance(layer.GetChildren().begin(), layer.GetChildren().end()), 3);
        for (const auto &particle : emitter.GetParticles())
            EXPECT_EQ(particle->GetParent(), &layer);
        // Steps the particles once more, which would touch freed memory had the layer deleted
        // them.
        emitter.Update(0.1);
    }
    // The emitter took its particles out of the layer when it went.
    EXPECT_TRUE(layer.GetChildren().empty());
}
