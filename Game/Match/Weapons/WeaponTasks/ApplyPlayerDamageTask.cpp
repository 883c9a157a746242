/*
 * Takes lives from the opposing side and fires one of two children, depending on whether a drain
 * was possible. FireAt either works out the drain itself or, where the other device decides,
 * stores the firing's id and leaves Process to collect the record; both routes end in Apply, which
 * picks the child and terminates. The devices match firings through the side's running counter, so
 * both must count the same firings in the same order. When the rules do not allow sending Zorbs,
 * no lives are drained and the first child is fired directly.
 */
#include "Game/Match/Weapons/WeaponTasks/ApplyPlayerDamageTask.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Events/OpponentEvents.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/Match/Weapons/WeaponTasks/TaskMatchSides.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <vector>

CWeaponTask *CApplyPlayerDamageTask::Clone() const
{
    return new CApplyPlayerDamageTask(*this);
}

std::int32_t CApplyPlayerDamageTask::Drain(std::int32_t lives, std::int32_t amount, std::int32_t minHealth)
{
    // Subtracts in 64 bits so that extreme values cannot overflow. With 10 lives, a floor of 3 and
    // an amount of 15, room is 7 and the drain is 7; with 3 lives it is 0.
    const std::int64_t room = static_cast<std::int64_t>(lives) - std::max(minHealth, 0);
    if (room <= 0)
        return 0;
    return static_cast<std::int32_t>(std::min<std::int64_t>(std::max(amount, 0), room));
}

CWeaponTask *CApplyPlayerDamageTask::CreateChild(std::int32_t index)
{
    constexpr std::uint32_t kChildIndexKind = 1;
    CEnabledSubtaskFilter filter = m_subtaskFilter;
    // The extra entry narrows a copy of the task's own filter to one child: index 1 gives the mask
    // 2.
    filter.AddEntry({kChildIndexKind, std::uint64_t {1} << index, STargetingFilterEntry::kInclude});
    std::vector<CWeaponTask *> children;
    CreateChildTasks(children, &filter);
    // Just the first child is handed to the caller, so further ones are deleted here.
    for (std::size_t i = 1; i < children.size(); ++i)
        delete children[i];
    return children.empty() ? nullptr : children.front();
}

void CApplyPlayerDamageTask::FireAt(CZorb *, CVec2 position, CVec2)
{
    if (IsTerminated())
        return;
    SetPosition(position);
    const bool canSend = m_pSide != nullptr && m_pSide->rules != nullptr && m_pSide->rules->m_values.canSendZorbs;
    STaskMatchSides sides;
    if (!canSend)
    {
        if (CWeaponTask *child = CreateChild(0))
            StartChildTask(child, nullptr, GetPosition(), GetDirection());
        Terminate();
        return;
    }
    if (!sides.Find(m_pSide, "PlayerDamage") || sides.opposite->profile == nullptr)
    {
        Terminate();
        return;
    }
    // Counted on both devices alike, so the drained device's record names this firing.
    const std::uint32_t id = ++m_pSide->lastPlayerDamageId;
    if (sides.opposite->decidedOnPeer)
    {
        // The lives known here are the drained device's last report, maybe already out of date.
        m_waitingId = id;
        // The record may have arrived before this copy fired, so it is looked for at once instead
        // of at the next step.
        Process(0.0f);
        return;
    }
    const std::int32_t drain = Drain(sides.opposite->profile->m_lives, m_amount, m_minHealth);
    if (sides.own->decidedOnPeer && sides.opposite->sendPlayerDamage)
    {
        SOpponentPlayerDamage record;
        record.DamageID = id;
        record.Drain = drain;
        sides.opposite->sendPlayerDamage(record);
    }
    Apply(drain);
}

void CApplyPlayerDamageTask::Process(const float &)
{
    if (m_waitingId == 0 || IsTerminated() || m_pSide == nullptr || m_pSide->weaponTaskManager == nullptr)
        return;
    std::int32_t drain = 0;
    if (!m_pSide->weaponTaskManager->TakePlayerDamageDrain(m_waitingId, drain))
        return;
    // The value comes from the other device, so it is checked against what this firing could take:
    // with an amount of 5, a drain of 6 is dropped.
    if (drain < 0 || drain > std::max(m_amount, 0))
    {
        QX_PRINT("PlayerDamage: dropped the opponent's drain %d for firing %u: this firing takes 0 to %d", drain,
                 m_waitingId, std::max(m_amount, 0));
        return;
    }
    m_waitingId = 0;
    Apply(drain);
}

void CApplyPlayerDamageTask::Apply(std::int32_t drain)
{
    STaskMatchSides sides;
    CWeaponTask *child = nullptr;
    if (!sides.Find(m_pSide, "PlayerDamage"))
    {
        Terminate();
        return;
    }
    const std::int32_t drained = sides.opposite->sideIndex;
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
        if (auto *collectable = dynamic_cast<CCollectableTask *>(child))
        {
            const float lives = static_cast<float>(drain);
            // Both ends of the range are set to the drain before the child starts, which leaves no
            // spread: a drain of 7 gives 7 to 7.
            collectable->m_livesRange = CVec2(lives, lives);
        }
        // Only the drained player's own device subtracts; it reports the new lives to the other.
        if (drained == sides.localSide && sides.opposite->loseLives)
            sides.opposite->loseLives(static_cast<std::uint32_t>(drain), "weaponTask");
    }
    if (child != nullptr)
        StartChildTask(child, nullptr, GetPosition(), GetDirection());
    Terminate();
}
