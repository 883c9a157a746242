/*
 * Gathers the Zorbs around a point through the side's Zorb manager and hands them to
 * ChildTaskSpread, which starts copies of the task's children on them. FireAt stores the point in
 * m_position and Process fires there again each step while a duration is set, so FireAt has to
 * come before the first Process. Without a duration, Process just counts m_lifetime down and ends
 * the task.
 */
#include "Game/Match/Weapons/WeaponTasks/AreaOfEffectTask.h"

#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponTasks/ChildTaskSpread.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Game/Match/Zorbs/Zorb.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr std::uint64_t kCamoStatus = 0x800;
constexpr std::uint64_t kLeadType = 0x100;

// More leak damage first; on equal leak damage the Zorb further along its path.
bool IsStronger(const CZorb *a, const CZorb *b)
{
    if (a->GetLeakDamage() != b->GetLeakDamage())
        return a->GetLeakDamage() > b->GetLeakDamage();
    return a->GetDistance() > b->GetDistance();
}
}

CWeaponTask *CAreaOfEffectTask::Clone() const
{
    return new CAreaOfEffectTask(*this);
}

std::vector<CZorb *> CAreaOfEffectTask::FindTargets(CVec2 position)
{
    std::vector<CZorb *> zorbs;
    CZorbManager *manager = m_pSide != nullptr ? m_pSide->zorbManager : nullptr;
    if (manager == nullptr)
        return zorbs;
    // The entries below go into this local filter, so the weapon's own filter object is not the
    // one being extended.
    CZorbTargetingFilter filter;
    if (m_pWeapon != nullptr && m_pWeapon->m_pTargetingFilter != nullptr)
        filter = *m_pWeapon->m_pTargetingFilter;
    if (!CanSeeCamo())
        filter.AddEntry({CZorbTargetingFilter::kKindStatusEffects, kCamoStatus, STargetingFilterEntry::kExclude});
    if (!m_canHitLead)
        filter.AddEntry({CZorbTargetingFilter::kKindType, kLeadType, STargetingFilterEntry::kExclude});
    const float radius = m_useRangeModifier ? m_modifiers.ModifyTargetRange(m_range) : m_range;
    {
        // The scope holds the filter's address, so the filter is declared before it and outlives
        // it; the block ends the scope before the sort.
        const CZorbFilterScope scope(*manager, &filter);
        manager->GetZorbsInRange(position.x, position.y, radius, zorbs);
    }
    // Stable: equal Zorbs keep the manager's order, the same on both devices.
    if (m_sort)
        std::stable_sort(zorbs.begin(), zorbs.end(), IsStronger);
    return zorbs;
}

void CAreaOfEffectTask::FireAt(CZorb *, CVec2 position, CVec2 direction)
{
    m_position = position;
    if (m_maxTargets == 0)
        return;
    const std::vector<CZorb *> zorbs = FindTargets(position);
    if (zorbs.empty())
        return;
    // A limit of -1 becomes the largest size_t, which the spread cuts down to the number of Zorbs
    // found.
    const std::size_t limit = m_maxTargets < 0 ? std::numeric_limits<std::size_t>::max()
                                                : static_cast<std::size_t>(m_maxTargets);
    ChildTaskSpread::StartEachChildOnZorbs(*this, zorbs, limit, position, direction);
}

void CAreaOfEffectTask::Process(const float &dt)
{
    if (m_duration > 0.0f)
    {
        m_elapsed += dt;
        // Fires before the end check, so the step that reaches the duration still hits: at 1 s
        // with steps of 0.25 s that makes four repeats after the first shot.
        FireAt(nullptr, m_position, GetDirection());
        if (m_elapsed >= m_duration)
            Terminate();
        return;
    }
    m_lifetime -= dt;
    if (m_lifetime <= 0.0f)
        Terminate();
}
