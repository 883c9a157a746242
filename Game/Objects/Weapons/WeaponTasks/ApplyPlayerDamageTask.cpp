/*
 * Performs a one-time life drain in FireAt and then ends the task. Drain works out how many lives
 * the opposing side can give up; child 0 starts after a drain, child 1 when nothing can be taken.
 * Where the rules do not let Zorbs be sent, child 0 starts without a drain.
 */
#include "Game/Objects/Weapons/WeaponTasks/ApplyPlayerDamageTask.h"

#include "Events/EventManager.h"
#include "Game/Events/OpponentEvents.h"
#include "Game/Factories/GameRules.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/Objects/Weapons/WeaponTasks/TaskMatchSides.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskSide.h"

#include <algorithm>
#include <vector>

CWeaponTask *CApplyPlayerDamageTask::Clone() const
{
    return new CApplyPlayerDamageTask(*this);
}

std::int32_t CApplyPlayerDamageTask::Drain(std::int32_t lives, std::int32_t amount, std::int32_t minHealth)
{
    // From 10 lives with a floor of 4, an amount of 8 drains 6; from 3 lives it drains 0. A
    // negative floor counts as 0.
    const std::int64_t room = static_cast<std::int64_t>(lives) - std::max(minHealth, 0);
    if (room <= 0)
        return 0;
    return static_cast<std::int32_t>(std::min<std::int64_t>(std::max(amount, 0), room));
}

CWeaponTask *CApplyPlayerDamageTask::CreateChild(std::int32_t index)
{
    constexpr std::uint32_t kChildIndexKind = 1;
    CEnabledSubtaskFilter filter = m_subtaskFilter;
    // Works on a copy, so the task's own filter keeps its entries. The shift needs an index from 0
    // to 63.
    filter.AddEntry({kChildIndexKind, std::uint64_t {1} << index, STargetingFilterEntry::kInclude});
    std::vector<CWeaponTask *> children;
    CreateChildTasks(children, &filter);
    // One child is handed on; the others belong to nobody else and are deleted here.
    for (std::size_t i = 1; i < children.size(); ++i)
        delete children[i];
    return children.empty() ? nullptr : children.front();
}

void CApplyPlayerDamageTask::FireAt(CZorb *, CVec2 position, CVec2)
{
    if (IsTerminated())
        return;
    SetPosition(position);
    CWeaponTask *child = nullptr;
    // A missing side or missing rules count as not being able to send.
    const bool canSend = m_pSide != nullptr && m_pSide->rules != nullptr && m_pSide->rules->m_values.canSendZorbs;
    STaskMatchSides sides;
    if (!canSend)
    {
        child = CreateChild(0);
    }
    else if (sides.Find(m_pSide, "PlayerDamage") && sides.opposite->profile != nullptr)
    {
        // Both copies read the drained side's per-match profile, as far as it is known on this device.
        const std::int32_t drained = sides.opposite->sideIndex;
        const std::int32_t drain = Drain(sides.opposite->profile->m_lives, m_amount, m_minHealth);
        if (drain < 1)
        {
            child = CreateChild(1);
        }
        else
        {
            if (m_pSide->eventManager != nullptr)
            {
                m_pSide->eventManager->SendEvent(new CAddLifeVampireEffect(drained, drain));
                m_pSide->eventManager->SendEvent(new CFlashHealthBar(drained));
            }
            child = CreateChild(0);
            // Both ends of the range get the same value, so a drain of 6 gives a range of 6 to 6.
            // A null child or one of another type is left alone.
            if (auto *collectable = dynamic_cast<CCollectableTask *>(child))
            {
                const float lives = static_cast<float>(drain);
                collectable->m_livesRange = CVec2(lives, lives);
            }
            // Only the drained player's own device subtracts; it reports the new lives to the other.
            if (drained == sides.localSide && sides.opposite->loseLives)
                sides.opposite->loseLives(static_cast<std::uint32_t>(drain), "weaponTask");
        }
    }
    // The child is still null when no opposing profile was found; the task then ends without
    // effect.
    if (child != nullptr)
        StartChildTask(child, nullptr, GetPosition(), GetDirection());
    Terminate();
}
