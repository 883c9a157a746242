/*
 * Runs an emitter object by hand through the countdown to a burst, then checks that the burst
 * happens once and that its tint stays with the particles born in it. The emitter itself is
 * switched off at first, so particles seen early can come from nowhere but the burst.
 */
#include "Game/UI/Widgets/ParticleEmitterObject.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Particles/Particle.h"
#include "Graphics/Particles/ParticleEmitter.h"
#include "Graphics/Particles/ParticleModifier.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace ParticleEmitterObjectTestDetail
{
// Does nothing, so no modifier can change a colour the test compares.
class CIdleModifier : public PARTICLES::CParticleModifier
{
public:
    void Apply(const double &, PARTICLES::CParticle *) override {}
};

// Dead particles can remain in the emitter's list and are skipped. A null tint counts all live
// ones; otherwise the colour of the first vertex decides.
size_t LiveParticles(const PARTICLES::CParticleEmitter &emitter, const CRGBA *tint)
{
    size_t live = 0;
    for (const auto &particle : emitter.GetParticles())
    {
        if (particle->m_dead)
            continue;
        if (tint == nullptr || particle->GetColour(0) == *tint)
            ++live;
    }
    return live;
}

TEST(ParticleEmitterObject, ABurstTintsTheParticlesAliveRightAfterItAndFiresOnce)
{
    // A bare frame: particles need vertices to carry a tint.
    SSpriteInfo bare;
    bare.width = bare.trimmedWidth = 4.0f;
    bare.height = bare.trimmedHeight = 4.0f;
    // Two triangles forming a 4 by 4 square around the origin; the texture coordinates below need
    // the same count of six.
    bare.vertices = {CVec2(-2.0f, -2.0f), CVec2(2.0f, -2.0f), CVec2(2.0f, 2.0f),
                     CVec2(2.0f, 2.0f),   CVec2(-2.0f, 2.0f), CVec2(-2.0f, -2.0f)};
    bare.vertexUVs.assign(6, CVec2());
    // Kept as a raw pointer for reading. The object gets the emitter and the modifier, and the
    // test deletes neither.
    auto *emitter = new PARTICLES::CParticleEmitter(CVec2(), &bare, nullptr);
    emitter->m_emitting = false;
    // Outlasts the 1.3 s simulated here, so no particle dies and the counts can be compared
    // directly.
    emitter->m_lifetime = 10.0f;
    emitter->m_catchUp = true;
    // With catch-up on, one long step can spawn several particles: 0.4 s at this interval makes at
    // least 4.
    emitter->SetSpawnInterval(0.1f, false);
    CParticleEmitterObject object(emitter, new CIdleModifier());
    object.SetPosition(CVec2(30.0f, 40.0f));
    object.m_burstTint = CRGBA(255, 0, 0, 255);
    // The first step of 0.1 s leaves 0.1 s, the second uses it up and fires.
    object.m_burstCountdown = 0.2f;

    object.Process(0.1f);
    EXPECT_EQ(LiveParticles(*emitter, nullptr), 0u);
    object.Process(0.1f);
    const size_t burst = LiveParticles(*emitter, nullptr);
    EXPECT_GE(burst, 4u) << "0.4 s worth at once";
    EXPECT_EQ(LiveParticles(*emitter, &object.m_burstTint), burst);
    EXPECT_EQ(emitter->m_position, CVec2(30.0f, 40.0f));
    EXPECT_FALSE(emitter->m_emitting);
    // A negative countdown means idle, which is why ten more frames add nothing.
    EXPECT_LT(object.m_burstCountdown, 0.0f);

    // No second burst without a new countdown or a call.
    for (int frame = 0; frame < 10; ++frame)
        object.Process(0.1f);
    EXPECT_EQ(LiveParticles(*emitter, nullptr), burst);
    // Particles spawned later keep their own colour.
    emitter->m_emitting = true;
    // The total grows while the red count stays at the burst's size, so the tint is not applied to
    // later spawns.
    object.Process(0.1f);
    EXPECT_GT(LiveParticles(*emitter, nullptr), burst);
    EXPECT_EQ(LiveParticles(*emitter, &object.m_burstTint), burst);
}
}
