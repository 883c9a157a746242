/*
 * Takes two holds on the owner at apply, runs a timer down in the updates and gives the holds back
 * at removal.
 */
#include "Game/Match/StatusEffects/HoldZorbStatusEffect.h"

#include "Game/Match/Zorbs/Zorb.h"

CHoldZorbStatusEffect::CHoldZorbStatusEffect(std::uint64_t typeBit, std::int32_t popCount, float duration)
      : CStatusEffect(popCount), m_typeBit(typeBit)
{
    m_duration = duration;
    m_timeRemaining = duration;
}

CStatusEffect *CHoldZorbStatusEffect::Clone() const
{
    // The copy starts without holds and takes its own at apply. With 1 s left of 3 it keeps the
    // duration 3 but runs for 1 s.
    auto *clone = new CHoldZorbStatusEffect(m_typeBit, m_persistCount, m_duration);
    clone->CopyPersistCounts(*this);
    clone->m_timeRemaining = m_timeRemaining;
    clone->SetSourceTower(GetSourceTower());
    return clone;
}

void CHoldZorbStatusEffect::OnApply()
{
    CZorb *zorb = m_pOwner;
    if (zorb == nullptr)
        return;
    m_holds.Take(*zorb, EZorbHold::kUntargetable);
    m_holds.Take(*zorb, EZorbHold::kExternallyMoved);
}

void CHoldZorbStatusEffect::Update(const float &dt)
{
    m_timeRemaining -= dt;
    // Strictly below 0: landing on exactly 0 leaves the hold in place until the next update.
    if (m_timeRemaining < 0.0f)
        m_finished = true;
}

void CHoldZorbStatusEffect::OnRemove()
{
    CZorb *zorb = m_pOwner;
    if (zorb != nullptr)
        m_holds.ReleaseAll(*zorb);
}
