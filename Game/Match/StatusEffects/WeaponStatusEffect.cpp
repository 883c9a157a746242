/*
 * Lets a Zorb carry a weapon and turns the effect's life-cycle calls into shots. The fire mode's
 * bits choose which of OnApply, Update and OnRemove call the virtual Fire, so a subclass can pick
 * another target without touching the timing. The weapon is owned here, and its tower is held by a
 * counted reference alongside it. Copies get an unaimed weapon from CloneWeapon and aim it when
 * they are applied.
 */
#include "Game/Match/StatusEffects/WeaponStatusEffect.h"

#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Platform/Shared/DebugStream.h"

// The tower is read from m_weapon because the parameter has already been moved from. This relies
// on m_weapon being declared before m_pWeaponTower.
CWeaponStatusEffect::CWeaponStatusEffect(std::uint64_t kind, std::uint32_t fireMode, std::unique_ptr<CWeapon> weapon,
                                         std::int32_t persistCount, std::int32_t applyDelay,
                                         std::int32_t maxReapplies)
      : CStatusEffect(persistCount), m_kind(kind), m_fireMode(fireMode), m_weapon(std::move(weapon)),
        m_pWeaponTower(m_weapon != nullptr ? m_weapon->GetTower() : nullptr), m_applyDelay(applyDelay),
        m_shotsLeft(maxReapplies)
{
    if (m_weapon == nullptr)
    {
        QX_PRINT("weapon status effect without a weapon");
        m_finished = true;
        return;
    }
    if (m_pWeaponTower != nullptr)
        m_pWeaponTower->AddRef();
    m_weapon->m_fireAtTargetPosition = true;
    m_weapon->m_pTarget = nullptr;
}

CWeaponStatusEffect::~CWeaponStatusEffect()
{
    // The weapon goes first, so that its tower is still referenced while the weapon is being
    // destroyed.
    m_weapon.reset();
    if (m_pWeaponTower != nullptr)
        m_pWeaponTower->ReleaseRef();
}

std::unique_ptr<CWeapon> CWeaponStatusEffect::CloneWeapon() const
{
    if (m_weapon == nullptr)
        return nullptr;
    std::unique_ptr<CWeapon> weapon(m_weapon->Clone());
    // The clone would otherwise aim at this effect's Zorb, which may be gone before the copy is applied.
    weapon->m_pTarget = nullptr;
    return weapon;
}

CStatusEffect *CWeaponStatusEffect::Clone() const
{
    auto *clone = new CWeaponStatusEffect(m_kind, m_fireMode, CloneWeapon(), kNoPersistLimit, 0, -1);
    clone->CopyPersistCounts(*this);
    clone->m_duration = m_duration;
    clone->m_timeRemaining = m_timeRemaining;
    // The running delay and shot count replace the constructor's 0 and -1, so a copy cannot regain
    // shots already used.
    clone->m_applyDelay = m_applyDelay;
    clone->m_shotsLeft = m_shotsLeft;
    clone->SetSourceTower(GetSourceTower());
    return clone;
}

void CWeaponStatusEffect::OnApply()
{
    if (m_weapon == nullptr)
        return;
    m_weapon->m_pTarget = m_pOwner;
    if (m_finished || m_shotsLeft == 0 || m_pOwner == nullptr)
        return;
    // Lets OnRemove tell a pop during the effect from a Zorb that was already popped when it was
    // applied.
    m_poppedAtApply = m_pOwner->m_popped;
    // A delay of 2 lets two applies pass without a shot; the third one fires.
    if (m_applyDelay != 0)
    {
        --m_applyDelay;
    }
    else if (!m_pOwner->m_popped && (m_fireMode & kFireOnApply) != 0)
    {
        Fire();
        // Only shots fired on apply use up the count. A negative count is left alone and so never
        // reaches 0.
        if (m_shotsLeft > 0)
            --m_shotsLeft;
    }
    if ((m_fireMode & kRemoveOnLastApply) != 0 && m_persistRemaining == 1)
        m_finished = true;
}

void CWeaponStatusEffect::Update(const float &dt)
{
    if (m_shotsLeft == 0 || m_weapon == nullptr)
    {
        m_finished = true;
        return;
    }
    m_weapon->Update(dt);
    if ((m_fireMode & kFireNormal) != 0)
        Fire();
}

void CWeaponStatusEffect::OnRemove()
{
    if (m_pOwner == nullptr || m_weapon == nullptr)
        return;
    const bool poppedHere = m_pOwner->m_popped && !m_poppedAtApply;
    // The three tests are independent: a mode with several of these bits can fire more than once
    // in one removal.
    if ((m_fireMode & kFireOnPop) != 0 && poppedHere)
        Fire();
    if ((m_fireMode & kFireOnLastPop) != 0 && poppedHere && m_persistRemaining == 0)
        Fire();
    if ((m_fireMode & kFireOnRemove) != 0)
        Fire();
}

void CWeaponStatusEffect::Fire()
{
    FireAt(m_pOwner);
}

void CWeaponStatusEffect::FireAt(CZorb *zorb)
{
    if (m_weapon == nullptr)
        return;
    m_weapon->m_fireAtTargetPosition = true;
    m_weapon->m_pTarget = zorb;
    m_weapon->Fire(m_weapon->GetTower());
    // Only the effect's own Zorb is sure to live as long as the weapon.
    m_weapon->m_pTarget = m_pOwner;
}
