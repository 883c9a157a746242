/*
 * Carries a fired task through its shared life: copying, binding to weapon, tower and side,
 * starting children and ending. Children come from the side's task source, inherit the parent's
 * common properties, join the side's manager and only then fire. Terminate is the single gate to a
 * class's undo, also when the end of a parent triggers it. The tower is held by a counted
 * reference, while weapon, side and parent are bare pointers.
 */
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/Assert.h"

#include <cmath>

CWeaponTask::~CWeaponTask()
{
    SetTower(nullptr);
}

// The observer starts unsubscribed and the parent unset; the clone takes its own tower reference.
CWeaponTask::CWeaponTask(const CWeaponTask &other)
      : CObserver<CWeaponTasksTerminatedEvent>(), m_pSystemPointers(other.m_pSystemPointers), m_typeIndex(other.m_typeIndex), m_address(other.m_address),
        m_requestKey(other.m_requestKey), m_subtaskFilter(other.m_subtaskFilter),
        m_takeOverFromParent(other.m_takeOverFromParent), m_imageLocation(other.m_imageLocation),
        m_canSeeCamo(other.m_canSeeCamo), m_pNameTables(other.m_pNameTables), m_pWeapon(other.m_pWeapon),
        m_drawLayers(other.m_drawLayers), m_pRoundNumber(other.m_pRoundNumber), m_pSide(other.m_pSide),
        m_weaponType(other.m_weaponType), m_modifiers(other.m_modifiers),
        m_terminateWithParent(other.m_terminateWithParent),
        m_pMovement(other.m_pMovement ? other.m_pMovement->Clone() : nullptr), m_position(other.m_position),
        m_terminated(other.m_terminated)
{
    // m_pTower is still null from its initialiser here, so this adds a reference without releasing
    // the one the source holds.
    SetTower(other.m_pTower);
}

std::int32_t CWeaponTask::GetCurrentRound() const
{
    if (m_pRoundNumber != nullptr)
        return *m_pRoundNumber;
    if (m_pSide != nullptr && m_pSide->roundManager != nullptr)
        return m_pSide->roundManager->m_roundNumber;
    return 0;
}

void CWeaponTask::ReadJSON(JSON_PropertyReader &, const json_spirit::mObject &, WeaponTaskHierarchy::SNode *const,
                           const bool, const std::uint32_t)
{
    QXAssert(false, "Unhandled call, method must be overridden.");
}

void CWeaponTask::Process(const float &)
{
}

void CWeaponTask::SetDirection(float, float)
{
}

CVec2 CWeaponTask::GetDirection() const
{
    return CVec2(1.0f, 0.0f);
}

void CWeaponTask::FireAt(CZorb *, CVec2, CVec2)
{
}

void CWeaponTask::SetValue(float)
{
}

void CWeaponTask::Terminate()
{
    // Two limits met in one step must not undo the task twice.
    if (m_terminated)
        return;
    // Set before the undo, so a Terminate call made from within OnTerminate returns at once.
    m_terminated = true;
    OnTerminate();
}

void CWeaponTask::FireSubTasks()
{
}

void CWeaponTask::Draw()
{
}

CZorb *CWeaponTask::GetTarget() const
{
    return nullptr;
}

CZorb **CWeaponTask::GetZorbReference()
{
    return nullptr;
}

void CWeaponTask::ForgetZorb(const CZorb &zorb)
{
    // The class hands out the address of its own pointer, which lets this base clear a field it
    // does not know.
    CZorb **reference = GetZorbReference();
    if (reference != nullptr && *reference == &zorb)
        *reference = nullptr;
}

void CWeaponTask::SetTower(CBaseTower *tower)
{
    // Added before the release so that setting the same tower again is harmless: a count of 1 goes
    // to 2 and back to 1, where the other order would touch 0.
    if (tower != nullptr)
        tower->AddRef();
    if (m_pTower != nullptr)
        m_pTower->ReleaseRef();
    m_pTower = tower;
}

void CWeaponTask::SetWeapon(CWeapon *weapon)
{
    m_pWeapon = weapon;
    // A null weapon leaves the last type index standing.
    if (weapon != nullptr)
        m_weaponType = static_cast<std::int32_t>(weapon->m_properties.typeIndex);
}

void CWeaponTask::SetParentTask(CWeaponTask *parent)
{
    m_pParentTask = parent;
    // The side must be set before this call, or the parent is stored but its end is never heard. A
    // null parent does not unsubscribe; HandleEvent ignores the events instead.
    CEventManager *events = m_pSide != nullptr ? m_pSide->eventManager : nullptr;
    if (parent != nullptr && events != nullptr)
        Subscribe(events);
}

void CWeaponTask::CopyCommonProperties(CWeaponTask *child)
{
    if (child == nullptr)
        return;
    // The snapshot has to be copied before the camo sight, which is computed through the child's
    // own modifiers.
    if (child != this)
        child->m_modifiers = m_modifiers;
    child->m_canSeeCamo = child->m_modifiers.ModifyCanTargetCamo(child->m_canSeeCamo);
    child->SetWeapon(m_pWeapon);
    // SetWeapon(nullptr) left the child's type untouched, so the type this task remembers is
    // handed on.
    if (m_pWeapon == nullptr)
        child->m_weaponType = m_weaponType;
    child->SetTower(m_pTower);
}

void CWeaponTask::CreateChildTasks(std::vector<CWeaponTask *> &children, const CEnabledSubtaskFilter *filter)
{
    if (m_pSide == nullptr || m_pSide->taskSource == nullptr)
        return;
    m_pSide->taskSource->GetSubTasks(this, children, filter);
}

void CWeaponTask::StartChildTask(CWeaponTask *child, CZorb *target, CVec2 position, CVec2 direction)
{
    if (child == nullptr)
        return;
    CWeaponTaskManager *manager = m_pSide != nullptr ? m_pSide->weaponTaskManager : nullptr;
    if (manager == nullptr)
    {
        QX_PRINT("Sub-task of type %u dropped: no weapon-task manager on the side", child->m_typeIndex);
        // The child is owned here until the manager takes it, so a caller must not use its pointer
        // after this call.
        delete child;
        return;
    }
    // Binding comes before FireAt because the child's action may need its tower, weapon and
    // modifiers.
    CopyCommonProperties(child);
    manager->Add(child);
    child->FireAt(target, position, direction);
}

std::size_t CWeaponTask::StartChildTasks(CZorb *target, CVec2 position, CVec2 direction,
                                         const CEnabledSubtaskFilter *filter)
{
    std::vector<CWeaponTask *> children;
    CreateChildTasks(children, filter);
    for (CWeaponTask *child : children)
        StartChildTask(child, target, position, direction);
    return children.size();
}

void CWeaponTask::HandleEvent(CWeaponTasksTerminatedEvent *event, bool &)
{
    if (!m_terminateWithParent || m_pParentTask == nullptr || event == nullptr || event->m_tasks == nullptr)
        return;
    for (const CWeaponTask *task : *event->m_tasks)
    {
        // Only addresses are compared; the parent is not dereferenced.
        if (task == m_pParentTask)
        {
            // Cleared before Terminate, so the class's undo cannot reach a parent that is going
            // away.
            m_pParentTask = nullptr;
            Terminate();
            return;
        }
    }
}

float CWeaponTask::DrawRandom()
{
    // Each draw advances the tower's seed, so changing the order or number of draws changes the
    // values that follow.
    return m_pTower != nullptr ? m_pTower->NextRandomUnit() : 0.0f;
}
