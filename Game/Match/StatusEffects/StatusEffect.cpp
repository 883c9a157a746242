/*
 * Keeps the state shared by the effects and the counted reference on the source tower. Copying and
 * destruction both go through SetSourceTower, which pairs each AddRef with one ReleaseRef.
 */
#include "Game/Match/StatusEffects/StatusEffect.h"

#include "Game/Match/Towers/BaseTower.h"

CStatusEffect::CStatusEffect(std::int32_t persistCount, const CZorbTargetingFilter &filter)
      : m_persistCount(persistCount), m_persistRemaining(persistCount), m_targetingFilter(filter)
{
}

CStatusEffect::CStatusEffect(const CStatusEffect &other)
      : m_stopsMovement(other.m_stopsMovement), m_duration(other.m_duration), m_timeRemaining(other.m_timeRemaining),
        m_finished(other.m_finished), m_persistCount(other.m_persistCount),
        m_persistRemaining(other.m_persistRemaining), m_drawLayer(other.m_drawLayer),
        m_targetingFilter(other.m_targetingFilter)
{
    // The pointer is still null here, so this releases nothing and adds the copy's own reference.
    SetSourceTower(other.m_pSourceTower);
}

CStatusEffect::~CStatusEffect() { SetSourceTower(nullptr); }

void CStatusEffect::SetSourceTower(CBaseTower *tower)
{
    // Releasing and retaking the same tower could drop its last reference in between.
    if (tower == m_pSourceTower)
        return;
    if (m_pSourceTower != nullptr)
        m_pSourceTower->ReleaseRef();
    m_pSourceTower = tower;
    if (m_pSourceTower != nullptr)
        m_pSourceTower->AddRef();
}

void CStatusEffect::AddPops(std::int32_t count)
{
    // The check also keeps a negative count from becoming huge in the unsigned cast.
    if (m_pSourceTower != nullptr && count > 0)
        m_pSourceTower->AddPops(static_cast<std::uint32_t>(count));
}

void CStatusEffect::CopyPersistCounts(const CStatusEffect &from)
{
    m_persistCount = from.m_persistCount;
    m_persistRemaining = from.m_persistRemaining;
}
