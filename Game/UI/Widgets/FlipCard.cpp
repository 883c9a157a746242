/*
 * Turns a card by showing one animation at a time and hanging the faces on its parts. FlipTo
 * attaches the faces and starts the animation, Process waits for it to stop, and FinishFlip sends
 * the old face back to the holder and makes the target current. SetSide reaches the same end pose
 * without playing. The current and target indices together pick the animation, so they must not
 * change while a flip runs.
 */
#include "Game/UI/Widgets/FlipCard.h"

#include "Analytics/QFAnalytics.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/CompoundSpriteButton.h"

#include <cmath>
#include <cstdio>

namespace
{
// Start and end poses are taken this far inside the animation: one of 0.5 s plays from 0.00001 to
// 0.49999.
constexpr float kFlipPoseMargin = 0.00001f;

void EnableFlipButton(CCompoundSprite *animation, bool enabled)
{
    if (auto *button = dynamic_cast<CCompoundSpriteButton *>(animation))
        button->SetDisabled(!enabled);
}
}

CFlipCard::CFlipCard(const std::vector<CCompoundSprite *> &animations,
                     const std::vector<CBasePositionableObject *> &sides, const tPairs &pairs)
    : m_holder(new CBasePositionableObject()), m_Sides(sides), m_pairs(pairs)
{
    AddChild(m_holder);
    for (CCompoundSprite *animation : animations)
    {
        if (animation == nullptr)
            continue;
        // The first animation that is not null rests at its end pose as the visible one. Skipped
        // nulls shift the later indices, and the pair table refers to the shifted ones.
        const bool first = m_animations.empty();
        AddChild(animation);
        animation->SetShown(first);
        if (CAnimationSystem *system = animation->GetAnimation())
            system->SetTime(system->GetLength() - kFlipPoseMargin, false);
        EnableFlipButton(animation, first);
        m_animations.push_back(animation);
    }
    for (size_t i = 0; i < m_Sides.size(); ++i)
    {
        if (m_Sides[i] == nullptr)
            continue;
        m_Sides[i]->SetParent(m_holder);
        m_Sides[i]->SetShown(i == 0);
    }
    // At the end pose the face in view is on part 2, so face 0 moves there from the holder. If the
    // part is missing, it stays under the holder.
    if (!m_animations.empty() && !m_Sides.empty() && m_Sides[0] != nullptr)
        if (CSprite *part = m_animations[0]->FindPartById(2))
            m_Sides[0]->SetParent(part);
}

CFlipCard::~CFlipCard() = default;

std::uint32_t CFlipCard::AnimationFor(std::uint32_t from, std::uint32_t to)
{
    // A pair missing from the table uses animation 0 and from then on is in the table.
    const std::uint32_t index = m_pairs[from][to];
    // The result can index m_animations only if that list is not empty, which each caller checks
    // first. With 2 animations, a table entry of 5 also gives 0.
    return index < m_animations.size() ? index : 0;
}

void CFlipCard::AttachFaces(CCompoundSprite &animation)
{
    CBasePositionableObject *current = m_Sides[m_current];
    CBasePositionableObject *target = m_Sides[m_target];
    if (current != nullptr)
    {
        if (CSprite *part = animation.FindPartById(1))
            current->SetParent(part);
        current->SetShown(true);
    }
    // When current and target are the same face, as SetSide allows, this second block wins and the
    // face ends on part 2.
    if (target != nullptr)
    {
        if (CSprite *part = animation.FindPartById(2))
            target->SetParent(part);
        target->SetShown(true);
    }
}

void CFlipCard::FlipTo(std::uint32_t side)
{
    if (m_flipping || side >= m_Sides.size() || side == m_current || m_animations.empty())
        return;
    m_target = side;
    const std::uint32_t chosen = AnimationFor(m_current, m_target);
    AttachFaces(*m_animations[chosen]);
    for (std::uint32_t i = 0; i < m_animations.size(); ++i)
    {
        CCompoundSprite *animation = m_animations[i];
        CAnimationSystem *system = animation->GetAnimation();
        if (i != chosen)
        {
            animation->SetShown(false);
            if (system != nullptr)
                system->Stop();
            EnableFlipButton(animation, false);
            continue;
        }
        animation->SetShown(true);
        if (system != nullptr)
        {
            // Placed at the start pose first, since the animation may still rest at the end of an
            // earlier flip.
            system->SetTime(kFlipPoseMargin, false);
            system->PlayTo(system->GetLength() - kFlipPoseMargin);
        }
        EnableFlipButton(animation, true);
    }
    m_flipping = true;
}

void CFlipCard::FinishFlip()
{
    // The target face stays on part 2 of the animation, which remains visible; only the old face
    // leaves.
    if (CBasePositionableObject *old = m_Sides[m_current])
    {
        old->SetShown(false);
        old->SetParent(m_holder);
    }
    m_current = m_target;
    m_flipping = false;
}

void CFlipCard::Process(const float &dt)
{
    CBasePositionableObject::Process(dt);
    if (!m_flipping || m_animations.empty())
        return;
    // Both indices are unchanged since FlipTo, so this finds the same animation. One without an
    // animation system ends its flip on the first step.
    CAnimationSystem *system = m_animations[AnimationFor(m_current, m_target)]->GetAnimation();
    if (system != nullptr && system->GetState() != CAnimationSystem::eState_Stopped)
        return;
    FinishFlip();
}

void CFlipCard::SetSide(std::uint32_t side)
{
    if (side >= m_Sides.size() || m_animations.empty())
        return;
    // A flip still running is finished first, so that its faces end where a finished flip leaves them.
    if (m_flipping)
        FinishFlip();
    m_target = side;
    const std::uint32_t chosen = AnimationFor(m_current, m_target);
    AttachFaces(*m_animations[chosen]);
    for (std::uint32_t i = 0; i < m_animations.size(); ++i)
    {
        CCompoundSprite *animation = m_animations[i];
        animation->SetShown(false);
        if (CAnimationSystem *system = animation->GetAnimation())
            system->Stop();
        EnableFlipButton(animation, i == chosen);
    }
    CCompoundSprite *shown = m_animations[chosen];
    shown->SetShown(true);
    if (CAnimationSystem *system = shown->GetAnimation())
        system->SetTime(system->GetLength() - kFlipPoseMargin, false);
    m_current = m_target;
}

void CFlipCard::ReplaceSide(std::uint32_t iSideIndex, CBasePositionableObject *side)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(m_Sides.size()));
    QFAnalytics::Instance()->SetCustomValue("ReplaceSide.m_Sides.size()", text);
    std::snprintf(text, sizeof(text), "%u", iSideIndex);
    QFAnalytics::Instance()->SetCustomValue("ReplaceSide.iSideIndex", text);
    if (iSideIndex >= m_Sides.size())
        return;
    CBasePositionableObject *old = m_Sides[iSideIndex];
    m_Sides[iSideIndex] = side;
    if (old == nullptr)
        return;
    // The parent is read while the old face still exists; the new face then hangs on the same part
    // or holder. Its shown state is not carried over.
    CBasePositionableObject *parent = old->GetParent();
    old->DeleteChildren();
    delete old;
    if (parent != nullptr && side != nullptr)
        side->SetParent(parent);
}

void CFlipCard::SetAnimationCompound(std::uint32_t index, SCompoundSprite *definition)
{
    if (index >= m_animations.size() || definition == nullptr)
        return;
    CCompoundSprite *animation = m_animations[index];
    // Whole seconds only: a time of 2.7 becomes 2.0. Both nested parts of the new definition are
    // set to it below.
    float t = 0.0f;
    if (CSprite *part = animation->FindPartById(1))
        if (auto *nested = dynamic_cast<CCompoundSprite *>(part))
            if (nested->GetAnimation() != nullptr)
                t = std::trunc(nested->GetAnimation()->GetTime());
    // The faces on the old parts must not go with them.
    for (CBasePositionableObject *side : m_Sides)
        if (side != nullptr && side->GetParent() != nullptr && side->GetParent() != m_holder &&
            side->GetParent() != this)
            side->SetParent(m_holder);
    animation->SetCompound(definition, true, false);
    for (int id : {1, 2})
        if (auto *nested = dynamic_cast<CCompoundSprite *>(animation->FindPartById(id)))
            if (nested->GetAnimation() != nullptr)
                nested->GetAnimation()->SetTime(t, false);
    if (CAnimationSystem *system = animation->GetAnimation())
    {
        system->Stop();
        system->SetTime(kFlipPoseMargin, false);
    }
    // The index serves for both lists here: the face with the animation's number goes on part 1,
    // the part in view at the start pose.
    if (index < m_Sides.size() && m_Sides[index] != nullptr)
    {
        if (CSprite *part = animation->FindPartById(1))
            m_Sides[index]->SetParent(part);
        m_Sides[index]->SetShown(true);
    }
}
