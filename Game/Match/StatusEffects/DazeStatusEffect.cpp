/*
 * Slows a Zorb through its speed-modifying base, while the same object is also the sprite hung on
 * that Zorb. OnApply attaches it and loads the picture, Update animates it and runs the clock, and
 * OnRemove detaches it. The protected constructor lets a derived effect reuse all this with its
 * own type and speed factor.
 */
#include "Game/Match/StatusEffects/DazeStatusEffect.h"

#include "Game/Match/StatusEffects/StatusEffectPictures.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Graphics/Animation/AnimationSystem.h"

namespace
{
constexpr const char *kConfusedPicture = "confused_status.json";
}

CDazeStatusEffect::CDazeStatusEffect(CTextureManager *textures, std::int32_t persistCount,
                                     const CZorbTargetingFilter &filter, float duration)
      : CDazeStatusEffect(kType, kSpeedFactor, textures, persistCount, filter, duration)
{
}

CDazeStatusEffect::CDazeStatusEffect(std::uint64_t type, float speedFactor, CTextureManager *textures,
                                     std::int32_t persistCount, const CZorbTargetingFilter &filter, float duration)
      : CModifySpeedStatusEffect(type, persistCount, filter, false, speedFactor, duration),
        CCompoundSprite(CVec2(), nullptr, nullptr), m_pTextures(textures)
{
    // The object is a status effect as well as a sprite node, so the sprite tree must not count it
    // as its own to delete.
    SetOwnedByTree(false);
}

// Covers an effect destroyed while still attached, so that the Zorb is not left with a child that
// no longer exists.
CDazeStatusEffect::~CDazeStatusEffect() { SetParent(nullptr); }

CStatusEffect *CDazeStatusEffect::Clone() const
{
    auto *copy = new CDazeStatusEffect(m_pTextures, m_persistCount, GetTargetingFilter(), m_duration);
    copy->CopyPersistCounts(*this);
    return copy;
}

void CDazeStatusEffect::OnApply()
{
    if (m_pOwner != nullptr)
    {
        SetParent(m_pOwner);
        // Moves the picture up by half the Zorb's height, as y grows downwards: a top of -20 and a
        // bottom of 20 give y = -20.
        SetPosition(0.0f, -0.5f * (m_pOwner->GetBottom() - m_pOwner->GetTop()));
    }
    if (SCompoundSprite *picture = StatusEffectPictures::LoadZorbCompound(m_pTextures, kConfusedPicture))
    {
        SetCompound(picture, true, true);
        if (CAnimationSystem *animation = GetAnimation())
        {
            animation->Loop(false);
            animation->LoopChildren(false);
        }
    }
}

void CDazeStatusEffect::OnRemove() { SetParent(nullptr); }

void CDazeStatusEffect::Update(const float &dt)
{
    // The picture advances before the clock is checked, so it also gets the time of the step in
    // which the effect ends.
    CCompoundSprite::Process(dt);
    m_timeRemaining -= dt;
    if (m_timeRemaining <= 0.0f)
        m_finished = true;
}

void CDazeStatusEffect::Draw() { Render(true); }
