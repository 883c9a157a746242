/*
 * Runs weapon tasks from the moment they are added until they are deleted, and keeps each weapon's
 * m_liveTasks list in step with that. Add enters a task with its weapon and puts it in m_objects,
 * or in m_deferred while Process is walking; m_processing decides which, and makes Remove
 * terminate instead of erase. Process collects the terminated tasks, reports them, deletes them
 * and only then lets the deferred ones in. Beside this, two small waiting lists hold collectable
 * ids and damage drains until a matching Take call fetches them; only the collectable ids also age
 * out, at the end of each step.
 */
#include "Game/Match/Managers/WeaponTaskManager.h"

#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Platform/Shared/GameTime.h"

#include <algorithm>
#include <utility>

namespace
{
// Pending collectable ids carry their round in bits 16 to 31.
constexpr unsigned kRoundShift = 16;
// An id is kept while its round is at most this far behind: in round 7 the limit is 5, so round 5
// stays and round 4 goes.
constexpr std::int32_t kPendingRounds = 2;
}

CWeaponTaskManager::~CWeaponTaskManager()
{
    // Clear reaches only the tasks in m_objects; those still in m_deferred are deleted by the loop
    // below.
    Clear();
    for (CWeaponTask *task : m_deferred)
    {
        Unregister(task);
        delete task;
    }
    m_deferred.clear();
}

void CWeaponTaskManager::SetSide(CEventManager *eventManager, const std::int32_t *roundNumber)
{
    m_pEventManager = eventManager;
    m_pRoundNumber = roundNumber;
}

// Reads m_pWeapon, so the task must still be alive. A null task, one without a weapon or one no
// longer listed is ignored, which makes a second call harmless.
void CWeaponTaskManager::Unregister(CWeaponTask *task)
{
    CWeapon *weapon = task != nullptr ? task->m_pWeapon : nullptr;
    if (weapon == nullptr)
        return;
    std::vector<CWeaponTask *> &live = weapon->m_liveTasks;
    const auto found = std::find(live.begin(), live.end(), task);
    if (found != live.end())
        live.erase(found);
}

void CWeaponTaskManager::Add(CWeaponTask *task)
{
    if (task == nullptr)
        return;
    // Registration does not wait for the deferral: a weapon already lists a task that has not yet
    // joined m_objects.
    if (task->m_pWeapon != nullptr)
        task->m_pWeapon->m_liveTasks.push_back(task);
    if (m_processing)
        m_deferred.push_back(task);
    else
        ObjectManager::Add(task);
}

void CWeaponTaskManager::Remove(CWeaponTask *task)
{
    if (task == nullptr)
        return;
    if (m_processing)
    {
        // Erasing here would shift the places Process has recorded. The walk meets the terminated
        // task at its own slot, in this step if that slot is still ahead.
        task->Terminate();
        return;
    }
    Unregister(task);
    ObjectManager::Remove(task);
}

void CWeaponTaskManager::Clear()
{
    m_pendingCollectables.clear();
    m_pendingDrains.clear();
    // Must come before the base class deletes the tasks, since their weapons hold raw pointers to
    // them.
    for (CWeaponTask *task : m_objects)
        Unregister(task);
    ObjectManager::Clear();
}

void CWeaponTaskManager::TerminateAll()
{
    for (CWeaponTask *task : m_objects)
        if (task != nullptr && !task->IsTerminated())
            task->Terminate();
    for (CWeaponTask *task : m_deferred)
        if (task != nullptr && !task->IsTerminated())
            task->Terminate();
}

void CWeaponTaskManager::Process(const GameTime &time)
{
    m_processing = true;
    // Places in the list of the tasks found terminated, in list order.
    std::vector<std::size_t> places;
    std::vector<CWeaponTask *> terminated;
    const std::size_t count = m_objects.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        CWeaponTask *task = m_objects[i];
        if (task == nullptr)
            continue;
        // A terminated task gets no further Process call. It leaves its weapon's list now, but is
        // deleted only after the event below, which still refers to it.
        if (task->IsTerminated())
        {
            Unregister(task);
            places.push_back(i);
            terminated.push_back(task);
            continue;
        }
        task->Process(time.elapsed);
    }
    // Listeners must not keep these pointers, as the tasks are deleted right after. m_processing
    // is still set, so a listener that adds or removes tasks leaves the recorded places valid.
    if (!terminated.empty() && m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CWeaponTasksTerminatedEvent(&terminated));
    // Last first, so the earlier places stay valid while the list shrinks.
    for (std::size_t n = places.size(); n-- > 0;)
    {
        // With places 2 and 5, slot 5 goes first and slot 2 still names the right task; the other
        // way round, the second task would have moved to slot 4.
        delete m_objects[places[n]];
        m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(places[n]));
    }
    PrunePendingCollectables();
    m_processing = false;
    std::vector<CWeaponTask *> deferred;
    deferred.swap(m_deferred);
    // Calls the base Add directly: this class's Add has already registered these tasks, and a
    // second call would list them twice with their weapons.
    for (CWeaponTask *task : deferred)
        ObjectManager::Add(task);
}

void CWeaponTaskManager::PrunePendingCollectables()
{
    const std::int32_t round = m_pRoundNumber != nullptr ? *m_pRoundNumber : 0;
    // Signed: in rounds 0 and 1 the limit is negative and nothing is pruned.
    const std::int32_t oldest = static_cast<std::int32_t>(static_cast<std::uint32_t>(round) % 65536u) - kPendingRounds;
    // The cast keeps only the 16 round bits. In round 9 the limit is 7, so id 0x00060005 (round 6)
    // is dropped and 0x00070005 stays.
    std::erase_if(m_pendingCollectables, [oldest](std::uint64_t id) {
        return static_cast<std::int32_t>(static_cast<std::uint16_t>(id >> kRoundShift)) < oldest;
    });
}

void CWeaponTaskManager::CheckZorbReferences()
{
    for (CWeaponTask *task : m_objects)
    {
        if (task == nullptr || task->IsTerminated())
            continue;
        // This is the address of the task's own pointer, so writing null through it changes the
        // task itself.
        CZorb **reference = task->GetZorbReference();
        if (reference == nullptr || *reference == nullptr)
            continue;
        const CZorb *zorb = *reference;
        // The Zorb is read through the pointer, so this has to run before the
        // CZorbManager::Process that deletes a removed Zorb.
        if (zorb->m_popped || zorb->HasReachedEnd() || zorb->m_pendingUpgradeType != 0)
            *reference = nullptr;
    }
}

void CWeaponTaskManager::ForgetZorb(const CZorb &zorb)
{
    for (const std::vector<CWeaponTask *> *tasks : {&m_objects, &m_deferred})
    {
        for (CWeaponTask *task : *tasks)
        {
            if (task != nullptr)
                task->ForgetZorb(zorb);
        }
    }
}

void CWeaponTaskManager::ReleaseZorbReferences()
{
    for (CWeaponTask *task : m_objects)
    {
        if (task == nullptr || task->IsTerminated())
            continue;
        if (CZorb **reference = task->GetZorbReference())
            *reference = nullptr;
        if (CWeaponTaskMovement *movement = task->GetMovement())
            movement->OnTargetLost();
    }
}

void CWeaponTaskManager::DrawLayer(std::uint32_t layerMask)
{
    for (std::size_t n = m_objects.size(); n-- > 0;)
    {
        if (m_objects[n] != nullptr && (m_objects[n]->m_drawLayers & layerMask) != 0)
            m_objects[n]->Draw();
    }
}

void CWeaponTaskManager::GetTasksOfType(std::int32_t type, std::vector<CWeaponTask *> &out) const
{
    for (CWeaponTask *task : m_objects)
    {
        // Terminated tasks that have not yet been deleted are still returned.
        if (task != nullptr && task->m_typeIndex == static_cast<std::uint32_t>(type))
            out.push_back(task);
    }
}

void CWeaponTaskManager::GetTasksNear(std::int32_t type, CVec2 point, std::vector<CWeaponTask *> &out,
                                      float radius) const
{
    for (CWeaponTask *task : m_objects)
    {
        if (task == nullptr || task->m_typeIndex != static_cast<std::uint32_t>(type))
            continue;
        const CVec2 offset = task->GetPosition() - point;
        // Compares squares to avoid a root: an offset of (3, 4) gives 25 and lies within radius 5.
        if (offset.x * offset.x + offset.y * offset.y <= radius * radius)
            out.push_back(task);
    }
}

bool CWeaponTaskManager::AddPendingCollectable(std::uint64_t id)
{
    if (m_pendingCollectables.size() >= kMaxPendingCollectables)
        return false;
    // Duplicates are not filtered: an id added twice has to be taken twice.
    m_pendingCollectables.push_back(id);
    return true;
}

bool CWeaponTaskManager::TakePendingCollectable(std::uint64_t id)
{
    const auto found = std::find(m_pendingCollectables.begin(), m_pendingCollectables.end(), id);
    if (found == m_pendingCollectables.end())
        return false;
    m_pendingCollectables.erase(found);
    return true;
}

bool CWeaponTaskManager::AddPlayerDamageDrain(std::uint32_t id, std::int32_t drain)
{
    const auto same = [id](const auto &pending) { return pending.first == id; };
    if (m_pendingDrains.size() >= kMaxPendingDrains || std::any_of(m_pendingDrains.begin(), m_pendingDrains.end(), same))
        return false;
    m_pendingDrains.emplace_back(id, drain);
    return true;
}

bool CWeaponTaskManager::TakePlayerDamageDrain(std::uint32_t id, std::int32_t &drain)
{
    const auto found = std::find_if(m_pendingDrains.begin(), m_pendingDrains.end(),
                                    [id](const auto &pending) { return pending.first == id; });
    if (found == m_pendingDrains.end())
        return false;
    // Written only on success, so the caller's value is untouched when false is returned.
    drain = found->second;
    m_pendingDrains.erase(found);
    return true;
}

// Defined here because the header only forward-declares CWeaponTask, and a delete needs the
// complete type.
void SManagedObject<CWeaponTask *>::Delete(CWeaponTask *object)
{
    delete object;
}

void SManagedObject<CWeaponTask *>::Process(CWeaponTask *object, const GameTime &time)
{
    object->Process(time.elapsed);
}

void SManagedObject<CWeaponTask *>::Draw(CWeaponTask *object)
{
    object->Draw();
}
