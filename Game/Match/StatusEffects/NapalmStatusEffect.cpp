/*
 * Burns the owner on a tick timer and draws a flame that is loaded at apply. The flame is not hung
 * under the Zorb: each draw takes scale and position from it afresh. Updates step the animation,
 * the duration and the tick timer in that order, and running out of time does not skip a tick due
 * in the same update.
 */
#include "Game/Match/StatusEffects/NapalmStatusEffect.h"

#include "Game/Match/StatusEffects/RegenStatusEffect.h"
#include "Game/Match/StatusEffects/StatusEffectPictures.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Graphics/Animation/AnimationSystem.h"

namespace
{
constexpr const char *kFlamePicture = "napalm_status.json";
constexpr float kRegrowFlameScale = 1.25f;
constexpr float kFlameLift = 3.0f;
}

CNapalmStatusEffect::CNapalmStatusEffect(CTextureManager *textures, float duration, float damageInterval)
      : CStatusEffect(kNoPersistLimit), CCompoundSprite(CVec2(), nullptr, nullptr), m_damageInterval(damageInterval),
        m_pTextures(textures)
{
    m_drawLayer = kDrawBeneath;
    m_duration = duration;
    m_timeRemaining = duration;
    SetOwnedByTree(false);
}

CNapalmStatusEffect::~CNapalmStatusEffect() { SetParent(nullptr); }

CStatusEffect *CNapalmStatusEffect::Clone() const
{
    auto *copy = new CNapalmStatusEffect(m_pTextures, m_duration, m_damageInterval);
    copy->CopyPersistCounts(*this);
    copy->m_timeRemaining = m_timeRemaining;
    // A copy made 1.2 s into a 1.5 s interval ticks after 0.3 s, not after a full interval.
    copy->m_damageTimer = m_damageTimer;
    copy->SetSourceTower(GetSourceTower());
    return copy;
}

void CNapalmStatusEffect::OnApply()
{
    if (m_pTextures != nullptr)
    {
        if (SCompoundSprite *flame = StatusEffectPictures::LoadZorbCompound(m_pTextures, kFlamePicture))
        {
            SetCompound(flame, true, true);
            if (CAnimationSystem *animation = GetAnimation())
                animation->Loop(false);
        }
    }
    if (m_pOwner != nullptr && (m_pOwner->GetStatusFlags() & CRegenStatusEffect::kType) != 0)
        SetScale(kRegrowFlameScale, kRegrowFlameScale);
}

void CNapalmStatusEffect::OnRemove() { SetParent(nullptr); }

void CNapalmStatusEffect::Update(const float &dt)
{
    CCompoundSprite::Process(dt);
    m_timeRemaining -= dt;
    if (m_timeRemaining < 0.0f)
        m_finished = true;
    if (m_damageInterval < 0.0f || m_pOwner == nullptr)
        return;
    m_damageTimer += dt;
    if (m_damageTimer < m_damageInterval - kTickTolerance)
        return;
    // Subtracting keeps the surplus: 1.52 against an interval of 1.5 leaves 0.02 towards the next
    // tick. At most one tick falls per update, so a long step is worked off over the following
    // ones.
    m_damageTimer -= m_damageInterval;
    m_pOwner->Damage(0, false, 1.0f);
    AddPops(1);
}

void CNapalmStatusEffect::Draw()
{
    if (m_pOwner == nullptr || !m_pOwner->IsShown() || m_pOwner->IsVAROClass())
        return;
    SetScale(m_pOwner->GetScale());
    const CVec2 at = m_pOwner->GetPosition();
    const float height = m_pOwner->GetBottom() - m_pOwner->GetTop();
    // A Zorb at y 200 with its top at 180 and bottom at 220 gets the flame at 200 - 20 - 3 = 177.
    SetPosition(at.x, at.y - 0.5f * height - kFlameLift);
    Render(true);
}
