/*
 * Shows a compound sprite at a Zorb by copying the Zorb's scale and position at every draw, where
 * other effects would hang the sprite on the Zorb. Update runs the animation and, if there is one,
 * the time limit.
 */
#include "Game/Match/StatusEffects/EffectStatusEffect.h"

#include "Game/Match/Zorbs/Zorb.h"
#include "Graphics/Animation/AnimationSystem.h"

CEffectStatusEffect::CEffectStatusEffect(std::uint64_t type, std::int32_t persistCount, SCompoundSprite *definition,
                                         float duration)
      : CStatusEffect(persistCount), CCompoundSprite(CVec2(), definition, nullptr), m_type(type)
{
    m_duration = duration;
    m_timeRemaining = duration;
    m_drawLayer = kDrawBeneath;
}

CStatusEffect *CEffectStatusEffect::Clone() const
{
    // The copy gets what is left: 5 s with 2 s to go gives a copy of 2 s. Without a limit the
    // value stays at its start of 0 or less, so the copy has none either.
    auto *copy = new CEffectStatusEffect(m_type, m_persistRemaining, GetDefinition(), m_timeRemaining);
    copy->SetSourceTower(GetSourceTower());
    return copy;
}

void CEffectStatusEffect::OnApply()
{
    if (CAnimationSystem *animation = GetAnimation())
    {
        animation->Loop(false);
        animation->LoopChildren(false);
    }
}

void CEffectStatusEffect::OnRemove()
{
    SetParent(nullptr);
}

void CEffectStatusEffect::Update(const float &dt)
{
    CCompoundSprite::Process(dt);
    // Time started at 0 or less never enters this branch, which is what makes the effect
    // unlimited.
    if (m_timeRemaining > 0.0f)
    {
        m_timeRemaining -= dt;
        if (m_timeRemaining <= 0.0f)
            m_finished = true;
    }
}

void CEffectStatusEffect::Draw()
{
    if (m_pOwner == nullptr || !m_pOwner->IsShown())
        return;
    SetScale(m_pOwner->GetScale());
    const float height = m_pOwner->GetScaledHeight();
    const CVec2 at = m_pOwner->GetPosition();
    // At y 100 with a height of 40 the sprite sits at 100 - 20 - 3 = 77.
    SetPosition(at.x, at.y - 0.5f * height - kLift);
    Render(true);
}
