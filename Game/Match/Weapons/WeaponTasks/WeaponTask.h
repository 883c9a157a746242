#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/WeaponTaskEvents.h"
#include "Game/Match/Towers/ModifierStack.h"
#include "Game/Match/Weapons/EnabledSubtaskFilter.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskMovement.h"
#include "Math/MathematicTypes/Vec2.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBaseTower;
class CGameSystemPointers;
class CWeapon;
class CZorb;
struct JSON_PropertyReader;
struct STaskNameTables;
struct SWeaponTaskSide;
namespace WeaponTaskHierarchy
{
struct SNode;
}

// Where a task sits in its weapon's task tree: the weapon type and the child indices from the root.
struct STaskAddress
{
    static constexpr std::size_t kUsualDepth = 5;

    STaskAddress() { path.reserve(kUsualDepth); }
    STaskAddress(std::int32_t weapon, std::vector<std::int32_t> indices) : weaponType(weapon), path(std::move(indices))
    {
    }

    std::int32_t weaponType = 0;
    std::vector<std::int32_t> path;
};

// The tree a fired task was cloned from: the weapon's two task-upgrade counters, its tower type, its type
// and its slot.
struct SRequestKey
{
    std::int32_t upgradeCounters[2] = {0, 0};
    std::uint64_t towerType = 0;
    std::uint32_t weaponType = 0;
    std::int32_t slotIndex = 0;
};

// One piece of work a weapon fires (a projectile, an area of effect, a money change ...). Prototypes held by
// the weapon factory's trees are never run; a fired copy is bound to its weapon, tower and side, lives in the
// side's weapon-task manager and may start the children of its node.
class CWeaponTask : public CObserver<CWeaponTasksTerminatedEvent>
{
public:
    // The operations a definition read performs on a task (the "Adjust" and "Replace" flags).
    static constexpr std::uint32_t kNewTask = 0;
    static constexpr std::uint32_t kAdjust = 4;
    static constexpr std::uint32_t kReplace = 8;

    CWeaponTask() = default;
    ~CWeaponTask() override;
    CWeaponTask &operator=(const CWeaponTask &) = delete;

    // A copy of the same class with its own copy of the movement; the caller owns it.
    virtual CWeaponTask *Clone() const = 0;

    // Reads the keys of classes that read their own; the reader is positioned as for every task (the object,
    // or the operation object of an upgrade). The base only reports that it was called.
    virtual void ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                          WeaponTaskHierarchy::SNode *const node, const bool existing, const std::uint32_t operation);

    // One fixed step, dt in seconds; nothing by default.
    virtual void Process(const float &dt);
    virtual void SetDirection(float x, float y);
    // (1, 0) by default.
    virtual CVec2 GetDirection() const;
    // Starts the task's action at the target (may be null), position and direction. Stand-in default: nothing
    // until each class's action is built.
    virtual void FireAt(CZorb *target, CVec2 position, CVec2 direction);
    // A value handed down by a parent task; ignored by default.
    virtual void SetValue(float value);
    // Sets the terminated flag and runs the class's undo, once: later calls do nothing. The manager deletes the
    // task in its next pass.
    void Terminate();
    bool IsTerminated() const { return m_terminated; }
    // Called by the task's movement when it reached its end, just before the movement terminates the task.
    virtual void OnMovementFinished() {}
    virtual void FireSubTasks();
    virtual void Draw();
    virtual CZorb *GetTarget() const;
    // The address of the task's reference to a target Zorb, or null when it holds none.
    virtual CZorb **GetZorbReference();
    // Lets go of the Zorb wherever the task keeps it by pointer (it leaves the side); the default clears the
    // Zorb reference when it is this Zorb.
    virtual void ForgetZorb(const CZorb &zorb);

    // Holds one reference on the tower (released by the destructor or the next call); null lets go.
    void SetTower(CBaseTower *tower);
    // The firing weapon; a weapon also gives its type index. Null when the weapon is gone.
    void SetWeapon(CWeapon *weapon);
    // The task that started this one, kept only for a task that ends with its parent: it then listens for the
    // side's terminated tasks.
    void SetParentTask(CWeaponTask *parent);
    CWeaponTask *GetParentTask() const { return m_pParentTask; }
    bool CanSeeCamo() const { return m_canSeeCamo; }

    // What a started child inherits: the modifier snapshot (unless it is this task), the camo sight recomputed
    // through that snapshot, the weapon and the tower.
    virtual void CopyCommonProperties(CWeaponTask *child);
    // The side's clones of the enabled children of this task's node (filter: replaces the task's own); none
    // without a side or a task source. The caller owns them.
    void CreateChildTasks(std::vector<CWeaponTask *> &children, const CEnabledSubtaskFilter *filter = nullptr);
    // Binds the child (CopyCommonProperties), adds it to the side's manager and starts it; without a manager
    // the child is deleted.
    void StartChildTask(CWeaponTask *child, CZorb *target, CVec2 position, CVec2 direction);
    // Creates and starts every enabled child at the same target, position and direction; the number started.
    std::size_t StartChildTasks(CZorb *target, CVec2 position, CVec2 direction,
                                const CEnabledSubtaskFilter *filter = nullptr);
    // A parent that ends takes its tied children along (they end in the step it is deleted).
    void HandleEvent(CWeaponTasksTerminatedEvent *event, bool &stop) override;
    CBaseTower *GetTower() const { return m_pTower; }
    // The next draw from the owning tower's seed, in (0, 1): s := s * 48271 mod (2^31 - 1), r = s * 2^-31,
    // kept below 1. 0 without a tower.
    float DrawRandom();

    void SetMovement(std::unique_ptr<CWeaponTaskMovement> movement) { m_pMovement = std::move(movement); }
    CWeaponTaskMovement *GetMovement() const { return m_pMovement.get(); }
    std::unique_ptr<CWeaponTaskMovement> TakeMovement() { return std::move(m_pMovement); }

    // Where the task is on the board, in board units.
    CVec2 GetPosition() const { return m_position; }
    void SetPosition(CVec2 position) { m_position = position; }

    CGameSystemPointers *m_pSystemPointers = nullptr;
    std::uint32_t m_typeIndex = 0; // position in the task-type table
    STaskAddress m_address;
    SRequestKey m_requestKey;
    CEnabledSubtaskFilter m_subtaskFilter;
    bool m_takeOverFromParent = false;
    // Texture or folder of an image a skin swapped in; empty: the usual one.
    std::string m_imageLocation;
    bool m_canSeeCamo = false; // the task may hit camouflaged Zorbs
    // The tables the definition's names are read through; set by the weapon factory before ReadJSON.
    const STaskNameTables *m_pNameTables = nullptr;
    CWeapon *m_pWeapon = nullptr;                  // the weapon that fired it; may be null
    std::uint32_t m_drawLayers = 4;                // draw-layer flags; "Ground" unless a definition says
    const std::int32_t *m_pRoundNumber = nullptr; // the side's current round; round 0 without it
    // The side the task runs on; not owned, null outside a side (what needs it stays off).
    const SWeaponTaskSide *m_pSide = nullptr;
    std::int32_t m_weaponType = 0;                 // the firing weapon's type index, kept when it goes
    // The tower's stat modifiers when the task was fired (with the weapon's shot modifiers).
    CModifierStack m_modifiers;
    bool m_terminateWithParent = false; // "TerminateWithParent"

protected:
    CWeaponTask(const CWeaponTask &other);
    // The class's own undo when the task terminates; nothing by default.
    virtual void OnTerminate() {}
    // The round pointer when set, else the side's round manager; round 0 without either.
    std::int32_t GetCurrentRound() const;
    // The rounds per-round amounts count: the current round, at least 1.
    std::int32_t PlayedRounds() const { return GetCurrentRound() >= 1 ? GetCurrentRound() : 1; }

private:
    std::unique_ptr<CWeaponTaskMovement> m_pMovement;
    CVec2 m_position;
    CBaseTower *m_pTower = nullptr; // counted reference
    CWeaponTask *m_pParentTask = nullptr;
    bool m_terminated = false;
};
