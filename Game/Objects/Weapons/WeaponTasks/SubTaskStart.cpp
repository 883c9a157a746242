/*
 * Makes a task's children through its side and sets them running. CreateAndStart calls Create,
 * then Start for each child; Start binds the child to its parent, adds it to the side's task
 * manager and fires it. OnlyPositions builds a filter that picks children by position.
 */
#include "Game/Objects/Weapons/WeaponTasks/SubTaskStart.h"

#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Weapons/EnabledSubtaskFilter.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskSide.h"

namespace SubTaskStart
{
std::vector<CWeaponTask *> Create(CWeaponTask &task, const CEnabledSubtaskFilter *filter)
{
    std::vector<CWeaponTask *> children;
    if (task.m_pSide != nullptr && task.m_pSide->createChildTasks)
        task.m_pSide->createChildTasks(task, filter, children);
    return children;
}

CEnabledSubtaskFilter OnlyPositions(const CWeaponTask &task, const std::vector<std::int32_t> &positions)
{
    constexpr std::uint32_t kChildIndexKind = 1;
    constexpr std::int32_t kPositionBits = 32;
    std::uint64_t mask = 0;
    for (const std::int32_t position : positions)
    {
        // Positions outside 0-31 fold into that range, as their bit does.
        const std::int32_t folded = ((position % kPositionBits) + kPositionBits) % kPositionBits;
        // The remainder keeps its sign in C++, hence the added 32: -1 becomes 31, while 1 and 33
        // share bit 1.
        mask |= std::uint64_t {1} << folded;
    }
    // Works on a copy, so the task's own filter stays as it was.
    CEnabledSubtaskFilter filter = task.m_subtaskFilter;
    filter.AddEntry({kChildIndexKind, mask, STargetingFilterEntry::kInclude});
    return filter;
}

void CopyCommon(const CWeaponTask &parent, CWeaponTask &child)
{
    child.m_canSeeCamo = parent.m_canSeeCamo;
    child.m_pWeapon = parent.m_pWeapon;
    child.m_pSide = parent.m_pSide;
    child.m_pSystemPointers = parent.m_pSystemPointers;
    child.m_pRoundNumber = parent.m_pRoundNumber;
    // Goes through SetTower so that the child takes its own counted reference.
    child.SetTower(parent.GetTower());
}

void Start(const CWeaponTask &parent, CWeaponTask *child, CZorb *target, CVec2 position, CVec2 direction)
{
    if (child == nullptr)
        return;
    CWeaponTaskManager *manager = parent.m_pSide != nullptr ? parent.m_pSide->weaponTaskManager : nullptr;
    if (manager == nullptr)
    {
        // Nothing else holds the child yet, so it would leak here.
        delete child;
        return;
    }
    // Must come before FireAt, as tasks read their weapon, tower and round when fired.
    CopyCommon(parent, *child);
    manager->Add(child);
    child->FireAt(target, position, direction);
}

void CreateAndStart(CWeaponTask &task, const CEnabledSubtaskFilter *filter, CZorb *target, CVec2 position,
                    CVec2 direction)
{
    for (CWeaponTask *child : Create(task, filter))
        Start(task, child, target, position, direction);
}
} // namespace SubTaskStart
