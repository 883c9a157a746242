/*
 * Damages its Zorb on a repeating timer until the Zorb leaves the source tower's range. Update
 * tests the range first, then advances the timer and makes at most one damage call a step. A copy
 * takes over the timer and the source tower, so both the rhythm and the credit for pops carry on.
 */
#include "Game/Match/StatusEffects/DamageOverTimeStatusEffect.h"

#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Zorbs/Zorb.h"

CDamageOverTimeStatusEffect::CDamageOverTimeStatusEffect(std::int32_t persistCount, bool useTowerRangeModifier,
                                                         float damageInterval, float range)
      : CStatusEffect(persistCount), m_damageInterval(damageInterval), m_range(range),
        m_useTowerRangeModifier(useTowerRangeModifier)
{
}

CStatusEffect *CDamageOverTimeStatusEffect::Clone() const
{
    auto *copy = new CDamageOverTimeStatusEffect(m_persistRemaining, m_useTowerRangeModifier, m_damageInterval,
                                                 m_range);
    copy->CopyPersistCounts(*this);
    copy->m_damageTimer = m_damageTimer;
    copy->SetSourceTower(GetSourceTower());
    return copy;
}

bool CDamageOverTimeStatusEffect::IsOutOfRange() const
{
    CBaseTower *tower = GetSourceTower();
    if (tower == nullptr || m_range < 0.0f || m_pOwner == nullptr)
        return false;
    // Worked out at every test, so a change in the tower's modifiers counts from the next step.
    const float range = m_useTowerRangeModifier ? tower->m_modifierStack.ModifyTargetRange(m_range) : m_range;
    const CVec3 &from = tower->GetPositionRef();
    const CVec3 &at = m_pOwner->GetPositionRef();
    const float dx = at.x - from.x;
    const float dy = at.y - from.y;
    // Squares are compared to spare a square root, and z is ignored. With dx 30 and dy 40, 2500 is
    // not beyond a range of 50: the edge itself is inside.
    return dx * dx + dy * dy > range * range;
}

void CDamageOverTimeStatusEffect::Update(const float &dt)
{
    // Leaving the range still lets this step tick.
    if (IsOutOfRange())
        m_finished = true;
    if (m_damageInterval < 0.0f || m_pOwner == nullptr)
        return;
    m_damageTimer += dt;
    if (m_damageTimer < m_damageInterval)
        return;
    // Subtracting keeps the surplus: a timer of 1.03 s with an interval of 1 s goes on from 0.03
    // s.
    m_damageTimer -= m_damageInterval;
    // Read before the hit, so that a Zorb that was already popped earns no credit.
    const bool wasPopped = m_pOwner->m_popped;
    m_pOwner->Damage(0, false, 1.0f);
    if (!wasPopped && m_pOwner->m_popped)
        AddPops(1);
}
