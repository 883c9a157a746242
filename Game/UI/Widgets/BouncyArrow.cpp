/*
 * Wraps a compound sprite as a child, stopped at its first pose, and counts time in Process to
 * hide itself at the end of a limited lifetime.
 */
#include "Game/UI/Widgets/BouncyArrow.h"

#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"

namespace
{
constexpr float kArrowFirstPose = 0.00001f;
}

CBouncyArrow::CBouncyArrow(SCompoundSprite *definition) : m_arrow(new CCompoundSprite(CVec2(), definition, nullptr))
{
    m_arrow->SetAngle(-90.0f);
    AddChild(m_arrow);
    if (CAnimationSystem *animation = m_arrow->GetAnimation())
    {
        animation->SetTime(kArrowFirstPose, false);
        animation->Stop();
    }
}

CBouncyArrow::~CBouncyArrow() = default;

void CBouncyArrow::Process(const float &dt)
{
    CBasePositionableObject::Process(dt);
    // Time does not accumulate while the lifetime is negative, so a lifetime set later starts
    // counting from that moment.
    if (m_lifetime < 0.0f)
        return;
    m_elapsed += dt;
    if (m_elapsed >= m_lifetime)
        SetShown(false);
}
