/*
 * Hides a Zorb at its source tower and damages it on a schedule. OnApply takes the holds and has
 * PlanHits set the number of hits, their interval and the time they need. Update then runs one hit
 * timer that decides both when the destruction animation starts and when Hit deals damage. The
 * event handlers cut the plan short, and OnRemove gives the holds back and returns a survivor to
 * play.
 */
#include "Game/Match/StatusEffects/ShredZorb.h"

#include "Game/Match/StatusEffects/MoveOnCurveStatusEffect.h"
#include "Game/Match/StatusEffects/MultiLayerDamageEffect.h"
#include "Game/Match/StatusEffects/ZorbChipperSuckStatusEffect.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerSide.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Management/TextureManager.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr const char *kWeaponSpriteFolder = "Assets/JSON/WeaponSprites/";
constexpr std::int32_t kTowerAnimationPart = 1;
constexpr std::uint32_t kVAROHits = 2;
constexpr std::uint32_t kVAROHitAmount = 100;
constexpr std::uint32_t kBigVAROHits = 6;
constexpr std::uint32_t kBigVAROHitAmount = 65;
// The animation counts as not started while its time is at most this.
constexpr float kAnimationStartTime = 0.001f;
// Float sums of the interval may land just short of it.
constexpr float kHitSlack = 0.0001f;

const char *DestructionFile(std::uint32_t type)
{
    switch (type)
    {
    case CZorb::kVARO:
        return "varo_destruction.json";
    case CZorb::kVUZ:
        return "vuz_destruction.json";
    case CZorb::kVUVO:
        return "vuvo_destruction.json";
    default:
        return nullptr;
    }
}

CEventManager *TowerEvents(const CBaseTower *tower)
{
    return tower != nullptr && tower->GetSide() != nullptr ? tower->GetSide()->eventManager : nullptr;
}

// Toward zero, 0 below zero, held inside the range.
std::uint32_t WholeHealth(float health)
{
    // Written as a negation so that NaN gives 0 as well.
    if (!(health > 0.0f))
        return 0;
    // As a float the maximum rounds up to 2^32, so only values that fit reach the cast below.
    if (health >= static_cast<float>(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(health);
}
}

// A negative amount becomes 0 before the cast; -1 would otherwise turn into a huge unsigned hit.
CShredZorb::CShredZorb(CTextureManager *textures, std::int32_t amount, bool shredsMultipleLayers, float duration,
                       float damageRate)
      : CStatusEffect(kNoPersistLimit), m_pTextures(textures), m_damageRate(damageRate), m_hitInterval(damageRate),
        m_amountPerHit(static_cast<std::uint32_t>(std::max(amount, 0))), m_shredsMultipleLayers(shredsMultipleLayers)
{
    m_duration = duration;
    m_timeRemaining = duration;
}

CShredZorb::~CShredZorb()
{
    // The tower's sprite part may still be the parent, so the link is cut before the sprite is
    // destroyed.
    if (m_destructionSprite)
        m_destructionSprite->SetParent(nullptr);
}

CStatusEffect *CShredZorb::Clone() const
{
    // The constructor takes a signed amount, so the unsigned one is capped to keep it from turning
    // negative.
    auto *clone = new CShredZorb(m_pTextures, static_cast<std::int32_t>(std::min<std::uint32_t>(
                                                  m_amountPerHit, std::numeric_limits<std::int32_t>::max())),
                                 m_shredsMultipleLayers, m_duration, m_damageRate);
    clone->CopyPersistCounts(*this);
    // The hits left are not copied: PlanHits makes a new plan from this time and the new owner's
    // type once the clone is applied.
    clone->m_timeRemaining = m_timeRemaining;
    clone->SetSourceTower(GetSourceTower());
    return clone;
}

void CShredZorb::OnApply()
{
    CZorb *zorb = m_pOwner;
    if (zorb == nullptr)
        return;
    zorb->RemoveStatusEffects(kDisplacedEffects);
    CBaseTower *tower = GetSourceTower();
    if (tower != nullptr)
    {
        CEventManager *events = TowerEvents(tower);
        CObserver<CZorbPoppedEvent>::Subscribe(events);
        CObserver<CTowerRemovedEvent>::Subscribe(events);
        LoadDestructionSprite(*tower);
    }
    zorb->SetShown(false);
    m_holds.Take(*zorb, EZorbHold::kExternallyMoved);
    // A VARO-class Zorb does not get the untargetable hold, though it is hidden and moved like the
    // others.
    if (!zorb->IsVAROClass())
        m_holds.Take(*zorb, EZorbHold::kUntargetable);
    if (tower != nullptr)
        zorb->SetPosition(tower->GetPosition());
    PlanHits();
}

void CShredZorb::LoadDestructionSprite(CBaseTower &tower)
{
    const char *file = DestructionFile(m_pOwner->GetZorbType());
    // Without a picture the hits go on as planned; only the animation is missing.
    if (file == nullptr || m_pTextures == nullptr)
        return;
    SCompoundSprite *definition = m_pTextures->LoadCompound(kWeaponSpriteFolder, file, true);
    CCompoundSprite *graphic = tower.GetGraphic();
    CSprite *part = graphic != nullptr ? graphic->FindPartById(kTowerAnimationPart) : nullptr;
    m_destructionSprite = std::make_unique<CCompoundSprite>(CVec2(), definition, nullptr);
    // The unique_ptr owns the sprite, so the sprite tree must not delete it too.
    m_destructionSprite->SetOwnedByTree(false);
    if (part != nullptr)
        m_destructionSprite->SetParent(part);
    // Held at its start here; Update plays it when the remaining hits take no longer than the
    // animation.
    if (CAnimationSystem *animation = m_destructionSprite->GetAnimation())
        animation->Stop();
    for (std::uint32_t i = 0; i < m_destructionSprite->GetPartCount(); ++i)
    {
        auto *nested = dynamic_cast<CCompoundSprite *>(m_destructionSprite->GetPart(i));
        if (nested != nullptr && nested->GetAnimation() != nullptr)
            nested->GetAnimation()->Loop(false);
    }
}

// Replaces the time remaining with the length of the plan, the number of hits times their
// interval.
void CShredZorb::PlanHits()
{
    const CZorb &zorb = *m_pOwner;
    // Too little time for a single hit: none is planned, and the effect ends as soon as the time
    // has run out.
    if (m_timeRemaining < m_damageRate)
        return;
    const std::uint32_t type = zorb.GetZorbType();
    if (type == CZorb::kCeramic)
    {
        // One hit of 1 for each whole point of health: 10.7 health at a rate of 0.1 gives 10 hits
        // in 1 s.
        m_hitsLeft = WholeHealth(zorb.m_health);
        m_amountPerHit = 1;
        m_hitInterval = m_damageRate;
        m_timeRemaining = m_damageRate * static_cast<float>(m_hitsLeft);
    }
    else if (type >= CZorb::kVARO)
    {
        const bool varo = type == CZorb::kVARO;
        m_hitsLeft = varo ? kVAROHits : kBigVAROHits;
        m_amountPerHit = varo ? kVAROHitAmount : kBigVAROHitAmount;
        m_hitInterval = std::max(m_damageRate, kVAROHitInterval);
        m_timeRemaining = static_cast<float>(m_hitsLeft) * m_hitInterval;
    }
    else
    {
        // A single hit with the amount given to the constructor.
        m_hitsLeft = 1;
        m_hitInterval = m_damageRate;
        m_timeRemaining = m_damageRate;
    }
}

void CShredZorb::Update(const float &dt)
{
    if (m_destructionSprite)
        m_destructionSprite->Process(dt);
    m_timeRemaining -= dt;
    // Both conditions are needed: when rounding uses up the time first, the last hit still gets
    // its turn.
    if (m_timeRemaining < 0.0f && m_hitsLeft == 0)
        m_finished = true;
    if (!m_finished && m_hitInterval >= 0.0f && m_hitsLeft != 0)
    {
        m_hitTimer += dt;
        CAnimationSystem *animation = m_destructionSprite ? m_destructionSprite->GetAnimation() : nullptr;
        // Starts the animation so that it ends with the last hit. With 6 hits 0.4 s apart and a
        // length of 1 s it starts after 1.4 s: 3 hits are left, the timer stands at 0.2, and 0.4 *
        // 3 - 1 is 0.2. The time check keeps an animation that has already played from starting
        // again.
        if (animation != nullptr && animation->GetState() == CAnimationSystem::eState_Stopped &&
            animation->GetTime() <= kAnimationStartTime &&
            m_hitTimer >= m_hitInterval * static_cast<float>(m_hitsLeft) - animation->GetLength())
            animation->PlayToEnd(false);
        // At most one hit a step; what the timer has beyond the interval counts towards the next
        // one.
        if (m_hitTimer >= m_hitInterval - kHitSlack)
            Hit();
    }
    // Adds up the way the Zorb would have travelled while held; OnRemove uses it for the throw
    // back.
    if (m_pOwner != nullptr)
        m_owedDistance += m_pOwner->GetCurrentSpeed() * dt;
}

void CShredZorb::Hit()
{
    CZorb *zorb = m_pOwner;
    // Counted before the damage: a pop may come back through HandleEvent and zero the hits, and a
    // decrement after that would wrap around.
    --m_hitsLeft;
    m_hitTimer -= m_hitInterval;
    if (zorb == nullptr)
        return;
    if (m_shredsMultipleLayers && !zorb->IsVAROClass())
    {
        // Must be on the Zorb before the damage below, which may pop it.
        auto carry = std::make_unique<CMultiLayerDamageEffect>(false, true, 0.0f);
        carry->SetSourceTower(GetSourceTower());
        zorb->AddStatusEffect(std::move(carry), false, false);
    }
    zorb->Damage(kPlasmaDamage, false, static_cast<float>(m_amountPerHit));
    if (GetSourceTower() != nullptr && zorb->m_popped && zorb->IsVAROClass())
    {
        m_hitsLeft = 0;
        m_timeRemaining = 0.0f;
    }
}

void CShredZorb::HandleEvent(CZorbPoppedEvent *event, bool &)
{
    if (event == nullptr || m_pOwner == nullptr || event->m_zorb != m_pOwner)
        return;
    // With no hits and no time left, the next Update finishes the effect.
    if (m_pOwner->IsVAROClass())
    {
        m_hitsLeft = 0;
        m_timeRemaining = 0.0f;
    }
    AddPops(1);
}

void CShredZorb::HandleEvent(CTowerRemovedEvent *event, bool &)
{
    if (event == nullptr || event->m_tower == nullptr || event->m_tower != GetSourceTower())
        return;
    // Finishes without waiting for the timer; zeroing the hits also drops the rest of the plan.
    m_finished = true;
    if (m_pOwner != nullptr)
    {
        m_hitsLeft = 0;
        m_timeRemaining = 0.0f;
    }
}

void CShredZorb::OnRemove()
{
    CZorb *zorb = m_pOwner;
    // Comes before the early return so that a popped Zorb is released from its holds too.
    if (zorb != nullptr)
        m_holds.ReleaseAll(*zorb);
    if (zorb == nullptr || zorb->m_popped || zorb->IsLeavingPlay())
        return;
    CBaseTower *tower = GetSourceTower();
    if (CEventManager *events = TowerEvents(tower))
        events->SendEvent(new CZorbLeftStoreEvent(zorb));
    zorb->SetShown(true);
    // A VARO-class Zorb that owes 80 gets an offset of 60; other Zorbs get none.
    const float pathOffset = zorb->IsVAROClass() ? m_owedDistance * kVAROOwedShare : 0.0f;
    auto throwBack = std::make_unique<CMoveOnCurveStatusEffect>(kThrowDuration, pathOffset);
    throwBack->SetSourceTower(tower);
    // OnApply has removed any earlier one; this catches one added during the shredding.
    zorb->RemoveStatusEffects(CZorbChipperSuckStatusEffect::kType);
    zorb->AddStatusEffect(std::move(throwBack), false, false);
}
