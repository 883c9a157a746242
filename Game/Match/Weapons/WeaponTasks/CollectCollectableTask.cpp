/*
 * Claims one collectable within range and pulls it to a destination: the pointer's, the tower's or
 * the fired position. FireAt picks the target and clears its m_available flag so that other tasks
 * of this kind pass it over. Process waits out m_collectionDelay, then moves the target step by
 * step until Arrive collects it, sends the event, switches on weapon slots and ends the task. If
 * no target is found, or the target ends on the way, the task ends without collecting.
 */
#include "Game/Match/Weapons/WeaponTasks/CollectCollectableTask.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"

#include <cmath>

namespace
{
constexpr float kArrivalSquared = 4.0f; // within 2 units counts as there
}

CWeaponTask *CCollectCollectableTask::Clone() const
{
    return new CCollectCollectableTask(*this);
}

void CCollectCollectableTask::FireAt(CZorb *, CVec2 position, CVec2)
{
    if (IsTerminated())
        return;
    if (m_followPointer)
        m_destination = m_pointerDestination;
    else
        m_destination = GetTower() != nullptr ? GetTower()->GetPosition() : position;
    SetPosition(m_destination);
    m_target = nullptr;
    CWeaponTaskManager *tasks = m_pSide != nullptr ? m_pSide->weaponTaskManager : nullptr;
    if (tasks != nullptr)
    {
        const float range = m_modifiers.ModifyTargetRange(m_range);
        std::vector<CWeaponTask *> collectables;
        tasks->GetTasksOfType(static_cast<std::int32_t>(CCollectableTask::kTypeIndex), collectables);
        for (CWeaponTask *task : collectables)
        {
            // The cast relies on the list holding nothing but tasks of the type asked for above.
            auto *collectable = static_cast<CCollectableTask *>(task);
            if (collectable->IsTerminated() || !collectable->m_available || (collectable->m_clickOnly && !m_followPointer))
                continue;
            // Compares squares to avoid a root, and the edge counts as inside: with a range of 50,
            // an offset of 30 and 40 gives 2500 and is taken. The first match in the manager's
            // list is used, not the nearest.
            const CVec2 offset = collectable->GetPosition() - m_destination;
            if (offset.x * offset.x + offset.y * offset.y > range * range)
                continue;
            m_target = collectable;
            break;
        }
    }
    if (m_target == nullptr)
    {
        Terminate();
        return;
    }
    m_target->m_available = false;
}

void CCollectCollectableTask::Process(const float &dt)
{
    if (IsTerminated())
        return;
    // Read again each step, so the collectable follows a moving pointer; a tower's position is
    // kept as it was when fired.
    if (m_followPointer)
        m_destination = m_pointerDestination;
    if (m_target == nullptr || m_target->IsTerminated())
    {
        Terminate();
        return;
    }
    m_elapsed += dt;
    if (m_elapsed < m_collectionDelay)
        return;
    // From here on this task alone should move the collectable; until the delay has passed, its
    // own movement is left on.
    m_target->m_moveEnabled = false;
    const CVec2 from = m_target->GetPosition();
    const CVec2 toDestination = m_destination - from;
    const float distance = std::sqrt(toDestination.x * toDestination.x + toDestination.y * toDestination.y);
    // A collectable already at the destination has no direction; the zero vector avoids dividing
    // by zero, and the distance test below then counts it as arrived.
    CVec2 unit = distance > 0.0f ? CVec2(toDestination.x / distance, toDestination.y / distance) : CVec2(0.0f, 0.0f);
    const CVec2 moved = from + CVec2(unit.x * m_speed * dt, unit.y * m_speed * dt);
    const CVec2 left = m_destination - moved;
    // A negative dot product means the step went beyond the destination. At 10 units away, a speed
    // of 600 and a step of 0.05 s move it 30 units, leaving it 20 past: too far for the arrival
    // radius, but caught here.
    const bool past = left.x * unit.x + left.y * unit.y < 0.0f;
    if (left.x * left.x + left.y * left.y <= kArrivalSquared || past)
    {
        m_target->SetPosition(m_destination);
        Arrive();
        return;
    }
    m_target->SetPosition(moved);
}

void CCollectCollectableTask::Arrive()
{
    CCollectableTask *target = m_target;
    // Taken before Collect, so the event does not depend on what collecting does to the object.
    const std::uint64_t id = target->m_collectableId;
    target->Collect();
    if (m_pSide != nullptr && m_pSide->eventManager != nullptr)
        m_pSide->eventManager->SendEvent(new CCollectedCollectablesEvent({id}));
    CBaseTower *tower = GetTower();
    if (tower != nullptr && m_animateOnCollection)
        tower->StartFireAnimation();
    const bool roundRunning = m_pSide != nullptr && m_pSide->roundManager != nullptr &&
                              m_pSide->roundManager->IsRoundRunning();
    // Slots are switched on only while a round is running. Indices outside the tower's slots and
    // empty slots are skipped, and the refresh comes after all flags are set.
    if (tower != nullptr && roundRunning && !m_enableSlots.empty())
    {
        const auto count = static_cast<std::int32_t>(tower->m_weaponSlots.size());
        for (const std::int32_t index : m_enableSlots)
        {
            if (index >= 0 && index < count && tower->m_weaponSlots[static_cast<std::size_t>(index)] != nullptr)
                tower->m_weaponSlots[static_cast<std::size_t>(index)]->m_active = true;
        }
        tower->RefreshSlotStates();
    }
    Terminate();
}

void CCollectCollectableTask::OnTerminate()
{
    // The claimed collectable stays claimed.
    m_target = nullptr;
}
