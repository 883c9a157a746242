/*
 * Keeps a growing pool of particles and feeds it from a countdown timer. Update advances the
 * transitions, steps the pool, then spawns a batch when the timer runs out, taking dead particles
 * before making new ones. SpawnParticle draws the start values, turns them into a position and
 * velocity, and hands the particle a pointer to the emitter's modifier list. The pool never
 * shrinks before the emitter is destroyed.
 */
#include "Graphics/Particles/ParticleEmitter.h"

#include "Platform/Shared/GameTime.h"
#include "Graphics/Particles/BaseParticleSampler.h"
#include "Graphics/Particles/Particle.h"
#include "Graphics/Particles/ParticleModifier.h"
#include "Graphics/Particles/ParticleRandom.h"
#include "Math/Transitions/Transitions.h"
#include "Utilities/TransitionHelper/TransitionHelper.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace PARTICLES
{
namespace
{
constexpr float kTwoPi = 2.0f * 3.14159265358979f;
}

// The helper takes the raw transitions pointer, so m_transitions has to stay declared before
// m_transitionGroups in the class.
CParticleEmitter::CParticleEmitter(const CVec2 &position, SSpriteInfo *sprite, SCompoundSprite *animationTemplate)
    : m_position(position), m_transitions(std::make_unique<CTransitions>()),
      m_transitionGroups(std::make_unique<CTransitionHelper>(m_transitions.get(), "CParticleEmitter", nullptr)),
      m_sprite(sprite), m_animationTemplate(animationTemplate)
{
}

CParticleEmitter::~CParticleEmitter()
{
    m_particles.clear();
    // The groups hand their transitions back to the pool, so they go first.
    m_transitionGroups.reset();
    m_transitions.reset();
}

void CParticleEmitter::SetSpawnInterval(const float &interval, bool randomPhase)
{
    m_spawnInterval = interval;
    if (randomPhase)
        m_spawnTimer = RandomUnit() * interval;
}

bool CParticleEmitter::HasLiveParticles() const
{
    return std::any_of(m_particles.begin(), m_particles.end(),
                       [](const std::unique_ptr<CParticle> &particle) { return !particle->m_dead; });
}

bool CParticleEmitter::HasModifier(CParticleModifier *modifier) const
{
    return std::find(m_modifiers.begin(), m_modifiers.end(), modifier) != m_modifiers.end();
}

void CParticleEmitter::RenderParticles()
{
    for (auto &particle : m_particles)
    {
        if (!particle->m_dead)
            particle->Render(true);
    }
}

void CParticleEmitter::Update(const double &dt)
{
    const float step = static_cast<float>(dt);
    m_transitions->Update(step);
    GameTime time;
    time.elapsed = step;
    time.wallClock = std::time(nullptr);
    m_transitionGroups->Process(time);

    // Stepped before the spawning below, so a particle that dies here can be reused in this same
    // call, and a new one gets only the tiny step made by Spawn.
    for (auto &particle : m_particles)
        particle->Update(dt);

    if (m_delay > 0.0f && dt > 0.0)
        m_delay -= step;
    // While emission is off or delayed, the spawn timer and the duration stand still, though live
    // particles have already moved.
    if (!m_emitting || m_delay > 0.0f)
        return;

    // The timer starts at 0, so without a random phase the first batch comes on the first update
    // that gets this far.
    m_spawnTimer -= step;
    if (m_spawnTimer <= 0.0f)
    {
        do
        {
            // Gathered before the batch is spawned, because SpawnParticle may append to
            // m_particles and invalidate its iterators. With 3 wanted and 1 dead, slot 0 reuses
            // that one and slots 1 and 2 create new particles.
            std::vector<CParticle *> reusable;
            for (auto &particle : m_particles)
            {
                if (reusable.size() >= m_particlesPerSpawn)
                    break;
                if (particle->m_dead)
                    reusable.push_back(particle.get());
            }
            for (uint32_t slot = 0; slot < m_particlesPerSpawn; ++slot)
                SpawnParticle(slot < reusable.size() ? reusable[slot] : nullptr);
            // With interval 0.1 and the timer at -0.25, catching up spawns three batches and
            // leaves 0.05; otherwise one batch leaves -0.15, which is reset to 0.1 below. The
            // interval test in the loop condition stops an interval of 0 from looping forever.
            m_spawnTimer += m_spawnInterval;
        } while (m_catchUp && m_spawnTimer <= 0.0f && m_spawnInterval > 0.0f);
    }
    if (m_spawnTimer < 0.0f)
        m_spawnTimer = m_spawnInterval;

    // Counted after the spawn, so the update that uses up the duration can still emit. As 0 means
    // unlimited, m_emitting has to be cleared too, and restarting a timed emission means setting
    // both.
    if (m_duration > 0.0f)
    {
        m_duration -= step;
        if (m_duration <= 0.0f)
        {
            m_duration = 0.0f;
            m_emitting = false;
        }
    }
}

void CParticleEmitter::SpawnParticle(CParticle *reused)
{
    CParticle *particle = reused;
    if (particle)
    {
        // The hooks run before the start values are written, so a velocity, lifetime, angle or
        // scale set in one is overwritten below.
        for (CParticleModifier *modifier : m_modifiers)
            modifier->OnParticleReused(particle);
    }
    else
    {
        m_particles.push_back(m_animationTemplate ? std::make_unique<CParticle>(m_animationTemplate)
                                                  : std::make_unique<CParticle>(m_sprite));
        particle = m_particles.back().get();
        for (CParticleModifier *modifier : m_modifiers)
            modifier->OnParticleCreated(particle);
    }

    // The order of the draws fixes the sequence of random numbers.
    const CVec2 sample = m_sampler ? m_sampler->Sample(RandomUnit()) : CVec2();
    const float jitterX = RandomInRange(0.0f, m_positionSpread.x);
    const float jitterY = RandomInRange(0.0f, m_positionSpread.y);
    const float speed = RandomInRange(m_speed, m_speedSpread);
    const float dampingBase = RandomInRange(m_dampingBase, m_dampingBaseSpread);
    const float dampingWeightX = RandomInRange(m_dampingWeights.x, m_dampingWeightsSpread.x);
    const float dampingWeightY = RandomInRange(m_dampingWeights.y, m_dampingWeightsSpread.y);
    const float accelerationX = RandomInRange(m_acceleration.x, m_accelerationSpread.x);
    const float accelerationY = RandomInRange(m_acceleration.y, m_accelerationSpread.y);
    const float lifetime = RandomInRange(m_lifetime, m_lifetimeSpread);
    const float angle = RandomInRange(m_angle, m_angleSpread);
    const float spin = RandomInRange(m_spin, m_spinSpread);
    const float scale = RandomInRange(m_scale, m_scaleSpread);
    const float animationSpeed = RandomInRange(m_animationSpeed, m_animationSpeedSpread);
    const float animationPhase = RandomInRange(m_animationPhase, m_animationPhaseSpread);

    const CVec2 offset = sample + CVec2(jitterX, jitterY);
    float direction = 0.0f;
    float moving = 1.0f;
    if (m_fixedDirection)
    {
        direction = RandomInRange(m_direction, m_directionSpread);
    }
    else if (offset != CVec2())
    {
        // Away from the emitter through the start point.
        const CVec2 unit = offset.Normalised();
        // atan2 answers from -pi to pi, so negative angles gain a full turn: an offset of (0, -5)
        // gives -pi/2, which becomes 3pi/2.
        float away = std::atan2(unit.y, unit.x);
        if (away < 0.0f)
            away += kTwoPi;
        direction = RandomInRange(away, m_directionSpread);
    }
    else
    {
        // A radial particle on the emitter itself has no way to go.
        direction = RandomInRange(0.0f, m_directionSpread);
        // Only the speed is cancelled; the direction is still drawn, so each branch uses one
        // random number.
        moving = 0.0f;
    }
    const CVec2 velocity = CVec2(std::cos(direction), std::sin(direction)) * (speed * moving);

    // Clearing m_parent detaches nothing: a reused particle keeps the parent it had.
    if (m_parent)
        particle->SetParent(m_parent);
    // The particle keeps the address of m_modifiers, not a copy, so a modifier added later also
    // acts on particles already alive.
    particle->Spawn(m_position + offset, velocity, lifetime, &m_modifiers);
    particle->m_dampingBase = dampingBase;
    particle->m_dampingWeights = CVec2(dampingWeightX, dampingWeightY);
    // Set after Spawn, so the spin of the first step does not add to the drawn angle.
    particle->SetAngle(angle);
    particle->SetColour(m_colour, CSprite::kAllCorners);
    particle->SetScale(scale, scale);
    particle->m_screenShift = m_screenShift;
    particle->SetAnimationSpeed(animationSpeed);
    particle->RefreshAnimationTime(animationPhase);
    particle->m_spin = spin;
    particle->m_acceleration = CVec2(accelerationX, accelerationY);
}
}
