/*
 * Lays a stat modifier on the towers inside a circle or rectangle and keeps that set current until
 * the task ends. FireAt subscribes to tower events, fixes the centre and passes the towers it
 * finds to ApplyToTower, which records each one with a counted reference in the shared applied
 * list. The event handlers then add or drop single towers as these spawn, move or leave, or as the
 * origin's own modifiers change the range. Process watches the time, round, targeting-mode and
 * origin-enabled limits. RemoveFromTower and RemoveAllModifiers undo applications from the
 * recorded entries, so each application must go through ApplyToTower.
 */
#include "Game/Match/Weapons/WeaponTasks/ApplyTowerModifierTask.h"

#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Weapons/TowerModifierReader.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponTasks/TaskKeyReader.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr std::uint64_t kLevelMask = 0xFFFFFFFFu;

// Gives null for a task with no side, which lets SendApplied skip its event instead of reading
// through a null side.
CEventManager *EventsOf(const SWeaponTaskSide *side)
{
    return side != nullptr ? side->eventManager : nullptr;
}
} // namespace

// The observer bases are default-constructed, so the copy holds none of the source's subscriptions
// and gets its own in FireAt. The elapsed time and the sub-task list are left out too, so a copy
// counts its duration from zero. A new setting has to be added to this list by hand, or clones
// silently fall back to its default.
CApplyTowerModifierTask::CApplyTowerModifierTask(const CApplyTowerModifierTask &other)
      : CWeaponTask(other), CObserver<CTowerUpgradedEvent>(), CObserver<CTowerSpawnedEvent>(),
        CObserver<CTowerRemovedEvent>(), CObserver<CTowerMovedEvent>(), CObserver<CTowerModifierApplied>(),
        m_duration(other.m_duration), m_roundDuration(other.m_roundDuration), m_endRound(other.m_endRound),
        m_numPersists(other.m_numPersists), m_applyToUserTower(other.m_applyToUserTower),
        m_modifyNewlySpawnedTowers(other.m_modifyNewlySpawnedTowers), m_modifyMovingTowers(other.m_modifyMovingTowers),
        m_range(other.m_range), m_area(other.m_area), m_useArea(other.m_useArea),
        m_terminateOnUserUpgrade(other.m_terminateOnUserUpgrade),
        m_terminateOnUserTargetChange(other.m_terminateOnUserTargetChange),
        m_rememberedTargetMode(other.m_rememberedTargetMode), m_modifier(other.m_modifier),
        m_priorityLevel(other.m_priorityLevel), m_filter(other.m_filter),
        m_targetIsWeaponTaskOrigin(other.m_targetIsWeaponTaskOrigin), m_canApplyToUserTower(other.m_canApplyToUserTower),
        m_replacesPriorityLevel(other.m_replacesPriorityLevel), m_stackable(other.m_stackable),
        m_taskPersistsWithDuration(other.m_taskPersistsWithDuration), m_currentRange(other.m_currentRange),
        m_position(other.m_position), m_firePosition(other.m_firePosition), m_originWasEnabled(other.m_originWasEnabled)
{
    // The applications belong to the running task; a copy starts with none.
}

// Only balances the AddRef made in ApplyToTower. Taking the modifiers off the towers is the work
// of OnTerminate and Finish, not of the destructor.
CApplyTowerModifierTask::~CApplyTowerModifierTask()
{
    for (SApplied &applied : m_applied)
        applied.tower->ReleaseRef();
}

CWeaponTask *CApplyTowerModifierTask::Clone() const
{
    auto *copy = new CApplyTowerModifierTask(*this);
    // The copied end round was reckoned when the source was read or cloned, so it is worked out
    // again from the round in which this copy is made.
    copy->SetEndRound();
    return copy;
}

void CApplyTowerModifierTask::SetEndRound()
{
    // A RoundDuration of 2 set in round 5 gives end round 7, and Process ends the task as soon as
    // round 7 is current. Below 1 the end round is left as it is; its default of -1 means no round
    // limit.
    if (m_roundDuration >= 1)
        m_endRound = GetCurrentRound() + m_roundDuration;
}

void CApplyTowerModifierTask::ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                                        WeaponTaskHierarchy::SNode *const, const bool,
                                        const std::uint32_t operation)
{
    CTaskKeyReader keys(reader, object, operation, *m_pNameTables);
    // A replacing definition starts from an empty modifier, so stats set by the earlier definition
    // don't survive beside the new ones.
    if (keys.IsReplace())
        m_modifier = CTowerStatModifier();
    keys.Integer("NumPersists", m_numPersists);
    const bool hasRange = keys.Number("Range", m_range);
    keys.Bool("TargetIsWeaponTaskOrigin", m_targetIsWeaponTaskOrigin);
    // Range wins over Area: with both keys present the area is stored but the circle is used. With
    // neither key the earlier shape stays.
    if (keys.Pair("Area", m_area) && !hasRange)
        m_useArea = true;
    if (hasRange)
        m_useArea = false;
    std::int32_t priority = static_cast<std::int32_t>(m_priorityLevel);
    // Negative levels become 0, which ApplyToTower treats as the case without an own entry in the
    // tower's modifier stack.
    if (keys.Integer("PriorityLevel", priority))
        m_priorityLevel = std::max(priority, 0);
    keys.Bool("TerminateOnUserUpgrade", m_terminateOnUserUpgrade);
    keys.Bool("TerminateOnUserTargetChange", m_terminateOnUserTargetChange);
    keys.Integer("RoundDuration", m_roundDuration);
    keys.Bool("ApplyToUserTower", m_applyToUserTower);
    keys.Bool("ModifyNewlySpawnedTowers", m_modifyNewlySpawnedTowers);
    keys.Bool("ModifyMovingTowers", m_modifyMovingTowers);
    keys.Bool("CanApplyToUserTower", m_canApplyToUserTower);
    keys.Bool("ReplacesPriorityLevel", m_replacesPriorityLevel);
    keys.Bool("Stackable", m_stackable);
    keys.Bool("TaskPersistsWithDuration", m_taskPersistsWithDuration);
    keys.Number("Duration", m_duration);
    // Sprites need the tower factory's sheets: a task's modifier shows no "Display".
    const CTowerModifierReader modifier(reader, m_pNameTables->targeting.towerTypes, m_pNameTables->targetingModes);
    modifier.Read(object, m_modifier);
    m_filter.ReadDefinitionFilter(reader, object, m_pNameTables->targeting);
    // Must come after RoundDuration has been read, since the end round is derived from it.
    SetEndRound();
}

float CApplyTowerModifierTask::ModifiedRange() const
{
    return m_modifiers.ModifyTargetRange(m_range);
}

bool CApplyTowerModifierTask::OriginDisabled() const
{
    const CBaseTower *origin = GetTower();
    return origin != nullptr && !origin->IsFunctionallyEnabledStat();
}

bool CApplyTowerModifierTask::IsTowerCovered(const CBaseTower &tower) const
{
    // The origin counts as covered at whatever distance, even when the task stands at its target
    // instead of at the tower.
    if (&tower == GetTower() && m_applyToUserTower)
        return true;
    const CVec2 at = tower.GetPosition();
    const float dx = at.x - m_position.x;
    const float dy = at.y - m_position.y;
    // The area holds full side lengths centred on the task, edges included: an area of 40 by 20
    // covers offsets up to 20 across and 10 up or down.
    if (m_useArea)
        return std::abs(dx) <= m_area.x * 0.5f && std::abs(dy) <= m_area.y * 0.5f;
    const float range = ModifiedRange();
    // Squares are compared to spare the square root. With a range of 50, a tower offset by 30 and
    // 40 gives 2500 against 2500 and is just covered.
    return dx * dx + dy * dy <= range * range;
}

// The pointer leads into the applied vector, so it is valid only until an entry is added or
// erased. Null means the task has no application on the tower.
CApplyTowerModifierTask::SApplied *CApplyTowerModifierTask::FindApplied(const CBaseTower &tower)
{
    const auto found = std::find_if(m_applied.begin(), m_applied.end(),
                                    [&tower](const SApplied &applied) { return applied.tower == &tower; });
    return found != m_applied.end() ? &*found : nullptr;
}

void CApplyTowerModifierTask::MarkForRefresh(CBaseTower &tower)
{
    tower.m_modifiersDirty = true;
    for (CBaseTower *aircraft : tower.m_subTowers)
    {
        if (aircraft != nullptr)
            aircraft->m_modifiersDirty = true;
    }
}

void CApplyTowerModifierTask::SendApplied(CBaseTower &tower) const
{
    if (CEventManager *events = EventsOf(m_pSide))
        events->SendEvent(new CTowerModifierApplied(&tower));
}

void CApplyTowerModifierTask::FireAt(CZorb *, CVec2 position, CVec2)
{
    CEventManager *events = EventsOf(m_pSide);
    // Subscribed ahead of the applications below, because modifying the origin sends this very
    // event and the handler uses it to adjust the range.
    CObserver<CTowerModifierApplied>::Subscribe(events);
    if (m_pWeapon != nullptr)
    {
        SetTower(m_pWeapon->GetTower());
        // A non-stackable task first ends the other live tasks of its type that share its weapon
        // type. Their OnTerminate takes their modifiers back before this one lays its own.
        if (!m_stackable && m_pSide != nullptr && m_pSide->weaponTaskManager != nullptr)
        {
            std::vector<CWeaponTask *> same;
            m_pSide->weaponTaskManager->GetTasksOfType(static_cast<std::int32_t>(m_typeIndex), same);
            for (CWeaponTask *task : same)
            {
                auto *other = dynamic_cast<CApplyTowerModifierTask *>(task);
                if (other != nullptr && other != this && !other->IsTerminated() && other->m_weaponType == m_weaponType)
                    other->Terminate();
            }
        }
    }
    CBaseTower *origin = GetTower();
    if (m_terminateOnUserTargetChange && origin != nullptr)
        m_rememberedTargetMode = origin->m_properties.targetingMode;
    // The centre is the fired-at position when the task belongs to its target or has no tower;
    // otherwise it is the tower's position, wherever the shot went.
    m_position = m_targetIsWeaponTaskOrigin || origin == nullptr ? position : origin->GetPosition();

    if (m_terminateOnUserUpgrade)
        CObserver<CTowerUpgradedEvent>::Subscribe(events);
    if (m_modifyNewlySpawnedTowers)
        CObserver<CTowerSpawnedEvent>::Subscribe(events);
    if (m_modifyMovingTowers)
        CObserver<CTowerMovedEvent>::Subscribe(events);
    CObserver<CTowerRemovedEvent>::Subscribe(events);
    CObserver<CWeaponTasksTerminatedEvent>::Subscribe(events);

    if (m_applyToUserTower && origin != nullptr)
        ApplyToTower(*origin, true);

    CTowerManager *towers = m_pSide != nullptr ? m_pSide->towerManager : nullptr;
    if (towers == nullptr)
        return;
    std::vector<CBaseTower *> found;
    // The filter is state of the shared tower manager, read by the query. It is cleared right
    // after, so that later queries by others don't inherit it.
    towers->m_towerFilter = m_filter;
    if (m_useArea)
    {
        towers->GetTowersInRect(found, m_position.x, m_position.y, m_area.x, m_area.y);
    }
    else
    {
        m_currentRange = ModifiedRange();
        // Kept for Process, which fires again at this position when the origin becomes enabled
        // once more.
        m_firePosition = position;
        towers->GetTowersInRange(found, m_position.x, m_position.y, m_currentRange);
    }
    towers->m_towerFilter.Clear();
    for (CBaseTower *tower : found)
    {
        if (m_numPersists == 0)
            break;
        // The origin was dealt with above under ApplyToUserTower; going on here would modify it
        // twice or against that setting.
        if (tower == origin)
            continue;
        ApplyToTower(*tower, true);
        // Works on a copy, since applying fires sub-tasks and sends events that could change the
        // tower's own list. Each aircraft spends a persist too: with NumPersists 3, a tower with
        // two aircraft uses them all and the outer loop stops at the next tower.
        const std::vector<CBaseTower *> aircraft = tower->m_subTowers;
        for (CBaseTower *plane : aircraft)
        {
            if (plane != nullptr)
                ApplyToTower(*plane, true);
        }
    }
}

// Adds one application to the tower, recording the tower on its first one. Callers that must not
// stack a second application check FindApplied or call RemoveFromTower first.
void CApplyTowerModifierTask::ApplyToTower(CBaseTower &tower, bool fireSubtasks)
{
    if (m_numPersists == 0)
        return;
    SApplied *applied = FindApplied(tower);
    if (applied == nullptr)
    {
        tower.AddRef();
        m_applied.push_back({&tower, {}});
        applied = &m_applied.back();
    }
    if (m_priorityLevel > 0)
    {
        const auto level = static_cast<std::uint32_t>(m_priorityLevel);
        // The level's bucket is emptied before adding, so modifiers that other tasks put at this
        // level go as well.
        if (m_replacesPriorityLevel || !m_stackable)
            tower.m_modifierStack.ClearBucket(level);
        const std::int32_t id = tower.m_modifierStack.AddModifier(m_modifier, level);
        // Level 3 with id 5 is stored as 0x0000000500000003. The id passes through an unsigned
        // 32-bit type so that a negative one can't spread its sign bits.
        applied->entries.push_back(level | (static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)) << 32));
    }
    else
    {
        MarkForRefresh(tower);
        applied->entries.push_back(0);
    }
    // Without sub-tasks the application is silent: no event is sent and no persist is spent.
    if (!fireSubtasks)
        return;
    FireSubtasksAt(tower.GetPosition());
    if (m_priorityLevel > 0)
        SendApplied(tower);
    // A negative count stays untouched and so never runs out. Removing a modifier doesn't give its
    // persist back.
    if (m_numPersists > 0)
        --m_numPersists;
}

void CApplyTowerModifierTask::FireSubtasksAt(CVec2 position)
{
    std::vector<CWeaponTask *> children;
    CreateChildTasks(children);
    for (CWeaponTask *child : children)
    {
        // Children start at the tower's position with no target Zorb and a fixed direction along
        // x. They are remembered so that a non-stackable task can end them with itself.
        StartChildTask(child, nullptr, position, CVec2(1.0f, 0.0f));
        m_subtasks.push_back(child);
    }
}

void CApplyTowerModifierTask::RemoveFromTower(CBaseTower &tower)
{
    const auto found = std::find_if(m_applied.begin(), m_applied.end(),
                                    [&tower](const SApplied &applied) { return applied.tower == &tower; });
    if (found == m_applied.end())
        return;
    // The record is taken out before the event is sent, so a handler that comes back to this task
    // no longer finds the tower. The counted reference is released last and keeps the tower alive
    // until then.
    const std::vector<std::uint64_t> entries = std::move(found->entries);
    m_applied.erase(found);
    if (m_priorityLevel > 0)
    {
        for (const std::uint64_t entry : entries)
            tower.m_modifierStack.RemoveModifier(static_cast<std::uint32_t>(entry & kLevelMask),
                                                 static_cast<std::int32_t>(entry >> 32));
        SendApplied(tower);
    }
    else
    {
        MarkForRefresh(tower);
    }
    tower.ReleaseRef();
}

void CApplyTowerModifierTask::RemoveAllModifiers()
{
    // Handlers of the events sent here may reach this task again: take the list first.
    std::vector<SApplied> applied;
    applied.swap(m_applied);
    for (SApplied &entry : applied)
    {
        CBaseTower &tower = *entry.tower;
        if (m_priorityLevel > 0)
        {
            for (const std::uint64_t id : entry.entries)
            {
                tower.m_modifierStack.RemoveModifier(static_cast<std::uint32_t>(id & kLevelMask),
                                                     static_cast<std::int32_t>(id >> 32));
                SendApplied(tower);
            }
        }
        else
        {
            MarkForRefresh(tower);
        }
        tower.ReleaseRef();
    }
}

void CApplyTowerModifierTask::OnTerminate()
{
    if (!m_stackable)
    {
        // Iterates over a copy, because the handler for terminated tasks erases from the member
        // list. Sub-tasks of a stackable task are left to run on.
        const std::vector<CWeaponTask *> subtasks = m_subtasks;
        for (CWeaponTask *task : subtasks)
            task->Terminate();
    }
    RemoveAllModifiers();
}

// The modifiers come off before the task is terminated; the repeated removal in OnTerminate then
// finds an empty list.
void CApplyTowerModifierTask::Finish()
{
    RemoveAllModifiers();
    Terminate();
}

void CApplyTowerModifierTask::Process(const float &dt)
{
    if (IsTerminated())
        return;
    if (m_duration > 0.0f)
    {
        m_elapsed += dt;
        if (m_elapsed >= m_duration)
        {
            Finish();
            return;
        }
    }
    if (m_endRound >= 1 && GetCurrentRound() >= m_endRound)
    {
        Finish();
        return;
    }
    CBaseTower *origin = GetTower();
    if (origin == nullptr)
        return;
    if (m_terminateOnUserTargetChange && origin->m_properties.targetingMode != m_rememberedTargetMode)
    {
        Finish();
        return;
    }
    const bool enabled = origin->IsFunctionallyEnabledStat();
    // Acts only on a change of state: a disabled origin loses all applications but the task lives
    // on, and enabling it fires the task afresh. While the origin stays disabled the time and
    // round limits above keep counting.
    if (enabled && !m_originWasEnabled)
        FireAt(nullptr, m_firePosition, CVec2(0.0f, 0.0f));
    else if (!enabled && m_originWasEnabled)
        RemoveAllModifiers();
    m_originWasEnabled = enabled;
}

void CApplyTowerModifierTask::HandleEvent(CWeaponTasksTerminatedEvent *event, bool &stop)
{
    CWeaponTask::HandleEvent(event, stop);
    if (event == nullptr || event->m_tasks == nullptr)
        return;
    // The sub-tasks aren't owned, so pointers to ended ones are dropped here before OnTerminate
    // could call them.
    for (const CWeaponTask *task : *event->m_tasks)
        m_subtasks.erase(std::remove(m_subtasks.begin(), m_subtasks.end(), task), m_subtasks.end());
}

void CApplyTowerModifierTask::HandleEvent(CTowerUpgradedEvent *event, bool &)
{
    if (event != nullptr && event->m_tower == GetTower() && m_terminateOnUserUpgrade && !IsTerminated())
        Finish();
}

void CApplyTowerModifierTask::HandleEvent(CTowerSpawnedEvent *event, bool &)
{
    if (event == nullptr || event->m_tower == nullptr || IsTerminated() || OriginDisabled())
        return;
    CBaseTower &tower = *event->m_tower;
    if (&tower == GetTower())
        return;
    const auto *aircraft = dynamic_cast<const CAircraft *>(&tower);
    // An aircraft is judged by where its owner stands, while the filter is still tested on the
    // aircraft itself.
    const CBaseTower &tested = aircraft != nullptr && aircraft->GetOwner() != nullptr ? *aircraft->GetOwner() : tower;
    if (!IsTowerCovered(tested) || !m_filter.Passes(tower))
        return;
    // An application the tower may already have is taken back first, so it ends up with one and
    // not two.
    RemoveFromTower(tower);
    ApplyToTower(tower, true);
}

void CApplyTowerModifierTask::HandleEvent(CTowerRemovedEvent *event, bool &)
{
    if (event == nullptr || IsTerminated())
        return;
    CBaseTower *tower = event->m_tower;
    bool originEnds = true;
    // With TaskPersistsWithDuration and a time or round limit, the task outlives its origin and
    // ends by that limit. Without a limit the flag has no effect, as nothing else would be left to
    // end the task.
    if (m_taskPersistsWithDuration && (m_duration > 0.0f || m_roundDuration > 0))
        originEnds = false;
    if (tower != nullptr && tower == GetTower() && originEnds)
    {
        Finish();
        return;
    }
    const auto found = std::find_if(m_applied.begin(), m_applied.end(),
                                    [tower](const SApplied &applied) { return applied.tower == tower; });
    if (found != m_applied.end())
    {
        // The tower is going away: its stack is left alone.
        found->tower->ReleaseRef();
        m_applied.erase(found);
    }
    if (m_applied.empty() && m_targetIsWeaponTaskOrigin)
        Finish();
}

void CApplyTowerModifierTask::HandleEvent(CTowerMovedEvent *event, bool &)
{
    if (event == nullptr || event->m_tower == nullptr || IsTerminated() || !m_modifyMovingTowers || OriginDisabled())
        return;
    CBaseTower &tower = *event->m_tower;
    if (&tower == GetTower())
        return;
    if (IsTowerCovered(tower) && m_filter.Passes(tower))
    {
        // A tower moving within the area keeps its single application. For a new one, the event's
        // flag decides whether sub-tasks fire, the event goes out and a persist is spent.
        if (FindApplied(tower) == nullptr)
            ApplyToTower(tower, event->m_moveSubTowers);
    }
    else
    {
        RemoveFromTower(tower);
    }
}

void CApplyTowerModifierTask::HandleEvent(CTowerModifierApplied *event, bool &)
{
    if (m_useArea || event == nullptr || IsTerminated() || OriginDisabled())
        return;
    CBaseTower *origin = GetTower();
    if (origin == nullptr || event->m_tower != origin)
        return;
    // The range is measured before and after taking over the origin's modifiers, so only a real
    // change touches other towers. If a range of 100 becomes 120, towers within 120 are searched
    // and those not yet modified are added.
    const float before = ModifiedRange();
    m_modifiers = origin->m_modifierStack;
    m_canSeeCamo = m_modifiers.ModifyCanTargetCamo(m_canSeeCamo);
    const float after = ModifiedRange();
    m_currentRange = after;
    if (after < before)
    {
        // The towers are gathered first because RemoveFromTower erases from the applied list and
        // would invalidate a loop over it.
        std::vector<CBaseTower *> covered;
        for (const SApplied &applied : m_applied)
            covered.push_back(applied.tower);
        for (CBaseTower *tower : covered)
        {
            if (!IsTowerCovered(*tower))
                RemoveFromTower(*tower);
        }
    }
    else if (after > before && m_pSide != nullptr && m_pSide->towerManager != nullptr)
    {
        CTowerManager &towers = *m_pSide->towerManager;
        std::vector<CBaseTower *> found;
        towers.m_towerFilter = m_filter;
        towers.GetTowersInRange(found, m_firePosition.x, m_firePosition.y, after);
        towers.m_towerFilter.Clear();
        for (CBaseTower *tower : found)
        {
            if (tower != origin && FindApplied(*tower) == nullptr)
                ApplyToTower(*tower, true);
        }
    }
}
