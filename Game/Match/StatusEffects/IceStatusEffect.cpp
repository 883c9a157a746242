/*
 * Freezes the owner by raising the movement stop at apply, with a picture hung under it as a child
 * sprite. Updates run the time down and swap the picture when the owner's regrow look changes. A
 * flag pairs the immunity taken at apply with its release, so a removal without an apply releases
 * nothing. The owner must still be set at removal for the release to happen.
 */
#include "Game/Match/StatusEffects/IceStatusEffect.h"

#include "Game/Match/StatusEffects/StatusEffectPictures.h"
#include "Game/Match/Zorbs/Zorb.h"

namespace
{
constexpr const char *kIcePicture = "ice_effect";
constexpr const char *kIceRegrowPicture = "ice_effect_regen";
}

CIceStatusEffect::CIceStatusEffect(CTextureManager *textures, std::int32_t persistCount, float duration)
      : CStatusEffect(persistCount), CSprite(nullptr), m_pTextures(textures)
{
    m_duration = duration;
    m_timeRemaining = duration;
    // The effect is itself the picture, so the sprite tree must not own it as a child.
    SetOwnedByTree(false);
}

CIceStatusEffect::~CIceStatusEffect() { SetParent(nullptr); }

CStatusEffect *CIceStatusEffect::Clone() const
{
    auto *copy = new CIceStatusEffect(m_pTextures, m_persistCount, m_duration);
    copy->CopyPersistCounts(*this);
    copy->m_timeRemaining = m_timeRemaining;
    return copy;
}

void CIceStatusEffect::OnApply()
{
    m_stopsMovement = true;
    if (m_pOwner == nullptr)
        return;
    SetParent(m_pOwner);
    m_pOwner->HoldFreezeImmunity();
    m_holdsImmunity = true;
    m_regrowLook = m_pOwner->HasRegrowLook();
    ShowPicture();
}

void CIceStatusEffect::ShowPicture()
{
    SetSpriteInfo(StatusEffectPictures::GetInGameFrame(m_pTextures, m_regrowLook ? kIceRegrowPicture : kIcePicture),
                  false);
    SetAlphaF(kPictureAlpha, kAllCorners);
}

// Only marks the effect as finished. The owner must not be null; both callers check it first.
void CIceStatusEffect::FinishOwnerEffect(std::uint64_t type) const
{
    if ((m_pOwner->GetStatusFlags() & type) == 0)
        return;
    if (CStatusEffect *effect = m_pOwner->GetStatusEffect(type))
        effect->m_finished = true;
}

void CIceStatusEffect::Update(const float &dt)
{
    if (m_finished || m_pOwner == nullptr)
        return;
    m_timeRemaining -= dt;
    if (m_timeRemaining <= 0.0f)
    {
        // Only running out of time ends the shards here; an earlier removal does not touch them.
        FinishOwnerEffect(kIceShards);
        m_finished = true;
    }
    if (m_pOwner->HasRegrowLook() != m_regrowLook)
    {
        m_regrowLook = !m_regrowLook;
        ShowPicture();
    }
}

void CIceStatusEffect::OnRemove()
{
    SetParent(nullptr);
    if (m_pOwner == nullptr)
        return;
    if (m_holdsImmunity)
    {
        m_pOwner->ReleaseFreezeImmunity();
        m_holdsImmunity = false;
    }
    FinishOwnerEffect(kViralFrost);
}

void CIceStatusEffect::Draw()
{
    if (m_pOwner != nullptr && m_pOwner->IsShown())
        Render(true);
}
