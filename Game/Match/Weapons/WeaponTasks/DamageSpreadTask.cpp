/*
 * Spends a pool of damage on the Zorbs in range within a single FireAt call. The targets are
 * gathered through the weapon's filter and sorted once, and SpreadDamage then goes over the same
 * list until m_amount is used up or a pass deals nothing. Zorbs still standing lose health
 * directly, while popped ones take damage meant for their next layer. Spend takes at least one
 * point for each hit, which guarantees that the passes end.
 */
#include "Game/Match/Weapons/WeaponTasks/DamageSpreadTask.h"

#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/StatusEffects/MultiLayerDamageEffect.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Match/Zorbs/ZorbInfo.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
constexpr std::uint64_t kCamoStatus = 0x800;
constexpr std::uint32_t kRedType = 2; // the last layer
}

CWeaponTask *CDamageSpreadTask::Clone() const
{
    return new CDamageSpreadTask(*this);
}

// Defines a strict order, as the sort requires: two Zorbs equal in both values compare false
// either way round.
bool CDamageSpreadTask::CompareTargets(const CZorb *a, const CZorb *b)
{
    if (a->GetLeakDamage() != b->GetLeakDamage())
        return a->GetLeakDamage() > b->GetLeakDamage();
    return a->GetDistance() > b->GetDistance();
}

void CDamageSpreadTask::FireAt(CZorb *, CVec2 position, CVec2)
{
    m_position = position;
    CZorbManager *manager = m_pSide != nullptr ? m_pSide->zorbManager : nullptr;
    if (manager != nullptr)
    {
        // A copy of the weapon's filter, so the camo entry added below does not stay on the
        // weapon.
        CZorbTargetingFilter filter;
        if (m_pWeapon != nullptr && m_pWeapon->m_pTargetingFilter != nullptr)
            filter = *m_pWeapon->m_pTargetingFilter;
        if (!CanSeeCamo())
            filter.AddEntry({CZorbTargetingFilter::kKindStatusEffects, kCamoStatus, STargetingFilterEntry::kExclude});
        std::vector<CZorb *> zorbs;
        {
            // The inner braces end this scope right after the query, before any damage is dealt.
            const CZorbFilterScope scope(*manager, &filter);
            manager->GetZorbsInRange(position.x, position.y, m_range, zorbs);
        }
        // Stable: equal Zorbs keep the manager's order, the same on both devices.
        std::stable_sort(zorbs.begin(), zorbs.end(), CompareTargets);
        SpreadDamage(zorbs);
    }
    Terminate();
}

void CDamageSpreadTask::SpreadDamage(std::vector<CZorb *> &zorbs)
{
    // With 5 points and two Zorbs of health 1 and 3, the first pass deals 4 and the second has 1
    // left for the next layers of those that popped.
    while (!zorbs.empty() && m_amount > 0 && SpreadOnce(zorbs))
    {
    }
}

float CDamageSpreadTask::NextLayerHealth(const CZorb &zorb) const
{
    // The last layer and Zorbs without children have nothing below them to damage.
    if (zorb.GetZorbType() == kRedType || zorb.m_pInfo == nullptr || zorb.m_pInfo->childZorbs.empty())
        return 0.0f;
    if (m_pSide == nullptr || !m_pSide->firstChildHealth)
        return 0.0f;
    return std::max(m_pSide->firstChildHealth(zorb), 0.0f);
}

void CDamageSpreadTask::Spend(float dealt)
{
    // Whole points: a part of a point counts as one, so every pass that deals damage uses some up.
    const auto spent = static_cast<std::int64_t>(std::ceil(dealt));
    // Dealing 2.5 from 10 leaves 7. The floor at 0 keeps rounding up from making the amount
    // negative.
    m_amount = static_cast<std::int32_t>(std::max<std::int64_t>(m_amount - spent, 0));
}

bool CDamageSpreadTask::SpreadOnce(std::vector<CZorb *> &zorbs)
{
    const auto damageTypes = static_cast<std::uint32_t>(m_damageType);
    bool progress = false;
    for (CZorb *zorb : zorbs)
    {
        // Checked before each Zorb, since an earlier one in the same pass may have used up the
        // rest.
        if (m_amount <= 0)
            break;
        // Captured Zorbs take nothing and do not count as progress.
        if (zorb->IsCaptured())
            continue;
        const float left = static_cast<float>(m_amount);
        if (!zorb->m_popped)
        {
            const float dealt = std::min(zorb->m_health, left);
            // A Zorb with nothing left to take is no progress: the passes must end.
            if (dealt <= 0.0f)
                continue;
            zorb->Damage(damageTypes, false, dealt);
            Spend(dealt);
            CBaseTower *tower = GetTower();
            // m_popped is read again because Damage may have just set it. Later passes send this
            // Zorb down the other branch, so its pop is credited once.
            if (zorb->m_popped && tower != nullptr)
                tower->AddPops(1);
            progress = true;
            continue;
        }
        // Popped in an earlier pass: the rest goes into its next layer when the pop is handled.
        const float dealt = std::min(NextLayerHealth(*zorb), left);
        if (dealt <= 0.0f)
            continue;
        // The damage is recorded on the popped Zorb itself, and the marker effect added next goes
        // with it; both are needed for the next layer to take it.
        zorb->Damage(damageTypes, false, dealt);
        zorb->AddStatusEffect(std::make_unique<CMultiLayerDamageEffect>(true, true, 0.0f), false, false);
        Spend(dealt);
        progress = true;
    }
    return progress;
}
