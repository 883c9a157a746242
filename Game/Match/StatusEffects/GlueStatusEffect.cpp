/*
 * Slows a Zorb, can damage it on a timer, and draws glue over it. The effect is itself the sprite
 * attached to the Zorb; for a VARO-class Zorb it also owns a compound picture attached to itself.
 * OnApply sets these up and RefreshLook chooses the artwork. Update runs the picture, the clock,
 * the damage and then the look, so a regrow look changed by that damage is followed in the same
 * step.
 */
#include "Game/Match/StatusEffects/GlueStatusEffect.h"

#include "Game/Match/StatusEffects/StatusEffectPictures.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"

namespace
{
// The frames for one Zorb shape, without and with corrosion, and the sprite's vertical offset from
// the Zorb.
struct SGlueLook
{
    const char *plain;
    const char *corrosive;
    float offsetY;
};

constexpr SGlueLook kNormalLook{"glue_effect_01", "glue_effect_02", -3.0f};
constexpr SGlueLook kRegrowLook{"glue_effect_regen_01", "glue_effect_regen_02", -4.0f};
// A Zorb without an animation shows its compound still, just past the first key.
constexpr float kStillFrameTime = 0.001f;
}

// initialTimer gives the damage a head start: equal to the interval, it brings the first hit in
// the first step.
CGlueStatusEffect::CGlueStatusEffect(CTextureManager *textures, std::int32_t persistCount,
                                     const CZorbTargetingFilter &filter, std::uint64_t type, float duration,
                                     float speedFactor, float damageInterval, float initialTimer)
      : CModifySpeedStatusEffect(type, persistCount, filter, false, speedFactor, duration), CSprite(nullptr),
        m_pTextures(textures), m_damageInterval(damageInterval), m_damageTimer(initialTimer)
{
    SetOwnedByTree(false);
}

CGlueStatusEffect::~CGlueStatusEffect()
{
    // The picture is a child of this sprite, so it is destroyed while its parent is still whole.
    m_pVAROPicture.reset();
    SetParent(nullptr);
}

CStatusEffect *CGlueStatusEffect::Clone() const
{
    // The damage timer restarts at 0, but the time left is carried over below: 10 s with 4 s to go
    // gives a copy with m_duration 10 that ends after 4 s.
    auto *copy = new CGlueStatusEffect(m_pTextures, m_persistCount, GetTargetingFilter(), GetType(), m_duration,
                                       GetSpeedFactor(), m_damageInterval, 0.0f);
    copy->CopyPersistCounts(*this);
    copy->m_timeRemaining = m_timeRemaining;
    copy->SetSourceTower(GetSourceTower());
    return copy;
}

void CGlueStatusEffect::OnApply()
{
    if (m_pOwner == nullptr)
        return;
    // Remembered so that Update can notice when the Zorb's look changes.
    m_regrowLook = m_pOwner->HasRegrowLook();
    SetParent(m_pOwner);
    if (m_pOwner->IsVAROClass())
    {
        m_pVAROPicture = std::make_unique<CCompoundSprite>(CVec2(), nullptr, nullptr);
        // The unique_ptr owns the picture, so the sprite tree must not delete it as well.
        m_pVAROPicture->SetOwnedByTree(false);
        m_pVAROPicture->SetParent(this);
    }
    // Has to come last: for a VARO-class Zorb the refresh does nothing until the picture exists.
    RefreshLook();
}

void CGlueStatusEffect::RefreshLook()
{
    if (m_pOwner == nullptr)
        return;
    if (m_pOwner->IsVAROClass())
    {
        RefreshVAROLook();
        return;
    }
    const SGlueLook &look = m_regrowLook ? kRegrowLook : kNormalLook;
    SetSpriteInfo(StatusEffectPictures::GetInGameFrame(m_pTextures, IsCorrosive() ? look.corrosive : look.plain),
                  false);
    SetPosition(0.0f, look.offsetY);
}

void CGlueStatusEffect::RefreshVAROLook()
{
    // Written as a negated comparison, the test turns away a NaN health as well as 0 and below.
    if (m_pOwner == nullptr || !(m_pOwner->m_health > 0.0f) || !m_pVAROPicture)
        return;
    const std::string *name = m_pOwner->GetGlueSpriteForHealth(m_pOwner->m_health, IsCorrosive());
    if (name == nullptr)
        return;
    SCompoundSprite *compound = StatusEffectPictures::LoadZorbCompound(m_pTextures, *name);
    // If the wanted compound is already showing, it is left to run on instead of being set anew.
    if (compound == nullptr || compound == m_pVAROPicture->GetDefinition())
        return;
    m_pVAROPicture->SetCompound(compound, true, true);
    const CAnimationSystem *zorbAnimation = m_pOwner->GetAnimation();
    // Starts the glue at the Zorb's current animation time, so that the two move together.
    m_pVAROPicture->SetAnimationTime(zorbAnimation != nullptr ? zorbAnimation->GetTime() : kStillFrameTime);
    if (CAnimationSystem *animation = m_pVAROPicture->GetAnimation())
        animation->Loop(false);
}

void CGlueStatusEffect::Update(const float &dt)
{
    if (m_pVAROPicture)
        m_pVAROPicture->Process(dt);
    m_timeRemaining -= dt;
    // There is no return here, so the last step can still deal damage.
    if (m_timeRemaining <= 0.0f)
        m_finished = true;
    if (m_pOwner == nullptr)
        return;
    // A negative interval means no damage. Otherwise one hit at most lands in a step, and the
    // surplus is kept: 0.52 s with an interval of 0.5 s leaves 0.02 s.
    if (m_damageInterval >= 0.0f)
    {
        m_damageTimer += dt;
        if (m_damageInterval <= m_damageTimer)
        {
            m_damageTimer -= m_damageInterval;
            // Only a pop caused by this very hit is credited.
            const bool wasPopped = m_pOwner->m_popped;
            m_pOwner->Damage(0, false, 1.0f);
            if (!wasPopped && m_pOwner->m_popped)
                AddPops(1);
        }
    }
    if (m_pOwner->HasRegrowLook() != m_regrowLook)
    {
        // Flipping the flag is enough, since this is reached only when the two values differ.
        m_regrowLook = !m_regrowLook;
        RefreshLook();
    }
}

void CGlueStatusEffect::Draw()
{
    if (m_pOwner != nullptr && m_pOwner->IsShown())
        Render(true);
}

void CGlueStatusEffect::OnRemove()
{
    // Dropped before detaching, in the same order as in the destructor; a later reset of the empty
    // pointer does nothing.
    m_pVAROPicture.reset();
    SetParent(nullptr);
}
