#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Towers/TowerStatModifier.h"
#include "Game/Match/Weapons/TowerTargetingFilter.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <vector>

class CBaseTower;
class CModifierStack;

// "TowerModifier": lays a stat modifier on the towers of its side inside a circle or a rectangle, follows
// towers built, moved or removed later and takes every modifier back when it ends (also when ended from
// outside). The towers it modified are kept in the order they were first reached, each with one counted
// reference, so what it sends never depends on where towers were allocated.
class CApplyTowerModifierTask : public CWeaponTask,
                                public CObserver<CTowerUpgradedEvent>,
                                public CObserver<CTowerSpawnedEvent>,
                                public CObserver<CTowerRemovedEvent>,
                                public CObserver<CTowerMovedEvent>,
                                public CObserver<CTowerModifierApplied>
{
public:
    // A tower and its applications: level in the low 32 bits, the stack's modifier id in the high 32 bits;
    // 0 for the shared bucket.
    struct SApplied
    {
        CBaseTower *tower = nullptr; // counted reference
        std::vector<std::uint64_t> entries;
    };

    CApplyTowerModifierTask() = default;
    ~CApplyTowerModifierTask() override;
    CApplyTowerModifierTask &operator=(const CApplyTowerModifierTask &) = delete;

    CWeaponTask *Clone() const override;
    void ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                  WeaponTaskHierarchy::SNode *const node, const bool existing, const std::uint32_t operation) override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    void Process(const float &dt) override;

    // Whether the task's area covers the tower now (the filter is tested apart); the origin tower is covered
    // when the task applies to it.
    bool IsTowerCovered(const CBaseTower &tower) const;
    const std::vector<SApplied> &GetAppliedModifiers() const { return m_applied; }
    const std::vector<CWeaponTask *> &GetSubtasks() const { return m_subtasks; }

    using CWeaponTask::HandleEvent;
    void HandleEvent(CWeaponTasksTerminatedEvent *event, bool &stop) override;
    void HandleEvent(CTowerUpgradedEvent *event, bool &stop) override;
    void HandleEvent(CTowerSpawnedEvent *event, bool &stop) override;
    void HandleEvent(CTowerRemovedEvent *event, bool &stop) override;
    void HandleEvent(CTowerMovedEvent *event, bool &stop) override;
    void HandleEvent(CTowerModifierApplied *event, bool &stop) override;

    float m_duration = -1.0f; // seconds; only above 0 limits
    float m_elapsed = 0.0f;
    std::int32_t m_roundDuration = -1; // only 1 or more limits
    std::int32_t m_endRound = -1;
    std::int32_t m_numPersists = -1; // negative: unlimited
    bool m_applyToUserTower = false;
    bool m_modifyNewlySpawnedTowers = true;
    bool m_modifyMovingTowers = true;
    float m_range = 0.0f;
    CVec2 m_area;
    bool m_useArea = false;
    bool m_terminateOnUserUpgrade = false;
    bool m_terminateOnUserTargetChange = false;
    std::uint32_t m_rememberedTargetMode = 0;
    // What the task lays on the towers it applies to.
    CTowerStatModifier m_modifier;
    std::int32_t m_priorityLevel = 0;
    CTowerTargetingFilter m_filter;
    bool m_targetIsWeaponTaskOrigin = false;
    bool m_canApplyToUserTower = false;
    bool m_replacesPriorityLevel = false;
    bool m_stackable = true;
    bool m_taskPersistsWithDuration = false;
    float m_currentRange = 0.0f;
    CVec2 m_position; // where the task stands
    CVec2 m_firePosition;
    bool m_originWasEnabled = true;

protected:
    CApplyTowerModifierTask(const CApplyTowerModifierTask &other);
    // Ends the non-stackable task's sub-tasks and takes every modifier back; safe to repeat.
    void OnTerminate() override;

private:
    void ApplyToTower(CBaseTower &tower, bool fireSubtasks);
    void RemoveFromTower(CBaseTower &tower);
    void RemoveAllModifiers();
    void FireSubtasksAt(CVec2 position);
    void Finish();
    // The range passed through the task's modifiers.
    float ModifiedRange() const;
    SApplied *FindApplied(const CBaseTower &tower);
    // Marks the tower and its aircraft for a modifier refresh.
    static void MarkForRefresh(CBaseTower &tower);
    void SendApplied(CBaseTower &tower) const;
    bool OriginDisabled() const;
    void SetEndRound();

    std::vector<SApplied> m_applied;
    std::vector<CWeaponTask *> m_subtasks; // not owned
};
