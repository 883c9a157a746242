/*
 * Runs a freeze that hops from one Zorb to the one behind it. The base class's step calls Fire,
 * which here searches behind the owner under a filter, shoots the carried weapon at the find and
 * then overwrites the remaining time of the effects found on it. The viral depth is both the
 * number of hops left and the end signal: Fire sets it to 0 once the chain has moved on or been
 * stopped, and the next Update finishes the effect.
 */
#include "Game/Match/StatusEffects/ViralFrostStatusEffect.h"

#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/StatusEffects/IceStatusEffect.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerSide.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Zorbs/Zorb.h"

namespace
{
constexpr std::uint64_t kCamo = 2048;

// Leaves out Zorbs immune to the freeze; one for every effect, built on first use.
CZorbTargetingFilter &SpreadFilter()
{
    static CZorbTargetingFilter filter = [] {
        CZorbTargetingFilter built;
        built.AddEntry({CZorbTargetingFilter::kKindStatusImmunity, CViralFrostStatusEffect::kType,
                        STargetingFilterEntry::kExclude});
        return built;
    }();
    return filter;
}
}

CViralFrostStatusEffect::CViralFrostStatusEffect(std::unique_ptr<CWeapon> weapon, std::uint32_t viralDepth,
                                                 float duration)
      : CWeaponStatusEffect(kType, kFireNormal, std::move(weapon), kNoPersistLimit, 0, -1), m_viralDepth(viralDepth)
{
    // The base constructor takes no duration, so the full length and the running timer are both
    // set here. Clone passes on the full length, not what is left.
    m_duration = duration;
    m_timeRemaining = duration;
}

CStatusEffect *CViralFrostStatusEffect::Clone() const
{
    auto *clone = new CViralFrostStatusEffect(CloneWeapon(), m_viralDepth, m_duration);
    clone->CopyPersistCounts(*this);
    clone->SetSourceTower(GetSourceTower());
    return clone;
}

void CViralFrostStatusEffect::OnApply()
{
    CWeaponStatusEffect::OnApply();
    if (m_pOwner != nullptr)
        m_pOwner->RemoveStatusEffects(kCamo);
}

void CViralFrostStatusEffect::Update(const float &dt)
{
    // The base class's Update does not count the time down, so it is done here.
    m_timeRemaining -= dt;
    if (m_viralDepth == 0)
    {
        m_finished = true;
        return;
    }
    if (!m_finished)
        CWeaponStatusEffect::Update(dt);
}

void CViralFrostStatusEffect::Fire()
{
    CZorb *zorb = m_pOwner;
    const CBaseTower *tower = GetWeapon().GetTower();
    const STowerSide *side = tower != nullptr ? tower->GetSide() : nullptr;
    CZorbManager *zorbs = side != nullptr ? side->zorbManager : nullptr;
    if (m_viralDepth == 0 || zorb == nullptr || zorbs == nullptr)
        return;
    CZorb *behind = nullptr;
    {
        const CZorbFilterScope scope(*zorbs, &SpreadFilter());
        behind = zorbs->GetLastZorbInRange(zorb->GetPosition(), kSpreadRange);
    }
    // The search runs all round the Zorb and may return one ahead of it. With the owner at
    // distance 120, a find at 115 passes; one at 120 or 123 is refused and the next step tries
    // again.
    if (behind == nullptr || !(behind->GetDistance() < zorb->GetDistance()))
        return;
    if ((behind->GetStatusFlags() & kType) != 0)
    {
        m_viralDepth = 0;
        return;
    }
    FireAt(behind);
    if (CStatusEffect *ice = behind->GetStatusEffect(CIceStatusEffect::kType))
        ice->m_timeRemaining = m_timeRemaining;
    if (auto *spread = dynamic_cast<CViralFrostStatusEffect *>(behind->GetStatusEffect(kType)))
    {
        // From a depth of 3 the next Zorb gets 2. A depth of 1 hands on 0, and that effect ends in
        // its first Update without spreading.
        spread->m_viralDepth = m_viralDepth - 1;
        spread->m_timeRemaining = m_timeRemaining;
    }
    m_viralDepth = 0;
}
