/*
 * Runs a particle's life cycle: Spawn resets the start state and makes one tiny Update, and later
 * updates step it until its age reaches the lifetime or a modifier marks it dead. A live step runs
 * animation, modifiers, damping, acceleration, movement and spin in that order, so a velocity set
 * by a modifier counts in the same step. A dead particle ignores Update and Render until the next
 * Spawn.
 */
#include "Graphics/Particles/Particle.h"

#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Particles/ParticleModifier.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <cmath>

namespace PARTICLES
{
namespace
{
// The first step that places a new particle.
constexpr double kSpawnStep = 0.0001;
}

CParticle::CParticle(SSpriteInfo *sprite) : CSprite(sprite, false, 0.0f, 0.0f)
{
    SetOwnedByTree(false);
}

CParticle::CParticle(SCompoundSprite *animationTemplate) : CSprite(nullptr, false, 0.0f, 0.0f)
{
    SetOwnedByTree(false);
    m_animation = std::make_unique<CCompoundSprite>(CVec2(), animationTemplate, nullptr);
    // The unique_ptr owns this child, so the tree must not delete it as well.
    m_animation->SetOwnedByTree(false);
    m_animation->FreezeAtTime(0.0f);
    m_animation->SetParent(this);
}

CParticle::~CParticle() = default;

void CParticle::Render(bool withChildren)
{
    if (m_dead)
        return;
    CSprite::Render(withChildren);
}

void CParticle::Spawn(const CVec2 &position, const CVec2 &velocity, const float &lifetime,
                      std::vector<CParticleModifier *> *modifiers)
{
    SetPosition(position);
    m_velocity = velocity;
    m_lifetime = lifetime;
    m_age = 0.0f;
    m_dead = false;
    m_modifiers = modifiers;
    // Must follow the clearing of m_dead, since Update returns at once for a dead particle.
    Update(kSpawnStep);
}

void CParticle::Update(const double &dt)
{
    if (m_dead)
        return;
    // Tested before the age grows, so a particle ends on the update after it reaches its lifetime;
    // a lifetime of 0 ends it inside Spawn.
    if (m_lifetime >= 0.0f && m_age >= m_lifetime)
    {
        m_dead = true;
        return;
    }
    const float step = static_cast<float>(dt);
    if (m_animation)
        m_animation->Process(step);
    if (m_modifiers)
    {
        for (CParticleModifier *modifier : *m_modifiers)
            modifier->Apply(dt, this);
    }
    if (m_dampingBase != 1.0f)
    {
        // The power scales the per-second base to the step: base 0.25 over 0.5 seconds gives 0.5,
        // so a velocity of 100 becomes 50 at weight 1 and 75 at weight 0.5.
        const float factor = static_cast<float>(std::pow(static_cast<double>(m_dampingBase), dt));
        m_velocity.x += m_velocity.x * m_dampingWeights.x * (factor - 1.0f);
        m_velocity.y += m_velocity.y * m_dampingWeights.y * (factor - 1.0f);
    }
    if (m_acceleration.LengthSquared() > 0.0f)
    {
        const float magnitude = m_acceleration.Length();
        m_velocity += m_acceleration / magnitude * (magnitude * step);
    }
    MoveBy(m_velocity.x * step, m_velocity.y * step);
    SetAngle(m_angle + m_spin * step);
    SetDirty();
    if (m_screenShift)
    {
        const float width = static_cast<float>(GetScreenMetrics()->logicalWidth);
        MoveBy(width, width);
    }
    m_age += step;
}

void CParticle::SetAnimationSpeed(const float &speed)
{
    if (m_animation && m_animation->GetAnimation())
        m_animation->GetAnimation()->SetSpeed(false, speed);
}

void CParticle::RefreshAnimationTime(const float &)
{
    if (m_animation && m_animation->GetAnimation())
    {
        CAnimationSystem *animation = m_animation->GetAnimation();
        animation->SetTime(animation->GetTime(), false);
    }
}
}
