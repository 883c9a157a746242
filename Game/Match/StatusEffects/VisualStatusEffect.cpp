/*
 * Shows a sprite over a Zorb and decides step by step when to swap it for an end picture and when
 * to finish. OnApply records the Zorb's health and sets up the sprite; Update moves it with the
 * Zorb and asks EndHasCome. The first yes makes StartEnd swap the pictures, and a later Update
 * finishes the effect once the animation is through. Without an end picture or a shown sprite the
 * first yes finishes it directly.
 */
#include "Game/Match/StatusEffects/VisualStatusEffect.h"

#include "Game/Match/Zorbs/Zorb.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"

CVisualStatusEffect::CVisualStatusEffect(std::uint64_t type, SCompoundSprite *sprite, SCompoundSprite *end,
                                         std::int32_t persistCount, float duration)
      : CStatusEffect(persistCount), m_type(type), m_pSprite(sprite), m_pSecond(end)
{
    m_timeRemaining = duration;
}

CVisualStatusEffect::CVisualStatusEffect(const CVisualStatusEffect &other)
      : CStatusEffect(other), m_type(other.m_type), m_pSprite(other.m_pSprite), m_pSecond(other.m_pSecond),
        m_threshold(other.m_threshold), m_startHealth(other.m_startHealth)
{
    // A copy starts with the usual end rules and builds its picture when applied.
    m_drawLayer = kDrawAbove;
}

CVisualStatusEffect::~CVisualStatusEffect() = default;

CStatusEffect *CVisualStatusEffect::Clone() const
{
    auto *copy = new CVisualStatusEffect(*this);
    // Both counts start from what is left here: with 2 of 5 remaining, the copy has 2 of 2.
    copy->m_persistCount = m_persistRemaining;
    copy->m_persistRemaining = m_persistRemaining;
    return copy;
}

void CVisualStatusEffect::OnApply()
{
    if (m_pOwner == nullptr)
        return;
    // The threshold is measured from this value, so applying the effect again restarts the count
    // of lost health.
    m_startHealth = m_pOwner->m_health;
    if (m_pSprite == nullptr)
        return;
    if (m_pShown)
        m_pShown->SetCompound(m_pSprite, true, false);
    else
        m_pShown = std::make_unique<CCompoundSprite>(CVec2(), m_pSprite, nullptr);
    if (CAnimationSystem *animation = m_pShown->GetAnimation())
        animation->Loop(false);
}

bool CVisualStatusEffect::EndHasCome() const
{
    const float health = m_pOwner != nullptr ? m_pOwner->m_health : m_startHealth;
    // With a start health of 10 and a threshold of 4, the loss is reached at 6 or below. While
    // time remains only the loss ends the effect; afterwards time may end it too, if m_endsByTime
    // is set. A negative threshold leaves time alone to decide.
    const bool lost = m_threshold >= 0.0f && health <= m_startHealth - m_threshold;
    if (m_threshold >= 0.0f)
        return m_timeRemaining > 0.0f ? lost : m_endsByTime || lost;
    return m_timeRemaining <= 0.0f && m_endsByTime;
}

void CVisualStatusEffect::StartEnd()
{
    m_endStarted = true;
    if (!m_pShown)
        return;
    m_pShown->SetCompound(m_pSecond, true, false);
    if (CAnimationSystem *animation = m_pShown->GetAnimation())
    {
        animation->SetTime(0.0f, true);
        animation->Stop();
        animation->PlayToEnd(false);
        animation->PlayChildrenToEnd(false);
    }
}

void CVisualStatusEffect::Update(const float &dt)
{
    m_timeRemaining -= dt;
    if (m_pShown && m_pOwner != nullptr)
    {
        m_pShown->SetPosition(m_pOwner->GetPosition());
        m_pShown->SetAngle(m_pOwner->GetAngle());
        m_pShown->ProcessAll(dt);
    }
    if (!EndHasCome())
        return;
    // A play to the end stops just short of the length (by the engine's edge margin), so a stopped end
    // picture counts as played through; comparing its time with the length alone never finishes short ones.
    const CAnimationSystem *animation = m_pShown ? m_pShown->GetAnimation() : nullptr;
    if (m_pSecond == nullptr || m_pShown == nullptr ||
        (m_endStarted && (animation == nullptr || animation->GetState() == CAnimationSystem::eState_Stopped ||
                          animation->GetTime() >= animation->GetLength())))
        m_finished = true;
    // This comes after the finish test, so the step that starts the end picture cannot also finish
    // the effect.
    if (!m_endStarted && m_pSecond != nullptr)
        StartEnd();
}

void CVisualStatusEffect::Draw()
{
    if (m_pShown)
        m_pShown->Render(true);
}
