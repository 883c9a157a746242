/*
 * Turns the task's settings into one spawn request and hands it over in a single shot. FireAt
 * draws an id from the side, installs the request in the Zorb manager, passes the interval part to
 * the round manager if there is one, and terminates.
 */
#include "Game/Match/Weapons/WeaponTasks/ApplyZorbSpawnModifierTask.h"

#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Platform/Shared/DebugStream.h"

#include <limits>

namespace
{
// Live modifiers need distinct ids on their side only: the ids are matched for equality, never sent or sorted.
std::int32_t NextModifierId(const SWeaponTaskSide &side)
{
    std::int32_t &last = side.lastSpawnModifierId;
    // Wraps from the largest value to 1, because adding one there would overflow a signed integer.
    last = last == std::numeric_limits<std::int32_t>::max() ? 1 : last + 1;
    return last;
}
} // namespace

CWeaponTask *CApplyZorbSpawnModifierTask::Clone() const
{
    return new CApplyZorbSpawnModifierTask(*this);
}

SZorbSpawnRequest CApplyZorbSpawnModifierTask::MakeRequest(std::int32_t id) const
{
    SZorbSpawnRequest request;
    request.count = m_persists;
    // One duration feeds both the remaining time and the time of the health visual.
    request.healthVisualTime = m_duration;
    request.remainingTime = m_duration;
    request.appliesTo = static_cast<std::int32_t>(m_affects);
    request.everyLayer = m_affectsChildren;
    request.zorbFilter = m_targetingFilter;
    request.waveFilter = m_waveFilter;
    request.costFactor = m_zorbCostMultiplier;
    request.camoCostFactor = m_camoCostMultiplier;
    request.regenCostFactor = m_regrowCostMultiplier;
    request.intervalFactor = m_intervalMultiplier;
    request.negativeIncomeFactor = m_incomeNegativeMultiplier;
    request.positiveIncomeFactor = m_incomePositiveMultiplier;
    request.speedFactor = m_speedMultiplier;
    request.healthFactor = m_healthMultiplier;
    request.upgradeSteps = m_upgradeZorb;
    // The 64-bit setting is capped to fit the 32-bit field: the default 16384 passes unchanged,
    // while anything above 2147483647 becomes 2147483647.
    request.upgradeLimit = m_upgradeZorbMax > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                               ? std::numeric_limits<std::int32_t>::max()
                               : static_cast<std::int32_t>(m_upgradeZorbMax);
    request.spriteEffectName = m_particleEffect;
    request.speedVisualPattern = m_compoundEffect;
    request.healthVisualPattern = m_bonusHealthEffect;
    request.id = id;
    return request;
}

void CApplyZorbSpawnModifierTask::FireAt(CZorb *, CVec2, CVec2)
{
    if (IsTerminated())
        return;
    if (m_pSide == nullptr || m_pSide->zorbManager == nullptr)
    {
        QX_PRINT("ApplyZorbSpawnModifier: no Zorb manager on the side");
        Terminate();
        return;
    }
    const SZorbSpawnRequest request = MakeRequest(NextModifierId(*m_pSide));
    m_pSide->zorbManager->AddSpawnModifier(request);
    if (m_pSide->roundManager != nullptr)
    {
        const CZorbWaveTargetingFilter &waves = m_waveFilter;
        // Carries the same id as the Zorb manager's request, so both halves can be matched as one
        // modifier.
        m_pSide->roundManager->ApplySpawnModifier({request.intervalFactor, request.remainingTime, request.id},
                                                  request.appliesTo,
                                                  [&waves](const SWaveInfo &wave) { return waves.Passes(wave); });
    }
    // The managers now hold the modifier with its own remaining time, so the task needn't live on.
    Terminate();
}
