/*
 * Keeps a particle emitter running inside the object tree and can fire one burst from it after a
 * delay. Setting m_burstCountdown to zero or more arms the burst, and Process then counts it down
 * and calls Burst once.
 */
#include "Game/UI/Widgets/ParticleEmitterObject.h"

#include "Graphics/Particles/Particle.h"
#include "Graphics/Particles/ParticleEmitter.h"
#include "Graphics/Particles/ParticleModifier.h"

CParticleEmitterObject::CParticleEmitterObject(PARTICLES::CParticleEmitter *emitter,
                                               PARTICLES::CParticleModifier *modifier)
    : m_emitter(emitter), m_modifier(modifier)
{
    if (m_emitter && m_modifier && !m_emitter->HasModifier(m_modifier.get()))
        m_emitter->AddModifier(m_modifier.get());
}

// The emitter goes before the modifier it points at.
CParticleEmitterObject::~CParticleEmitterObject()
{
    m_emitter.reset();
}

void CParticleEmitterObject::Render(bool withChildren)
{
    if (m_emitter)
        m_emitter->RenderParticles();
    CBasePositionableObject::Render(withChildren);
}

void CParticleEmitterObject::Process(const float &dt)
{
    CBasePositionableObject::Process(dt);
    if (m_emitter)
        m_emitter->Update(dt);
    if (m_burstCountdown < 0.0f)
        return;
    m_burstCountdown -= dt;
    if (m_burstCountdown <= 0.0f)
    {
        Burst();
        // Zero would still pass the test above and fire again on the next frame, so the countdown
        // goes back to a negative value.
        m_burstCountdown = -1.0f;
    }
}

void CParticleEmitterObject::Burst()
{
    if (!m_emitter)
        return;
    m_emitter->m_emitting = true;
    m_emitter->m_duration = 0.0f;
    const CVec3 at = GetAccumulatedPosition();
    m_emitter->m_position = CVec2(at.x, at.y);
    // This single long step runs with emission switched on, and emission goes off right after it,
    // so later Process calls only age what was emitted here.
    m_emitter->Update(kBurstSeconds);
    m_emitter->m_emitting = false;
    m_emitter->m_duration = 0.0f;
    for (const std::unique_ptr<PARTICLES::CParticle> &particle : m_emitter->GetParticles())
        if (!particle->m_dead)
            particle->SetColour(m_burstTint, CSprite::kAllCorners);
}
