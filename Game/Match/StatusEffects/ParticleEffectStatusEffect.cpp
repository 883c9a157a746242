/*
 * Leaves a trail of short animated pictures around the owner, drawn from a fixed pool of sprites.
 * At each spawn interval an update shows one hidden sprite near the Zorb and starts its animation,
 * then steps the shown ones and hides those that have stopped. Being hidden is thus what marks a
 * sprite as free. Without a layout the pool stays empty and only the timers run.
 */
#include "Game/Match/StatusEffects/ParticleEffectStatusEffect.h"

#include "Game/Match/Zorbs/Zorb.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Particles/ParticleRandom.h"

namespace
{
// Stops a trail picture just before its length.
constexpr float kPlayEndMargin = 0.0001f;
} // namespace

CParticleEffectStatusEffect::CParticleEffectStatusEffect(std::uint64_t type, std::int32_t persistCount,
                                                         SCompoundSprite *layout, float duration,
                                                         const CZorbTargetingFilter &filter)
      : CStatusEffect(persistCount, filter), m_type(type), m_pLayout(layout)
{
    m_duration = duration;
    m_timeRemaining = duration;
    m_drawLayer = kDrawAbove;
    BuildTrail();
}

CParticleEffectStatusEffect::CParticleEffectStatusEffect(const CParticleEffectStatusEffect &other)
      : CStatusEffect(other), m_type(other.m_type), m_pLayout(other.m_pLayout), m_spawnTimer(other.m_spawnTimer)
{
    // The sprites are uniquely owned, so the copy builds its own pool and then takes over place,
    // visibility and scale.
    BuildTrail();
    for (std::size_t i = 0; i < kPoolSize; ++i)
    {
        if (!m_trail[i] || !other.m_trail[i])
            continue;
        m_trail[i]->SetPosition(other.m_trail[i]->GetPosition());
        m_trail[i]->SetShown(other.m_trail[i]->IsShown());
        m_trail[i]->SetScale(other.m_trail[i]->GetScale());
    }
}

// Defined here, where CCompoundSprite is a complete type, as deleting the pool's sprites needs.
CParticleEffectStatusEffect::~CParticleEffectStatusEffect() = default;

void CParticleEffectStatusEffect::BuildTrail()
{
    if (m_pLayout == nullptr)
        return;
    for (auto &sprite : m_trail)
    {
        sprite = std::make_unique<CCompoundSprite>(CVec2(), m_pLayout, nullptr);
        sprite->SetShown(false);
    }
}

CStatusEffect *CParticleEffectStatusEffect::Clone() const
{
    auto *copy = new CParticleEffectStatusEffect(*this);
    // What is left becomes the copy's whole: 2 s left of 5 gives a duration of 2, and 1 persist
    // left of 3 gives a count of 1.
    copy->m_persistCount = m_persistRemaining;
    copy->m_persistRemaining = m_persistRemaining;
    copy->m_duration = m_timeRemaining;
    copy->m_timeRemaining = m_timeRemaining;
    return copy;
}

void CParticleEffectStatusEffect::Update(const float &dt)
{
    m_timeRemaining -= dt;
    m_spawnTimer += dt;
    if (m_spawnTimer >= kSpawnInterval)
    {
        // Reset rather than reduced, so surplus time is dropped. With the whole pool showing, the
        // next try waits a full interval.
        m_spawnTimer = 0.0f;
        for (auto &sprite : m_trail)
        {
            if (!sprite || sprite->IsShown())
                continue;
            sprite->SetShown(true);
            // One draw serves both axes, so the pictures fall on a diagonal through the Zorb; a
            // draw of 0.25 gives minus half of kSpread.
            const float offset = -kSpread + 2.0f * kSpread * PARTICLES::RandomUnit();
            const CVec2 at = m_pOwner != nullptr ? m_pOwner->GetPosition() : CVec2();
            sprite->SetPosition(at + CVec2(offset, offset));
            const float scale = m_pOwner != nullptr && !m_pOwner->IsVAROClass() ? kSmallScale : 1.0f;
            sprite->SetScale(scale, scale);
            if (CAnimationSystem *animation = sprite->GetAnimation())
            {
                // A reused sprite has already played and must be rewound first.
                animation->SetTime(0.0f, false);
                animation->PlayTo(animation->GetLength() - kPlayEndMargin);
            }
            break;
        }
    }
    for (auto &sprite : m_trail)
    {
        if (!sprite || !sprite->IsShown())
            continue;
        sprite->Process(dt);
        const CAnimationSystem *animation = sprite->GetAnimation();
        // A picture without an animation is hidden again in the same update that showed it.
        if (animation == nullptr || animation->GetState() == CAnimationSystem::eState_Stopped)
            sprite->SetShown(false);
    }
    if (m_timeRemaining < 0.0f)
        m_finished = true;
}

void CParticleEffectStatusEffect::Draw()
{
    // Only a hidden owner suppresses the trail; without an owner it is still drawn.
    if (m_pOwner != nullptr && !m_pOwner->IsShown())
        return;
    for (auto &sprite : m_trail)
        if (sprite && sprite->IsShown())
            sprite->Render(true);
}
