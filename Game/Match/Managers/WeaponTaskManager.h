#pragma once

#include "Events/EventManager.h"
#include "Game/Match/Events/WeaponTaskEvents.h"
#include "Game/Match/Managers/ObjectManager.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class CWeaponTask;
class CZorb;

template <>
struct SManagedObject<CWeaponTask *>
{
    static void Delete(CWeaponTask *object);
    static void Process(CWeaponTask *object, const GameTime &time);
    static void Draw(CWeaponTask *object);
};

// The live weapon tasks of one side. Tasks added while a step runs join at its end; removals during a step
// become terminations. A terminated task is deleted in the next step's walk, after its side has been told.
// Main thread only.
class CWeaponTaskManager : public ObjectManager<CWeaponTask *>
{
public:
    ~CWeaponTaskManager() override;

    // Where the terminated event goes (none without it) and the side's round, which ages pending
    // collectable ids (round 0 without it). Neither is owned.
    void SetSide(CEventManager *eventManager, const std::int32_t *roundNumber);

    // Registers the task with its weapon; deferred to the end of the step while one runs.
    void Add(CWeaponTask *task) override;
    // During a step only terminates the task; otherwise unregisters it and takes it out without deleting it.
    void Remove(CWeaponTask *task) override;
    // Forgets the pending collectable ids and drains, unregisters and deletes every task.
    void Clear() override;
    // Terminates every live task; the next step's walk deletes them.
    void TerminateAll();
    void Process(const GameTime &time) override;

    // Clears the Zorb references of live tasks to Zorbs that popped, reached the end or are about to be
    // replaced.
    virtual void CheckZorbReferences();
    // Tasks, live or waiting to join, that keep the Zorb by pointer let go of it (it leaves this side).
    void ForgetZorb(const CZorb &zorb);
    // Live tasks let go of their Zorbs unconditionally (the board is being cleared).
    void ReleaseZorbReferences();
    // Draws the tasks whose draw-layer flags share a bit with the mask, newest first.
    void DrawLayer(std::uint32_t layerMask);
    // Appends the tasks of the type, in list order.
    void GetTasksOfType(std::int32_t type, std::vector<CWeaponTask *> &out) const;
    // Appends, in list order, the tasks of the type lying within the radius of the point (on it included).
    void GetTasksNear(std::int32_t type, CVec2 point, std::vector<CWeaponTask *> &out, float radius) const;

    // The most ids the pending list holds; ids beyond it are refused.
    static constexpr std::size_t kMaxPendingCollectables = 1024;

    // Collectables the opponent took before this side made them; bits 16 to 31 hold the round of the id.
    // Whether it was kept: a full list refuses it.
    bool AddPendingCollectable(std::uint64_t id);
    // Erases the first equal id; whether there was one.
    bool TakePendingCollectable(std::uint64_t id);
    const std::vector<std::uint64_t> &GetPendingCollectables() const { return m_pendingCollectables; }
    const std::vector<CWeaponTask *> &GetDeferredTasks() const { return m_deferred; }

    // The most player-damage drains kept waiting for their firing; more are refused.
    static constexpr std::size_t kMaxPendingDrains = 64;
    // A drain the opponent's device decided for the player-damage firing of the id on this side, kept until
    // the firing takes it. Whether it was kept: a full list or a second drain for the id refuses it.
    bool AddPlayerDamageDrain(std::uint32_t id, std::int32_t drain);
    // Takes the drain of the id; false while none has arrived.
    bool TakePlayerDamageDrain(std::uint32_t id, std::int32_t &drain);

private:
    static void Unregister(CWeaponTask *task);
    void PrunePendingCollectables();

    std::vector<CWeaponTask *> m_deferred;
    std::vector<std::pair<std::uint32_t, std::int32_t>> m_pendingDrains; // by id, in arrival order
    bool m_processing = false;
    std::vector<std::uint64_t> m_pendingCollectables;
    CEventManager *m_pEventManager = nullptr;
    const std::int32_t *m_pRoundNumber = nullptr;
};
