/*
 * Steers flakes by drawing a new fall, drift and turn for each on every step and overwriting the
 * velocity, so no speed builds up between steps.
 */
#include "Graphics/Particles/SnowModifier.h"

#include "Graphics/Particles/Particle.h"
#include "Graphics/Particles/ParticleRandom.h"
#include "Platform/Shared/ScreenMetrics.h"

namespace PARTICLES
{
namespace
{
// How far below the screen a flake may fall before it dies.
constexpr float kBelowScreen = 20.0f;
}

CSnowModifier::CSnowModifier(float fallSpeed, int32_t fallSpeedRange, float driftSpeed, int32_t driftSpeedRange,
                             float spin, float spinRange, const CVec2 &driftStep)
    : m_fallSpeed(fallSpeed), m_fallSpeedRange(fallSpeedRange), m_driftSpeed(driftSpeed),
      m_driftSpeedRange(driftSpeedRange), m_spin(spin), m_spinRange(spinRange), m_driftStep(driftStep)
{
}

void CSnowModifier::Apply(const double &dt, CParticle *particle)
{
    // A range of 5 adds a whole number from 0 to 4.
    const float fall = m_fallSpeed + static_cast<float>(RandomBelow(m_fallSpeedRange));
    const float drift = m_driftSpeed + static_cast<float>(RandomBelow(m_driftSpeedRange));
    const float turn = m_spin + RandomUnit() * m_spinRange;
    const float step = static_cast<float>(dt);
    // Replaced, not added: the particle then moves by velocity times the step.
    particle->m_velocity = CVec2(drift * step, fall * step);
    particle->SetAngle(particle->GetAngle() + turn * step);
    // Not scaled by the step, so the shift per second depends on the update rate, and the tiny
    // step in Spawn applies it in full.
    particle->SetPosition(particle->GetPosition() + m_driftStep);
    // At a logical height of 480 a flake dies once y passes 500, and the emitter may then reuse
    // it.
    if (particle->GetPosition().y > static_cast<float>(GetScreenMetrics()->logicalHeight) + kBelowScreen)
        particle->m_dead = true;
}
}
