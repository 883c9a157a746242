/*
 * Treats the type history as a stack whose back is the Zorb's current type. OnApply pushes onto it
 * and turns the regrow look on; when Update's timer fills, RegrowOnce pops it and requests the
 * type below.
 */
#include "Game/Match/StatusEffects/RegenStatusEffect.h"

#include "Game/Match/Zorbs/Zorb.h"

namespace
{
// Ice, ShredZorb, MoveOnCurve, VacStatus, Misdirection: the timer stands still.
constexpr std::uint64_t kHoldingStatuses = 0x25800001;
// Glue, StrongGlueTop, StrongGlueBottom: half speed.
constexpr std::uint64_t kGlueStatuses = 0x6000000002;
constexpr float kGluedRate = 0.5f;
}

CStatusEffect *CRegenStatusEffect::Clone() const
{
    auto *copy = new CRegenStatusEffect;
    copy->CopyPersistCounts(*this);
    copy->m_typeHistory = m_typeHistory;
    return copy;
}

void CRegenStatusEffect::OnApply()
{
    if (m_pOwner == nullptr)
        return;
    const std::uint32_t type = m_pOwner->GetZorbType();
    // A copy applied to the regrown Zorb finds that type at the back already, so it is not pushed
    // twice.
    if (m_typeHistory.empty() || m_typeHistory.back() != type)
        m_typeHistory.push_back(type);
    m_pOwner->SetLookFlags(m_pOwner->m_lookFlags | CZorb::kRegrowLook);
}

void CRegenStatusEffect::OnRemove()
{
    if (m_pOwner != nullptr)
        m_pOwner->SetLookFlags(m_pOwner->m_lookFlags & ~CZorb::kRegrowLook);
}

void CRegenStatusEffect::Update(const float &dt)
{
    if (m_pOwner != nullptr)
    {
        const std::uint64_t flags = m_pOwner->GetStatusFlags();
        if ((flags & kHoldingStatuses) == 0)
            m_regrowthTimer += (flags & kGlueStatuses) != 0 ? dt * kGluedRate : dt;
    }
    // One regrowth a step at most, however long the step.
    if (m_regrowthTimer >= m_regrowthInterval)
    {
        // Subtracting instead of zeroing keeps the excess: 3.1 s leaves 0.1 s.
        m_regrowthTimer -= m_regrowthInterval;
        RegrowOnce();
    }
}

void CRegenStatusEffect::RegrowOnce()
{
    // A single entry is the current type itself, with nothing above it to regrow.
    if (m_pOwner == nullptr || m_typeHistory.size() <= 1)
        return;
    m_typeHistory.pop_back();
    m_pOwner->m_pendingUpgradeType = m_typeHistory.back();
}
